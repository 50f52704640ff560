// Personal numbers of central and south-eastern Europe: the Romanian personal
// numeric code (CNP), the Czech and Slovak birth number, the unique master
// citizen number (JMBG, EMSO) of the former Yugoslav states and the Croatian
// OIB. All but the OIB carry the holder's date of birth.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "checks/ascii.h"
#include "checks/collect_chars.h"
#include "checks/digits.h"
#include "checks/weighted.h"
#include "dates/dates.h"
#include "interface/validators.h"

namespace dlpv {

constexpr std::array<int, 12> kRomaniaWeights = {2, 7, 9, 1, 4, 6, 3, 5, 8, 2, 7, 9};
static_assert(kRomaniaWeights.size() == 12);

namespace {

// The thirteen digit values of text[0, 13) as digits 0 to 7 and 8 to 12, from
// two overlapping words, or false unless all are digits.
bool thirteen_digit_words(Text text, std::uint64_t& first, std::uint64_t& last) {
  if (!digit_lane_values(load_word(text), first)) return false;
  if (!digit_lane_values(load_word(text + 5), last)) return false;
  last >>= 24;
  return true;
}

}  // namespace

constexpr auto kRomaniaCheck = check_digit_table<max_digit_sum(kRomaniaWeights) + 1>([](int sum) {
  const int r = sum % 11;
  return r == 10 ? 1 : r;
});

// Romanian personal numeric code, CNP (311).
// Layout: SYYMMDDJJNNNC, thirteen digits.
// Rule: YYMMDD is a date; the county JJ is 1 to 52 or 99; the check digit is
// S mod 11 over the first twelve weighted 2, 7, 9, 1, 4, 6, 3, 5, 8, 2, 7, 9,
// 10 giving 1.
// Accepted: 1900101401233. Rejected: 1900101530123 (county 53).
Verdict explain_RomaniaCNP(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 13) return length_fault("13 digits", text_len);
  if (const std::int32_t at = first_place_outside(text, 13, kDigitChars); at >= 0)
    return format_fault(at, "a digit");
  if (!date_ok_yymmdd(text + 1)) return date_fault(1, "YYMMDD date");
  const std::uint32_t county = number_of_chars(text + 7, 2);
  if (county < 1 || (county > 52 && county != 99)) return component_fault(7, "county code");
  const int r = weighted_char_sum(text, kRomaniaWeights) % 11;
  const int check = r == 10 ? 1 : r;
  if (text[12] - '0' != check) return checksum_fault(12, "check digit", '0' + check);
  return kAccepted;
}

int validate_RomaniaCNP(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 13) return 0;
  std::uint64_t first;
  std::uint64_t last;
  if (!thirteen_digit_words(text, first, last)) return 0;
  if (!month_day_ok(lane_pair(first, 3), lane_pair(first, 5))) return 0;
  const int county = byte_of(first, 7) * 10 + byte_of(last, 0);
  if (county < 1 || (county > 52 && county != 99)) return 0;
  const int sum = two_word_weighted_sum<kRomaniaWeights>(first, last);
  return byte_of(last, 4) == kRomaniaCheck[static_cast<std::size_t>(sum)] ? 1 : 0;
}

namespace {

// The ten digit values of a birth number as digits 0 to 7 and digits 8 and 9
// (zeros above), or false when the text does not hold exactly ten digits. The
// usual forms, YYMMDD/NNNC with any byte parting the halves and ten digits
// together, are read a word at a time; any other goes through the collector.
bool ten_digit_words(Text text, std::int32_t text_len, std::uint64_t& first, std::uint64_t& last) {
  if (text_len == 11 && !is_digit(text[6])) {
    // Two overlapping words, the parting byte replaced by '0' in each.
    constexpr std::uint64_t kZeroAt6 = std::uint64_t{'0'} << 48;
    constexpr std::uint64_t kZeroAt3 = std::uint64_t{'0'} << 24;
    std::uint64_t head;
    std::uint64_t tail;
    if (digit_lane_values((load_word(text) & ~(std::uint64_t{0xff} << 48)) | kZeroAt6, head) &&
        digit_lane_values((load_word(text + 3) & ~(std::uint64_t{0xff} << 24)) | kZeroAt3, tail)) {
      first = (head & 0x0000ffffffffffffULL) | (tail >> 32) << 48;
      last = tail >> 48;
      return true;
    }
  } else if (text_len == 10) {
    std::uint64_t tail;
    if (digit_lane_values(load_word(text), first) && digit_lane_values(load_word(text + 2), tail)) {
      last = tail >> 48;
      return true;
    }
  }
  std::uint8_t d[10];
  // An eleventh digit rejects, and the walk stops there.
  if (collect_digits_any_separator(text, text_len, d, 10) != 10) return false;
  first = digit_lanes(d, 8);
  last = digit_lanes(d + 8, 2);
  return true;
}

}  // namespace

