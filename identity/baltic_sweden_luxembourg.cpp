// Personal codes that carry the holder's date of birth: the Latvian personal
// code, the Estonian personal code and the looser reading of it that serves
// Estonia and Lithuania, the Swedish personnummer and the Luxembourg national
// identification number. Each checks its date, then its check digit (two for
// Luxembourg: Luhn and Verhoeff).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "checks/ascii.h"
#include "checks/collect_chars.h"
#include "checks/digits.h"
#include "checks/luhn.h"
#include "checks/verhoeff.h"
#include "checks/weighted.h"
#include "checks/words.h"
#include "dates/dates.h"
#include "interface/validators.h"

namespace dlpv {

// Latvian personal code (309).
// Layout: DDMMYY-NNNNN, twelve characters; the one non-digit, of any kind,
// may stand anywhere after the date.
// Rule: DDMMYY is a date, 29 February only after an even year; the last
// digit is (1101 - S) mod 11, 10 giving 0, where S weighs the ten digits
// before it 1, 6, 3, 7, 9, 10, 5, 8, 4, 2.
// Accepted: 010190-12349. Rejected: 010190-12348 (check digit).
constexpr std::array<int, 10> kLatviaWeights = {1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
static_assert(kLatviaWeights.size() == 10);

Verdict explain_LatviaPersonalCode(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 12) return length_fault("12 characters", text_len);
  if (const std::int32_t at = first_place_outside(text, 6, kDigitChars); at >= 0)
    return format_fault(at, "a digit");
  if (!date_ok_ddmmyy_leap(text)) return date_fault(0, "DDMMYY date");
  std::uint8_t d[12];
  if (collect_digits_any_separator(text, 12, d, 12) != 11)
    return format_fault(-1, "exactly one separator after the date");
  const int r = (1101 - weighted_sum(d, kLatviaWeights)) % 11;
  const int check = r == 10 ? 0 : r;
  if (d[10] != check)
    return checksum_fault(last_place_of(text, 12, kDigitChars), "check digit", '0' + check);
  return kAccepted;
}

// The common layout, any non-digit for the hyphen, and the weights by place.
constexpr std::string_view kLatviaLayout = "DDDDDD-DDDDD";
constexpr auto kLatviaWeightsByPlace =
    layout_weights<12>(kLatviaLayout, std::array{1, 6, 3, 7, 9, 10, 5, 8, 4, 2, 0});
constexpr auto kLatviaCheck = check_digit_table<max_digit_sum(kLatviaWeights) + 1>([](int sum) {
  const int r = (1101 - sum) % 11;
  return r == 10 ? 0 : r;
});

int validate_LatviaPersonalCode(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 12) return 0;
  if (is_digit(text[6])) return explain_LatviaPersonalCode(text, text_len).accepted();
  // The hyphen is read as '0'; a second non-digit leaves no date or one
  // digit too few.
  DigitWords<kLatviaLayout> d;
  if (!d.load(text)) return 0;
  if (!date_ok_ddmmyy_leap_values(d.head)) return 0;
  const int sum = weighted_sum_of<kLatviaWeightsByPlace>(d);
  return d.value(11) == kLatviaCheck[static_cast<std::size_t>(sum)] ? 1 : 0;
}

// Estonian personal code, isikukood (305); the Lithuanian code follows the
// same rule.
// Layout: GYYMMDDSSSC, eleven digits: G the sex and century digit 1 to 6.
// Rule: YYMMDD is a date; the check digit is S1 mod 11 over the first ten
// weighted 1, 2, ..., 9, 1, or when that is 10 S2 mod 11 under 3, 4, ..., 9,
// 1, 2, 3, a second 10 giving 0.
// Accepted: 38501010087 (second weights). Rejected: 78501011232 (G is 7).
constexpr std::array<int, 10> kEstonianFirstWeights = {1, 2, 3, 4, 5, 6, 7, 8, 9, 1};
constexpr std::array<int, 10> kEstonianSecondWeights = {3, 4, 5, 6, 7, 8, 9, 1, 2, 3};
static_assert(kEstonianFirstWeights.size() == 10 && kEstonianSecondWeights.size() == 10);

