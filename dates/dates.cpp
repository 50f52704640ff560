#include "dates/dates.h"

#include <bit>

#include "checks/ascii.h"
#include "checks/collect_chars.h"
#include "checks/digits.h"

namespace dlpv {

namespace {

// The value of a month or day field of one or two digits; -1 for any other
// width. A wider field would otherwise count by its first digit alone and let
// a day-first text such as 31-12-2020 pass as a date, so it is rejected.
int short_field(const unsigned char* p, std::int32_t width) {
  if (width == 1) return p[0] - '0';
  if (width == 2) return (p[0] - '0') * 10 + (p[1] - '0');
  return -1;
}

}  // namespace

// Calendar date (code 105).
// Layout: YYYYMMDD; or a year of four digits or two, a separator, a month of
//   one or two digits, the same separator again and a day of one or two
//   digits, a separator being any one non-digit byte.
// Rule: eight digits open with a date of the years 1800 to 2100 (the digits
//   after them are not read); with separators, a four-digit year lies in
//   1800 to 2100 and the month and day are a calendar date of that year,
//   and after a two-digit year 29 February needs an even year.
// Accepted: "2020-02-29". Rejected: "2019-2-29".
Verdict explain_Date(const unsigned char* text, std::int32_t text_len) {
  if (text == nullptr || text_len <= 0) return length_fault("a date", 0);
  // The separators: the first two non-digits, and no third.
  const std::int32_t s1 = place_of(text, text_len, kAnyNonDigit, 0);
  const std::int32_t s2 = place_of(text, text_len, kAnyNonDigit, 1);
  if (const std::int32_t third = place_of(text, text_len, kAnyNonDigit, 2); third >= 0)
    return format_fault(third, "a digit after the second separator");
  if (s1 < 0) {
    if (text_len < 8) return length_fault("8 digits, or a date with separators", text_len);
    return date_ok_yyyymmdd(text) ? kAccepted : date_fault(0, "YYYYMMDD");
  }
  if (s2 < 0) return format_fault(s1, "a digit, or a second separator after the month");
  if (s2 - s1 < 2) return format_fault(s2, "a month before the second separator");
  if (s2 + 2 > text_len) return length_fault("a day after the second separator", 0);
  if (text[s1] != text[s2]) return format_fault(s2, "the same separator as the first");
  const int month = short_field(text + s1 + 1, s2 - s1 - 1);
  if (month < 0) return format_fault(s1 + 3, "a separator after a month of one or two digits");
  const int day = short_field(text + s2 + 1, text_len - s2 - 1);
  if (day < 0) return format_fault(s2 + 3, "the end after a day of one or two digits");
  // The year: four digits of 1800 to 2100, or two, and 29 February only
  // after an even one.
  if (s1 != 2 && s1 != 4) return format_fault(s1, "a year of 2 or 4 digits before it");
  const auto year = static_cast<int>(number_of_chars(text, s1));
  if (s1 == 4 && (year < 1800 || year > 2100)) return date_fault(0, "year");
  if (s1 == 2 && month == 2 && year % 2 == 1 && day >= 29) return date_fault(s2 + 1, "day");
  const int ok = s1 == 4 ? date_ok_ymd(year, month, day) : month_day_ok(month, day);
  return ok ? kAccepted : date_fault(s1 + 1, "month and day");
}

// The fast path finds both separators of a date that can pass among its
// first eight characters, in one word.
int validate_Date(const unsigned char* text, std::int32_t text_len) {
  if (text == nullptr || text_len <= 0) return 0;

  // s1 and s2: the first two non-digits, with no third.
  std::int32_t s1 = -1;
  std::int32_t s2 = -1;
  if (text_len >= 8) {
    // Both separators of a date that can pass stand among the first eight
    // characters, found in one word, and it is at most ten long.
    const unsigned others = marked_bytes(non_digit_lanes(load_word(text)));
    if (others == 0) {
      // YYYYMMDD; digits after it go unread, but a non-digit there would
      // leave a year too long.
      return all_digits(text + 8, text_len - 8) ? date_ok_yyyymmdd(text) : 0;
    }
    const unsigned after_first = others & (others - 1);
    if (after_first == 0 || (after_first & (after_first - 1)) != 0) return 0;
    s1 = std::countr_zero(others);
    s2 = std::countr_zero(after_first);
    if (text_len > 10 || !all_digits(text + 8, text_len - 8)) return 0;
  } else {
    for (std::int32_t i = 0; i < text_len; ++i) {
      if (is_digit(text[i])) continue;
      if (s1 < 0) {
        s1 = i;
      } else if (s2 < 0) {
        s2 = i;
      } else {
        return 0;
      }
    }
    if (s2 < 0) return 0;
  }
  if (s2 - s1 < 2 || s2 + 2 > text_len || text[s1] != text[s2]) return 0;

  const int month = short_field(text + s1 + 1, s2 - s1 - 1);
  const int day = short_field(text + s2 + 1, text_len - s2 - 1);
  if (month < 0 || day < 0) return 0;

  if (s1 == 4) {
    const int year = static_cast<int>(number_of_chars(text, 4));
    if (year < 1800 || year > 2100) return 0;
    return date_ok_ymd(year, month, day);
  }
  if (s1 == 2) {
    const int year = (text[0] - '0') * 10 + (text[1] - '0');
    if (month == 2 && year % 2 == 1 && day >= 29) return 0;
    return month_day_ok(month, day);
  }
  return 0;
}

}  // namespace dlpv
