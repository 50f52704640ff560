// Personal numbers of central and south-eastern Europe: the Romanian personal
// numeric code (CNP), the Czech and Slovak birth number, the unique master
// citizen number (JMBG, EMSO) of the former Yugoslav states and the Croatian
// OIB. All but the OIB carry the holder's date of birth.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "checks/ascii.h"
#include "checks/collect_chars.h"
#include "checks/digits.h"
#include "checks/weighted.h"
#include "checks/words.h"
#include "dates/dates.h"
#include "interface/validators.h"

namespace dlpv {

// Romanian personal numeric code, CNP (311).
// Layout: SYYMMDDJJNNNC, thirteen digits.
// Rule: YYMMDD is a date; the county JJ is 1 to 52 or 99; the check digit is
// S mod 11 over the first twelve weighted 2, 7, 9, 1, 4, 6, 3, 5, 8, 2, 7, 9,
// 10 giving 1.
// Accepted: 1900101401233. Rejected: 1900101530123 (county 53).
constexpr std::array<int, 12> kRomaniaWeights = {2, 7, 9, 1, 4, 6, 3, 5, 8, 2, 7, 9};
static_assert(kRomaniaWeights.size() == 12);

Verdict explain_RomaniaCNP(Text text, std::int32_t text_len) {
  if (const Verdict v = digits_only_verdict(text, text_len, 13, "13 digits"); !v.accepted())
    return v;
  if (!date_ok_yymmdd(text + 1)) return date_fault(1, "YYMMDD date");
  const std::uint32_t county = number_of_chars(text + 7, 2);
  if (county < 1 || (county > 52 && county != 99)) return component_fault(7, "county code");
  const int r = weighted_char_sum(text, kRomaniaWeights) % 11;
  const int check = r == 10 ? 1 : r;
  if (text[12] - '0' != check) return checksum_fault(12, "check digit", '0' + check);
  return kAccepted;
}

constexpr auto kRomaniaCheck = check_digit_table<max_digit_sum(kRomaniaWeights) + 1>([](int sum) {
  const int r = sum % 11;
  return r == 10 ? 1 : r;
});

int validate_RomaniaCNP(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 13) return 0;
  DigitWords<kAllDigits<13>> d;
  if (!d.load(text)) return 0;
  if (!date_ok_yymmdd_values(d.head, 1)) return 0;
  const int county = d.pair(7);
  if (county < 1 || (county > 52 && county != 99)) return 0;
  const int sum = weighted_sum_of<kRomaniaWeights>(d);
  return d.value(12) == kRomaniaCheck[static_cast<std::size_t>(sum)] ? 1 : 0;
}

// Czech and Slovak birth number (312).
// Layout: YYMMDD/NNNC, ten digits; any other bytes, wherever they stand, are
// passed over.
// Rule: YYMMDD is a date, a month written 51 to 62 standing for 1 to 12 (a
// month tens digit of 5 or more is lowered by 5); the ten-digit number is a
// multiple of 11, so the last digit is the first nine's number mod 11 and a
// remainder of 10 admits none.
// Accepted: 90-01-15/123-6. Rejected: 900115/12360 (eleven digits).
Verdict explain_CzechSlovakBirthNumber(Text text, std::int32_t text_len) {
  if (text == nullptr) return length_fault("10 digits", -1);
  std::uint8_t d[11];
  // The walk stops at an eleventh digit, which rejects.
  const int count = collect_first_digits(text, text_len, d, 11);
  if (count < 6) return length_fault("10 digits", count);
  const int month = (d[2] >= 5 ? d[2] - 5 : d[2]) * 10 + d[3];
  if (!month_day_ok(month, d[4] * 10 + d[5]))
    return date_fault(place_of(text, text_len, kDigitChars, 0), "YYMMDD date");
  if (count != 10) return length_fault("10 digits", count_of(text, text_len, kDigitChars));
  const int r = static_cast<int>(number_of(d, 9) % 11);
  if (d[9] != r)
    return checksum_fault(place_of(text, text_len, kDigitChars, 9), "check digit",
                          r == 10 ? -1 : '0' + r);
  return kAccepted;
}

// The two common layouts, ten digits together or parted by one non-digit
// after the date, and the weights that give the first nine digits' number
// modulo 11 in each: 10 is -1 modulo 11, so 10^k weighs (-1)^k, that is 1 or
// 10, from the right.
constexpr std::string_view kBirthNumberLayout = "DDDDDDDDDD";
constexpr std::string_view kBirthNumberParted = "DDDDDD/DDDD";
constexpr auto kBirthNumberSigns =
    layout_weights<10>(kBirthNumberLayout, std::array{1, 10, 1, 10, 1, 10, 1, 10, 1, 0});
constexpr auto kPartedBirthNumberSigns =
    layout_weights<11>(kBirthNumberParted, std::array{1, 10, 1, 10, 1, 10, 1, 10, 1, 0});
constexpr auto kBirthNumberRemainder =
    check_digit_table<max_digit_sum(kBirthNumberSigns) + 1>([](int sum) { return sum % 11; });