// S1 mod 11 over text[0, 10), or where that is 10, S2 mod 11: 0 to 10 for
// digits; other bytes count their value less '0' and may make it negative.
constexpr int estonian_remainder(Text text) {
  const int r = weighted_char_sum(text, kEstonianFirstWeights) % 11;
  return r != 10 ? r : weighted_char_sum(text, kEstonianSecondWeights) % 11;
}

// The same over the digit words of a code's first ten digits.
template <const std::string_view& kLayout>
int estonian_remainder(const DigitWords<kLayout>& d) {
  const int r = weighted_sum_of<kEstonianFirstWeights>(d) % 11;
  return r != 10 ? r : weighted_sum_of<kEstonianSecondWeights>(d) % 11;
}

Verdict explain_EstoniaPersonalCode(Text text, std::int32_t text_len) {
  if (const Verdict v = digits_only_verdict(text, text_len, 11, "11 digits"); !v.accepted())
    return v;
  if (text[0] < '1' || text[0] > '6') return format_fault(0, "a sex and century digit 1 to 6");
  if (!date_ok_yymmdd(text + 1)) return date_fault(1, "YYMMDD date");
  const int check = estonian_remainder(text) % 10;
  if (text[10] - '0' != check) return checksum_fault(10, "check digit", '0' + check);
  return kAccepted;
}

int validate_EstoniaPersonalCode(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 11) return 0;
  if (text[0] < '1' || text[0] > '6') return 0;
  DigitWords<kAllDigits<11>> d;
  if (!d.load(text)) return 0;
  if (!date_ok_yymmdd_values(d.head, 1)) return 0;
  return d.value(10) == estonian_remainder(d) % 10 ? 1 : 0;
}

// Estonian and Lithuanian personal code, as the looser of the two Estonian
// codes reads it (310).
// Layout: GYYMMDDSSSC, eleven characters.
// Rule: YYMMDD is a date; the check character, the last one whatever the
// length, matches S1 mod 11 over the first ten weighted 1, 2, ..., 9, 1, or
// when that is 10 S2 mod 11 under 3, 4, ..., 9, 1, 2, 3, or when that is 10
// too 0. Characters outside the date count by their byte value less '0',
// without a digit test, and their remainders keep their sign.
// Accepted: 39001010238 (second stage). Rejected: 39001010001 (check digit).
Verdict explain_EstoniaLithuaniaPersonalCode(Text text, std::int32_t text_len) {
  // Chosen: a text too short for the ten weighted characters is rejected
  // rather than read past.
  if (text == nullptr || text_len < 10) return length_fault("at least 10 characters", text_len);
  if (const std::int32_t at = first_place_outside(text + 1, 6, kDigitChars); at >= 0)
    return format_fault(1 + at, "a digit");
  if (!date_ok_yymmdd(text + 1)) return date_fault(1, "YYMMDD date");
  const int r = estonian_remainder(text);
  const int expected = r == 10 ? 0 : r;
  if (char_value(text[text_len - 1]) != expected)
    return checksum_fault(text_len - 1, "check character", '0' + expected);
  return kAccepted;
}

int validate_EstoniaLithuaniaPersonalCode(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len < 10) return 0;
  // Ten digits first, as most are, whose remainders are those of unsigned
  // sums: 0 to 10, and 10 gives 0.
  DigitWords<kAllDigits<10>> d;
  if (!d.load(text)) return explain_EstoniaLithuaniaPersonalCode(text, text_len).accepted();
  if (!date_ok_yymmdd_values(d.head, 1)) return 0;
  return char_value(text[text_len - 1]) == estonian_remainder(d) % 10 ? 1 : 0;
}