// 10 is -1 modulo 11, so these weights give the nine-digit number modulo 11
// (10^k is (-1)^k modulo 11) from digits 0 to 7; digit 8 adds itself.
constexpr std::array<int, 8> kAlternatingSigns = {1, 10, 1, 10, 1, 10, 1, 10};
static_assert(kAlternatingSigns.size() == 8);
constexpr auto kBirthNumberRemainder =
    check_digit_table<max_digit_sum(kAlternatingSigns) + 9 + 1>([](int sum) { return sum % 11; });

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

int validate_CzechSlovakBirthNumber(Text text, std::int32_t text_len) {
  if (text == nullptr) return 0;
  std::uint64_t first;
  std::uint64_t last;
  if (!ten_digit_words(text, text_len, first, last)) return 0;
  const int month = lane_pair(first, 2);
  if (!month_day_ok(month >= 50 ? month - 50 : month, lane_pair(first, 4))) return 0;
  const int sum = lane_weighted_sum<kAlternatingSigns>(first) + byte_of(last, 0);
  return byte_of(last, 1) == kBirthNumberRemainder[static_cast<std::size_t>(sum)] ? 1 : 0;
}

constexpr std::array<int, 12> kJmbgWeights = {7, 6, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
static_assert(kJmbgWeights.size() == 12);

constexpr auto kJmbgCheck = check_digit_table<max_digit_sum(kJmbgWeights) + 1>(
    [](int sum) { return mod11_complement_or_zero(sum % 11); });

// Unique master citizen number, JMBG or EMSO, of the former Yugoslav states
// (313, 325 to 329).
// Layout: DDMMYYYRRBBBK, thirteen digits.
// Rule: DDMM is a date (29 February always); the check digit is 11 - (S mod
// 11) over the first twelve weighted 7, 6, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2,
// remainders 0 and 1 giving 0.
// Accepted: 0101990500127. Rejected: 3104900823453 (31 April).
Verdict explain_JMBG(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 13) return length_fault("13 digits", text_len);
  if (const std::int32_t at = first_place_outside(text, 13, kDigitChars); at >= 0)
    return format_fault(at, "a digit");
  if (!date_ok_ddmm(text)) return date_fault(0, "DDMM date");
  const int check = mod11_complement_or_zero(weighted_char_sum(text, kJmbgWeights) % 11);
  if (text[12] - '0' != check) return checksum_fault(12, "check digit", '0' + check);
  return kAccepted;
}

int validate_JMBG(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 13) return 0;
  std::uint64_t first;
  std::uint64_t last;
  if (!thirteen_digit_words(text, first, last)) return 0;
  if (!month_day_ok(lane_pair(first, 2), lane_pair(first, 0))) return 0;
  const int sum = two_word_weighted_sum<kJmbgWeights>(first, last);
  return byte_of(last, 4) == kJmbgCheck[static_cast<std::size_t>(sum)] ? 1 : 0;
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

// The step for every carried value and byte, so that a character costs one
// load rather than two divisions. From 10, a carried value stays within
// -10..10: b is -9..10, and 2b mod 11 keeps its sign.
constexpr int kOibCarryMin = -10;
constexpr auto kOibStep = [] {
  std::array<std::array<std::int8_t, 256>, 21> step{};
  for (int a = kOibCarryMin; a <= 10; ++a)
    for (int c = 0; c < 256; ++c)
      step[static_cast<std::size_t>(a - kOibCarryMin)][static_cast<std::size_t>(c)] =
          static_cast<std::int8_t>(oib_step(a, static_cast<unsigned char>(c)));
  return step;
}();
static_assert(kOibStep.size() == 21);
static_assert(std::ranges::all_of(kOibStep,
                                  [](const auto& row) {
                                    return std::ranges::all_of(
                                        row, [](int a) { return a >= kOibCarryMin && a <= 10; });
                                  }),
              "every step lands on a row of the table");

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
  if (text == nullptr) return 0;
  std::int32_t first = 0;
  if (text_len == 13) {
    first = 2;
  } else if (text_len != 11) {
    return 0;
  }
  const unsigned char* number = text + first;
  int a = 10;
  std::uint64_t head;
  std::uint64_t tail;
  if (digit_lane_values(load_word(number), head) &&
      digit_lane_values(load_word(number + 2), tail)) {
    // Ten digits: five pairs, 0-1 to 6-7 from the first word and 8-9 from the second.
    for (int i = 0; i < 8; i += 2)
      a = kOibDigitPairStep[static_cast<std::size_t>(a)]
                           [static_cast<std::size_t>(lane_pair(head, i))];
    a = kOibDigitPairStep[static_cast<std::size_t>(a)]
                         [static_cast<std::size_t>(lane_pair(tail, 6))];
  } else {
    for (int i = 0; i < 10; ++i)
      a = kOibStep[static_cast<std::size_t>(a - kOibCarryMin)][number[i]];
  }
  // a is -10 to 10, so 11 - a is positive: the unsigned remainder is the same.
  return char_value(number[10]) == static_cast<int>(static_cast<unsigned>(11 - a) % 10) ? 1 : 0;
}

}  // namespace dlpv
