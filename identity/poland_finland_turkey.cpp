// Personal codes of Poland, Finland and Turkey, whose layout carries a birth
// date or a letter series and whose last (or, for the Polish identity card,
// fourth) character checks the others: the Polish PESEL and identity card,
// the Finnish personal identity code and the Turkish identity number.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "checks/ascii.h"
#include "checks/digits.h"
#include "checks/weighted.h"
#include "dates/dates.h"
#include "interface/validators.h"

namespace dlpv {

// Polish PESEL, code 110.
// Layout: eleven digits, YYMMDD, four digits of which the last checks.
// Rule: the month carries the century in steps of 20 (1900, 2000, 2100, 2200,
// 1800), the date is a Gregorian one, and the check digit completes the first
// ten weighted 1, 3, 7, 9, ... to a multiple of 10.
// Accepted: 00222901239 (29 February 2000). Rejected: 02222901233.
constexpr std::array<int, 10> kPeselWeights = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
static_assert(kPeselWeights.size() == 10);
// The first year of the century for each step of 20 in the month field.
constexpr int kPeselCenturies[] = {1900, 2000, 2100, 2200, 1800};
static_assert(std::size(kPeselCenturies) == 5);

Verdict explain_PolandPESEL(Text text, std::int32_t text_len) {
  if (text_len != 11) return length_fault("11 characters", text_len);
  if (text == nullptr) return length_fault("a text", -1);  // chosen: not read
  for (int i = 0; i < 11; ++i)
    if (!is_digit(text[i])) return format_fault(i, "a digit");
  const auto month_field = static_cast<int>(number_of_chars(text + 2, 2));
  const int year = kPeselCenturies[month_field / 20] + static_cast<int>(number_of_chars(text, 2));
  if (!date_ok_ymd(year, month_field % 20, static_cast<int>(number_of_chars(text + 4, 2))))
    return date_fault(0, "YYMMDD date");
  const auto check =
      static_cast<unsigned char>('0' + (10 - weighted_char_sum(text, kPeselWeights) % 10) % 10);
  if (text[10] != check) return checksum_fault(10, "check digit", check);
  return kAccepted;
}

// The same a word at a time: the digits in the words text[0, 8) and
// text[3, 11), the month's century taken out by one load.
constexpr std::array<int, 8> kPeselLaneWeights = lane_weights(kPeselWeights, 0);
constexpr std::array<std::uint8_t, 100> kPeselMonth = [] {
  std::array<std::uint8_t, 100> month{};
  for (std::size_t field = 0; field < month.size(); ++field)
    month[field] = static_cast<std::uint8_t>(field % 20);
  return month;
}();

int validate_PolandPESEL(Text text, std::int32_t text_len) {
  if (text_len != 11 || text == nullptr) return 0;
  const std::uint64_t head = load_word(text);
  if (!all_digit_lanes(head) || !all_digit_lanes(load_word(text + 3))) return 0;
  const std::uint64_t values = digit_values(head);
  const int month_field = lane_pair(values, 2);
  const int month = kPeselMonth[static_cast<std::size_t>(month_field)];
  const int day = lane_pair(values, 4);
  if (!month_day_fields_ok(month, day)) return 0;
  if (month == 2 && !feb_day_ok(day, kPeselCenturies[month_field / 20] + lane_pair(values, 0)))
    return 0;
  const int sum = lane_weighted_sum<kPeselLaneWeights>(values) +
                  (text[8] - '0') * kPeselWeights[8] + (text[9] - '0') * kPeselWeights[9];
  return text[10] - '0' == (10 - sum % 10) % 10 ? 1 : 0;
}

// Polish identity card, code 120.
// Layout: LLLDDDDDD, three upper-case letters and six digits.
// Rule: the fourth character is the check digit, the sum mod 10 of the
// others weighted 7, 3, 1, -, 7, 3, 1, 7, 3, a letter counting 10 for 'A' to
// 35 for 'Z'.
// Accepted: ABC412345. Rejected: ABC512345.
constexpr std::array<int, 9> kIdCardWeights = {7, 3, 1, 0, 7, 3, 1, 7, 3};
static_assert(kIdCardWeights.size() == 9);

Verdict explain_PolandIDCard(Text text, std::int32_t text_len) {
  if (text_len != 9) return length_fault("9 characters", text_len);
  if (text == nullptr) return length_fault("a text", -1);  // chosen: not read
  for (int i = 0; i < 3; ++i)
    if (!is_upper(text[i])) return format_fault(i, "an upper-case letter");
  for (int i = 3; i < 9; ++i)
    if (!is_digit(text[i])) return format_fault(i, "a digit");
  int sum = 0;
  for (std::size_t i = 0; i < 9; ++i)
    sum += (i < 3 ? text[i] - 'A' + 10 : text[i] - '0') * kIdCardWeights[i];
  const auto check = static_cast<unsigned char>('0' + sum % 10);
  if (text[3] != check) return checksum_fault(3, "check digit", check);
  return kAccepted;
}

int validate_PolandIDCard(Text text, std::int32_t text_len) {
  return explain_PolandIDCard(text, text_len).accepted();
}

// Finnish personal identity code, code 111.
// Layout: DDMMYYCNNNX, eleven characters (the dispatch tests the length): a
// date, a century sign '+', '-' or 'A', three digits and a check character.
// Rule: the check character is "0123456789ABCDEFHJKLMNPRSTUVWXY" at DDMMYYNNN
// mod 31 (upper case only); the date allows 29 February in every year.
// Accepted: 010100A123D. Rejected: 010100B123D.
constexpr std::string_view kHetuCheckCharacters = "0123456789ABCDEFHJKLMNPRSTUVWXY";
static_assert(kHetuCheckCharacters.size() == 31);

Verdict explain_FinlandHETU(Text text) {
  if (text == nullptr) return length_fault("a text", -1);  // chosen: not read
  for (int i = 0; i < 6; ++i)
    if (!is_digit(text[i])) return format_fault(i, "a digit");
  if (!date_ok_ddmmyy(text)) return date_fault(0, "DDMMYY date");
  const unsigned char sign = text[6];
  if (sign != '+' && sign != '-' && sign != 'A') return format_fault(6, "'+', '-' or 'A'");
  for (int i = 7; i < 10; ++i)
    if (!is_digit(text[i])) return format_fault(i, "a digit");
  const std::uint32_t number = number_of_chars(text, 6) * 1000 + number_of_chars(text + 7, 3);
  const auto check = static_cast<unsigned char>(kHetuCheckCharacters[number % 31]);
  if (text[10] != check) return checksum_fault(10, "check character", check);
  return kAccepted;
}

int validate_FinlandHETU(Text text) { return explain_FinlandHETU(text).accepted(); }

// Turkish identity number, code 117.
// Layout: eleven characters; blanks and hyphens are skipped, and the values
// they leave unfilled at the end count 0.
// Rule: with A the sum of values 1, 3, 5, 7, 9 and B of 2, 4, 6, 8, the tenth
// value is (7A - B) mod 10 and the eleventh (A + B + tenth) mod 10. Values
// are taken without a digit test, each the byte less '0' as a signed 8-bit
// number, so a byte from 176 up counts negative.
// Accepted: 19090909018. Rejected: 12345678951.
Verdict explain_TurkeyIdentityNumber(Text text, std::int32_t text_len) {
  if (text_len != 11) return length_fault("11 characters", text_len);
  if (text == nullptr) return length_fault("a text", -1);  // chosen: not read
  int d[11] = {};
  std::int32_t place[11] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int filled = 0;
  for (std::int32_t i = 0; i < 11; ++i) {
    if (text[i] == ' ' || text[i] == '-') continue;
    place[filled] = i;
    d[filled++] = static_cast<std::int8_t>(text[i] - '0');
  }
  const int a = d[0] + d[2] + d[4] + d[6] + d[8];
  const int b = d[1] + d[3] + d[5] + d[7];
  const int tenth = mod_floor(7 * a - b, 10);
  if (d[9] != tenth) return checksum_fault(place[9], "first check digit", '0' + tenth);
  const int eleventh = mod_floor(a + b + tenth, 10);
  if (d[10] != eleventh) return checksum_fault(place[10], "second check digit", '0' + eleventh);
  return kAccepted;
}

// The same for eleven digits, as most are: A and B of the first eight from
// one word. 7A - B is then at least -36.
constexpr std::array<int, 8> kTurkeyOddPlaces = {1, 0, 1, 0, 1, 0, 1, 0};
constexpr std::array<int, 8> kTurkeyEvenPlaces = {0, 1, 0, 1, 0, 1, 0, 1};

int validate_TurkeyIdentityNumber(Text text, std::int32_t text_len) {
  if (text_len != 11 || text == nullptr) return 0;
  const std::uint64_t head = load_word(text);
  if (!all_digit_lanes(head) || !all_digit_lanes(load_word(text + 3)))
    return explain_TurkeyIdentityNumber(text, text_len).accepted();
  const std::uint64_t values = digit_values(head);
  const int a = lane_weighted_sum<kTurkeyOddPlaces>(values) + (text[8] - '0');
  const int b = lane_weighted_sum<kTurkeyEvenPlaces>(values);
  const int tenth = (7 * a + 40 - b) % 10;
  return text[9] - '0' == tenth && text[10] - '0' == (a + b + tenth) % 10 ? 1 : 0;
}

}  // namespace dlpv