// Swedish personal identity number, personnummer (314).
// Layout: YYMMDD-NNNC or YYYYMMDD-NNNC; the separator, usually '-' or '+',
// may be any non-digit anywhere after the date.
// Rule: the date is YYMMDD, or YYYYMMDD from 1800 to 2100 under the
// Gregorian leap rule; the last character is the Luhn check digit over
// YYMMDD and the three serial digits (the century digits take no part).
// Accepted: 19900115-0060. Rejected: 900115-0061 (check digit).
Verdict explain_SwedenPersonnummer(Text text, std::int32_t text_len) {
  if (text == nullptr || (text_len != 11 && text_len != 13))
    return length_fault("11 or 13 characters", text_len);
  const std::int32_t date_digits = text_len == 13 ? 8 : 6;
  if (const std::int32_t at = first_place_outside(text, date_digits, kDigitChars); at >= 0)
    return format_fault(at, "a digit");
  if (text_len == 13 ? !date_ok_yyyymmdd(text) : !date_ok_yymmdd(text))
    return date_fault(0, text_len == 13 ? "YYYYMMDD date" : "YYMMDD date");
  // YYMMDD, the separator and the serial: the ten characters before the last.
  const Text number = text + text_len - 11;
  std::uint8_t d[10];
  if (collect_digits_any_separator(number, 10, d, 10) != 9)
    return format_fault(-1, "exactly one separator after the date");
  if (!is_digit(text[text_len - 1])) return format_fault(text_len - 1, "a check digit");
  const int check = luhn_check_digit(d, 9);
  if (text[text_len - 1] - '0' != check)
    return checksum_fault(text_len - 1, "check digit", '0' + check);
  return kAccepted;
}

// The common layout of the last eleven characters, any non-digit for the
// hyphen.
constexpr std::string_view kSwedenLayout = "DDDDDD-DDDD";

int validate_SwedenPersonnummer(Text text, std::int32_t text_len) {
  if (text == nullptr || (text_len != 11 && text_len != 13)) return 0;
  const Text number = text + text_len - 11;
  if (is_digit(number[6])) return explain_SwedenPersonnummer(text, text_len).accepted();
  // The hyphen is read as '0'; a second non-digit leaves no date, too few
  // digits or no check digit.
  using SwedenDigits = DigitWords<kSwedenLayout>;
  constexpr std::uint64_t kDoubledInHead = luhn_doubled_lanes(kSwedenLayout, 0);
  constexpr std::uint64_t kDoubledInTail =
      luhn_doubled_lanes(kSwedenLayout, SwedenDigits::kTailStart);
  SwedenDigits d;
  if (!d.load(number)) return 0;
  if (text_len == 13 ? !date_ok_yyyymmdd(text) : !date_ok_yymmdd_values(d.head)) return 0;
  // Luhn over number[0, 8) from the first word and number[8, 11) from the
  // second, the check digit among them.
  const int sum = lane_sum(luhn_lanes(d.head, kDoubledInHead)) +
                  lane_sum(luhn_lanes(d.tail & ~first_lanes(5), kDoubledInTail));
  return sum % 10 == 0 ? 1 : 0;
}

// Luxembourg national identification number (368).
// Layout: YYYYMMDDNNNCC, thirteen digits; bytes after the date that are not
// digits are passed over (YYYYMMDD NNN CC).
// Rule: YYYYMMDD is a date from 1800 to 2100 under the Gregorian leap rule;
// of the digits x0 to x12, x11 is the Luhn check digit of x0 to x10 and x12
// their Verhoeff check digit. Digits the text lacks count 0.
// Accepted: 1990011500101. Rejected: 1990011500102 (Verhoeff check digit).
Verdict explain_LuxembourgNationalID(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len < 8) return length_fault("at least 8 characters", text_len);
  if (const std::int32_t at = first_place_outside(text, 8, kDigitChars); at >= 0)
    return format_fault(at, "a digit");
  if (!date_ok_yyyymmdd(text)) return date_fault(0, "YYYYMMDD date");
  std::uint8_t x[13] = {};
  // Chosen: more than thirteen digits is no such number.
  if (collect_digits_any_separator(text, text_len, x, 13) < 0)
    return length_fault("at most 13 digits", count_of(text, text_len, kDigitChars));
  const int luhn = luhn_check_digit(x, 11);
  if (x[11] != luhn)
    return checksum_fault(place_of(text, text_len, kDigitChars, 11), "Luhn check digit",
                          '0' + luhn);
  const int verhoeff = verhoeff_check_digit(x, 11);
  if (x[12] != verhoeff)
    return checksum_fault(place_of(text, text_len, kDigitChars, 12), "Verhoeff check digit",
                          '0' + verhoeff);
  return kAccepted;
}