int validate_CzechSlovakBirthNumber(Text text, std::int32_t text_len) {
  if (text == nullptr) return 0;
  // Two overlapping words hold the ten digits: text[0, 8) and text[2, 10),
  // or text[0, 8) and text[3, 11) with the parting byte read as '0'.
  std::uint64_t head_values;
  int check;
  int sum;
  if (text_len == 10) {
    DigitWords<kBirthNumberLayout> d;
    if (!d.load(text)) return explain_CzechSlovakBirthNumber(text, text_len).accepted();
    head_values = d.head;
    check = d.value(9);
    sum = weighted_sum_of<kBirthNumberSigns>(d);
  } else if (text_len == 11 && !is_digit(text[6])) {
    DigitWords<kBirthNumberParted> d;
    if (!d.load(text)) return 0;
    head_values = d.head;
    check = d.value(10);
    sum = weighted_sum_of<kPartedBirthNumberSigns>(d);
  } else {
    return explain_CzechSlovakBirthNumber(text, text_len).accepted();
  }
  if (!date_ok_yymmdd_offset_values(head_values)) return 0;
  return check == kBirthNumberRemainder[static_cast<std::size_t>(sum)] ? 1 : 0;
}

// Unique master citizen number, JMBG or EMSO, of the former Yugoslav states
// (313, 325 to 329).
// Layout: DDMMYYYRRBBBK, thirteen digits.
// Rule: DDMM is a date (29 February always); the check digit is 11 - (S mod
// 11) over the first twelve weighted 7, 6, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2,
// remainders 0 and 1 giving 0.
// Accepted: 0101990500127. Rejected: 3104900823453 (31 April).
constexpr std::array<int, 12> kJmbgWeights = {7, 6, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
static_assert(kJmbgWeights.size() == 12);

Verdict explain_JMBG(Text text, std::int32_t text_len) {
  if (const Verdict v = digits_only_verdict(text, text_len, 13, "13 digits"); !v.accepted())
    return v;
  if (!date_ok_ddmm(text)) return date_fault(0, "DDMM date");
  const int check = mod11_complement_or_zero(weighted_char_sum(text, kJmbgWeights) % 11);
  if (text[12] - '0' != check) return checksum_fault(12, "check digit", '0' + check);
  return kAccepted;
}

constexpr auto kJmbgCheck = check_digit_table<max_digit_sum(kJmbgWeights) + 1>(
    [](int sum) { return mod11_complement_or_zero(sum % 11); });

int validate_JMBG(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 13) return 0;
  DigitWords<kAllDigits<13>> d;
  if (!d.load(text)) return 0;
  if (!date_ok_ddmmyy_values(d.head)) return 0;
  const int sum = weighted_sum_of<kJmbgWeights>(d);
  return d.value(12) == kJmbgCheck[static_cast<std::size_t>(sum)] ? 1 : 0;
}

// Croatian personal identification number, OIB (323).
// Layout: eleven characters, or thirteen with a two-character country prefix
// that is not examined (HR12345678903).
// Rule: ISO 7064 MOD 11,10 over the first ten of the eleven, the last being
// the check character. No character is tested to be a digit: each counts its
// byte value less '0', with remainders that keep their sign, so the step is
// written out here rather than shared.
// Accepted: HR12345678903. Rejected: 12345678904 (check digit).
constexpr int oib_step(int a, unsigned char c) {
  int b = (char_value(c) + a) % 10;
  if (b == 0) b = 10;
  return 2 * b % 11;
}

Verdict explain_CroatiaOIB(Text text, std::int32_t text_len) {
  if (text == nullptr || (text_len != 11 && text_len != 13))
    return length_fault("11 characters, or 13 with a country prefix", text_len);
  const Text number = text + text_len - 11;
  int a = 10;
  for (int i = 0; i < 10; ++i) a = oib_step(a, number[i]);
  // a is -10 to 10, so 11 - a is positive.
  const int check = (11 - a) % 10;
  if (char_value(number[10]) != check)
    return checksum_fault(text_len - 1, "check character", '0' + check);
  return kAccepted;
}

// Two digit steps at once for the usual number of ten digits: by the carried
// value (1 to 10 from 10 on digits) and the pair's two-digit number. Rows of
// 128 rather than 100 make the row a shift away.
constexpr auto kOibDigitPairStep = [] {
  std::array<std::array<std::uint8_t, 128>, 11> step{};
  for (int a = 0; a <= 10; ++a)
    for (int pair = 0; pair < 100; ++pair)
      step[static_cast<std::size_t>(a)][static_cast<std::size_t>(pair)] = static_cast<std::uint8_t>(
          oib_step(oib_step(a, static_cast<unsigned char>('0' + pair / 10)),
                   static_cast<unsigned char>('0' + pair % 10)));
  return step;
}();
static_assert(kOibDigitPairStep.size() == 11);
static_assert(std::ranges::all_of(kOibDigitPairStep,
                                  [](const auto& row) {
                                    return std::ranges::all_of(row, [](int a) { return a <= 10; });
                                  }),
              "every pair step lands on a row of the table");

int validate_CroatiaOIB(Text text, std::int32_t text_len) {
  if (text == nullptr || (text_len != 11 && text_len != 13)) return 0;
  const Text number = text + text_len - 11;
  // Ten digits, as most are: five pairs, 0-1 to 6-7 from the word at the
  // number's start and 8-9 from the one two places on.
  const std::uint64_t head = load_word(number);
  const std::uint64_t tail = load_word(number + 2);
  if (!all_digit_lanes(head) || !all_digit_lanes(tail))
    return explain_CroatiaOIB(text, text_len).accepted();
  const std::uint64_t head_values = digit_values(head);
  int a = 10;
  for (int i = 0; i < 8; i += 2)
    a = kOibDigitPairStep[static_cast<std::size_t>(a)]
                         [static_cast<std::size_t>(lane_pair(head_values, i))];
  a = kOibDigitPairStep[static_cast<std::size_t>(a)]
                       [static_cast<std::size_t>(lane_pair(digit_values(tail), 6))];
  return char_value(number[10]) == (11 - a) % 10 ? 1 : 0;
}

}  // namespace dlpv
