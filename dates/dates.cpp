#include "dates/dates.h"

#include "checks/digits.h"

namespace dlpv {

// The first non-digit ends the year, which is four digits or two; the second
// ends a month of one or two digits and must be the same byte; a day of one
// or two digits runs to the end, with no third non-digit. A month or day of
// three digits or more rejects rather than count by its first digit, so that
// a day-first text such as 31-12-2020 does not pass as a date.
int validate_Date(const unsigned char* text, std::int32_t text_len) {
  if (text == nullptr || text_len <= 0) return 0;
  // Without a separator the first eight digits are YYYYMMDD, and any digits
  // after them go unread; a separator after them leaves a year too long.
  if (text_len >= 8 && all_digit_bytes(load_word(text)))
    return all_digits(text + 8, text_len - 8) ? date_ok_yyyymmdd(text) : 0;

  const int s1 = digit_run_length(text, text_len, 5);
  if ((s1 != 2 && s1 != 4) || s1 == text_len) return 0;
  const int month_width = digit_run_length(text + s1 + 1, text_len - s1 - 1, 3);
  if (month_width < 1 || month_width > 2) return 0;
  const int s2 = s1 + 1 + month_width;
  if (s2 == text_len || text[s2] != text[s1]) return 0;
  const int day_width = text_len - s2 - 1;
  if (day_width < 1 || day_width > 2 || !all_digits(text + s2 + 1, day_width)) return 0;

  const int month = static_cast<int>(number_of_chars(text + s1 + 1, month_width));
  const int day = static_cast<int>(number_of_chars(text + s2 + 1, day_width));
  if (s1 == 4) {
    const int year = static_cast<int>(number_of_chars(text, 4));
    if (year < 1800 || year > 2100) return 0;
    return date_ok_ymd(year, month, day);
  }
  const int year = (text[0] - '0') * 10 + (text[1] - '0');
  if (month == 2 && year % 2 == 1 && day >= 29) return 0;
  return month_day_ok(month, day);
}

}  // namespace dlpv