// x0 to x11, the digits that Luhn reads, x11 its check digit.
constexpr std::string_view kLuxembourgLuhnDigits = "DDDDDDDDDDDD";
// The grouped form, any non-digit parting the groups.
constexpr std::string_view kLuxembourgGrouped = "DDDDDDDD DDD DD";
constexpr std::uint64_t kLuxembourgPartings = layout_lanes(kLuxembourgGrouped, " ", 7);
constexpr std::uint64_t kLuxembourgDoubledInDate = luhn_doubled_lanes(kLuxembourgLuhnDigits, 0);
constexpr std::uint64_t kLuxembourgDoubledInRest = luhn_doubled_lanes(kLuxembourgLuhnDigits, 8);

int validate_LuxembourgNationalID(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len < 8) return 0;
  // Most are written as thirteen digits or as YYYYMMDD NNN CC: the date in
  // one word, and x8 to x12 from one more in lanes 0 to 4.
  std::uint64_t rest;
  if (text_len == 13) {
    const std::uint64_t word = load_word(text + 5);
    if (!all_digit_lanes(word)) return explain_LuxembourgNationalID(text, text_len).accepted();
    rest = digit_values(word) >> 24;
  } else if (text_len == 15 && !is_digit(text[8]) && !is_digit(text[12])) {
    const std::uint64_t word = zero_lanes(load_word(text + 7), kLuxembourgPartings);
    if (!all_digit_lanes(word)) return explain_LuxembourgNationalID(text, text_len).accepted();
    const std::uint64_t values = digit_values(word);
    rest = ((values >> 16) & first_lanes(3)) | (values >> 48) << 24;
  } else {
    return explain_LuxembourgNationalID(text, text_len).accepted();
  }
  const std::uint64_t head = load_word(text);
  if (!all_digit_lanes(head)) return 0;
  const std::uint64_t date = digit_values(head);
  if (!date_ok_yyyymmdd_values(date)) return 0;
  const int luhn_sum = lane_sum(luhn_lanes(date, kLuxembourgDoubledInDate)) +
                       lane_sum(luhn_lanes(rest & first_lanes(4), kLuxembourgDoubledInRest));
  if (luhn_sum % 10 != 0) return 0;
  // Verhoeff from the right, two digits a step: the pairs 9-10, 7-8, 5-6, 3-4
  // and 1-2 as two-digit numbers, then digit 0.
  const auto two_digit_step = [](int c, std::size_t phase, int pair) {
    return kVerhoeffTwoDigitStep[phase][static_cast<std::size_t>(c)]
                                [static_cast<std::size_t>(pair)];
  };
  int c = two_digit_step(0, 0, lane_pair(rest, 1));
  c = two_digit_step(c, 1, byte_of(date, 7) * 10 + byte_of(rest, 0));
  c = two_digit_step(c, 2, lane_pair(date, 5));
  c = two_digit_step(c, 3, lane_pair(date, 3));
  c = two_digit_step(c, 0, lane_pair(date, 1));
  const int c10 = kVerhoeffStep[3][static_cast<std::size_t>(10 * c + byte_of(date, 0))];
  return byte_of(rest, 4) == kVerhoeffInverse[static_cast<std::size_t>(c10 / 10)] ? 1 : 0;
}

}  // namespace dlpv
