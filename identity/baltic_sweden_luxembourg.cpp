// Personal codes that carry the holder's date of birth: the Latvian personal
// code, the personal code shared by Estonia and Lithuania, the Swedish
// personnummer and the Luxembourg national identification number. Each checks
// its date, then its check digit (two for Luxembourg: Luhn and Verhoeff).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "checks/ascii.h"
#include "checks/collect_chars.h"
#include "checks/digits.h"
#include "checks/luhn.h"
#include "checks/verhoeff.h"
#include "checks/weighted.h"
#include "dates/dates.h"
#include "interface/validators.h"

// The date steps below sit on the hot path of more than one validator: each
// is inlined into every one of them rather than called.
#if defined(__GNUC__)
#define DLPV_DATE_STEP [[gnu::always_inline]] inline
#else
#define DLPV_DATE_STEP inline
#endif

namespace dlpv {

namespace {

// date_ok_ddmmyy_leap for the digit values of DDMMYY in the low six bytes of
// a word.
DLPV_DATE_STEP bool ddmmyy_leap_word_ok(std::uint64_t values) {
  const int day = lane_pair(values, 0);
  const int month = lane_pair(values, 2);
  if (month == 2) return day >= 1 && day <= (lane_pair(values, 4) % 2 == 0 ? 29 : 28);
  return month_day_ok(month, day) != 0;
}

// date_ok_yyyymmdd for the digit values of YYYYMMDD in one word.
DLPV_DATE_STEP bool yyyymmdd_word_ok(std::uint64_t values) {
  const int year = lane_pair(values, 0) * 100 + lane_pair(values, 2);
  if (year < 1800 || year > 2100) return false;
  return date_ok_ymd(year, lane_pair(values, 4), lane_pair(values, 6)) != 0;
}

// The eleven digit values of a Latvian code of twelve characters as digits 0
// to 7 and 8 to 10, or false unless its six date places are digits and it
// holds exactly eleven digits. DDMMYY-NNNNN with any byte for the hyphen is
// read a word at a time; any other form goes through the collector.
bool latvia_digit_words(Text text, std::uint64_t& first, std::uint64_t& last) {
  if (!is_digit(text[6])) {
    // Two overlapping words, text[0, 8) and text[4, 12), with '0' for the hyphen.
    std::uint64_t tail;
    if (digit_lane_values_over<6>(load_word(text), first) &&
        digit_lane_values_over<2>(load_word(text + 4), tail)) {
      first = (first & 0x0000ffffffffffffULL) | (tail >> 24) << 48;
      last = tail >> 40;
      return true;
    }
  }
  if (!all_digits(text, 6)) return false;
  std::uint8_t d[11];
  if (collect_digits_any_separator(text, 12, d, 11) != 11) return false;
  first = digit_lanes(d, 8);
  last = digit_lanes(d + 8, 3);
  return true;
}

}  // namespace

constexpr std::array<int, 10> kLatviaWeights = {1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
static_assert(kLatviaWeights.size() == 10);

constexpr auto kLatviaCheck = check_digit_table<max_digit_sum(kLatviaWeights) + 1>([](int sum) {
  const int r = (1101 - sum) % 11;
  return r == 10 ? 0 : r;
});

// Latvian personal code (309).
// Layout: DDMMYY-NNNNN, twelve characters; the one non-digit, of any kind,
// may stand anywhere after the date.
// Rule: DDMMYY is a date, 29 February only after an even year; the last
// digit is (1101 - S) mod 11, 10 giving 0, where S weighs the ten digits
// before it 1, 6, 3, 7, 9, 10, 5, 8, 4, 2.
// Accepted: 010190-12349. Rejected: 010190-12348 (check digit).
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

int validate_LatviaPersonalCode(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 12) return 0;
  std::uint64_t first;
  std::uint64_t last;
  if (!latvia_digit_words(text, first, last) || !ddmmyy_leap_word_ok(first)) return 0;
  const int sum = two_word_weighted_sum<kLatviaWeights>(first, last);
  return byte_of(last, 2) == kLatviaCheck[static_cast<std::size_t>(sum)] ? 1 : 0;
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

Verdict explain_EstoniaPersonalCode(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 11) return length_fault("11 digits", text_len);
  if (const std::int32_t at = first_place_outside(text, 11, kDigitChars); at >= 0)
    return format_fault(at, "a digit");
  if (text[0] < '1' || text[0] > '6') return format_fault(0, "a sex and century digit 1 to 6");
  if (!date_ok_yymmdd(text + 1)) return date_fault(1, "YYMMDD date");
  int r = weighted_char_sum(text, kEstonianFirstWeights) % 11;
  if (r == 10) r = weighted_char_sum(text, kEstonianSecondWeights) % 11;
  const int check = r % 10;
  if (text[10] - '0' != check) return checksum_fault(10, "check digit", '0' + check);
  return kAccepted;
}

constexpr std::array<int, 8> kEstonianFirstLaneWeights = lane_weights(kEstonianFirstWeights, 0);
constexpr std::array<int, 8> kEstonianSecondLaneWeights = lane_weights(kEstonianSecondWeights, 0);

int validate_EstoniaPersonalCode(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 11) return 0;
  if (text[0] < '1' || text[0] > '6') return 0;
  const std::uint64_t head = load_word(text);
  if (!all_digit_bytes(head) || !all_digit_bytes(load_word(text + 3))) return 0;
  const std::uint64_t values = head - 0x3030303030303030ULL;
  const int month = byte_of(values, 3) * 10 + byte_of(values, 4);
  if (!month_day_fields_ok(month, byte_of(values, 5) * 10 + byte_of(values, 6))) return 0;
  const int d8 = text[8] - '0';
  const int d9 = text[9] - '0';
  int remainder = (lane_weighted_sum<kEstonianFirstLaneWeights>(values) +
                   d8 * kEstonianFirstWeights[8] + d9 * kEstonianFirstWeights[9]) %
                  11;
  if (remainder == 10) {
    remainder = (lane_weighted_sum<kEstonianSecondLaneWeights>(values) +
                 d8 * kEstonianSecondWeights[8] + d9 * kEstonianSecondWeights[9]) %
                11;
  }
  return text[10] - '0' == remainder % 10 ? 1 : 0;
}

constexpr std::array<int, 10> kBalticFirstStage = {1, 2, 3, 4, 5, 6, 7, 8, 9, 1};
constexpr std::array<int, 10> kBalticSecondStage = {3, 4, 5, 6, 7, 8, 9, 1, 2, 3};
static_assert(kBalticFirstStage.size() == 10 && kBalticSecondStage.size() == 10);

constexpr int kBalticMaxSum =
    std::max(max_digit_sum(kBalticFirstStage), max_digit_sum(kBalticSecondStage));
constexpr auto kBalticRemainder =
    check_digit_table<kBalticMaxSum + 1>([](int sum) { return sum % 11; });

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
  const int r1 = weighted_char_sum(text, kBalticFirstStage) % 11;
  const int r2 = weighted_char_sum(text, kBalticSecondStage) % 11;
  const int expected = r1 != 10 ? r1 : r2 != 10 ? r2 : 0;
  if (char_value(text[text_len - 1]) != expected)
    return checksum_fault(text_len - 1, "check character", '0' + expected);
  return kAccepted;
}

int validate_EstoniaLithuaniaPersonalCode(Text text, std::int32_t text_len) {
  if (text == nullptr) return 0;
  // Too short for the ten weighted characters: rejected rather than read past.
  if (text_len < 10) return 0;
  int r1 = 0;
  int r2 = 0;
  std::uint64_t first;
  std::uint64_t last;
  if (digit_lane_values(load_word(text), first) && digit_lane_values(load_word(text + 2), last)) {
    // Ten digits, the usual case: read as two words and weighed by lanes.
    last >>= 48;
    if (!month_day_ok(lane_pair(first, 3), lane_pair(first, 5))) return 0;
    const int first_stage = two_word_weighted_sum<kBalticFirstStage>(first, last);
    r1 = kBalticRemainder[static_cast<std::size_t>(first_stage)];
    if (r1 == 10) {
      const int second_stage = two_word_weighted_sum<kBalticSecondStage>(first, last);
      r2 = kBalticRemainder[static_cast<std::size_t>(second_stage)];
    }
  } else {
    if (!date_ok_yymmdd(text + 1)) return 0;
    // Remainders keep their sign: a negative sum from untested bytes stays negative.
    r1 = weighted_char_sum(text, kBalticFirstStage) % 11;
    r2 = weighted_char_sum(text, kBalticSecondStage) % 11;
  }
  const int expected = r1 != 10 ? r1 : r2 != 10 ? r2 : 0;
  return char_value(text[text_len - 1]) == expected ? 1 : 0;
}

namespace {

// The digits of YYMMDD, the serial and the check digit of a Swedish number
// (number[0, 11), a separator among the first ten) as digits 0 to 7 and
// digits 8 and the check digit, or false unless the date places are digits,
// the first ten hold nine digits and the check place a digit. YYMMDD-NNNC
// with any byte for the hyphen is read a word at a time; any other form goes
// through the collector.
bool sweden_digit_words(Text number, std::uint64_t& first, std::uint64_t& last) {
  if (!is_digit(number[6])) {
    // Two overlapping words, number[0, 8) and number[3, 11), with '0' for the hyphen.
    std::uint64_t tail;
    if (digit_lane_values_over<6>(load_word(number), first) &&
        digit_lane_values_over<3>(load_word(number + 3), tail)) {
      first = (first & 0x0000ffffffffffffULL) | (tail >> 32) << 48;
      last = tail >> 48;
      return true;
    }
  }
  if (!all_digits(number, 6) || !is_digit(number[10])) return false;
  std::uint8_t d[9];
  if (collect_digits_any_separator(number, 10, d, 9) != 9) return false;
  first = digit_lanes(d, 8);
  last = std::uint64_t{d[8]} | static_cast<std::uint64_t>(number[10] - '0') << 8;
  return true;
}

}  // namespace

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

int validate_SwedenPersonnummer(Text text, std::int32_t text_len) {
  if (text == nullptr) return 0;
  Text number = text;
  if (text_len == 13) {
    std::uint64_t date;
    if (!digit_lane_values(load_word(text), date) || !yyyymmdd_word_ok(date)) return 0;
    number = text + 2;
  } else if (text_len != 11) {
    return 0;
  }
  std::uint64_t first;
  std::uint64_t last;
  if (!sweden_digit_words(number, first, last)) return 0;
  if (text_len == 11) {
    if (!month_day_ok(lane_pair(first, 2), lane_pair(first, 4))) return 0;
  }
  // From the right of the nine: digits 8, 6, ..., 0 are doubled.
  constexpr std::uint64_t kEvenBytes = 0x00ff00ff00ff00ffULL;
  const int sum = lane_sum(luhn_lanes(first, kEvenBytes) + luhn_lanes(last & 0xff, kEvenBytes));
  return byte_of(last, 1) == luhn_complement(sum) ? 1 : 0;
}

namespace {

// Digits 8 to 12 of a Luxembourg number after its eight-digit date, in the
// low five bytes (0 for digits the text lacks), or false for more than five.
// The forms of 13 digits and of YYYYMMDD NNN CC (any byte parting the groups)
// are read as one word; any other goes through the collector.
bool digits_after_date(Text text, std::int32_t text_len, std::uint64_t& rest) {
  std::uint64_t values;
  if (text_len == 13) {
    if (digit_lane_values(load_word(text + 5), values)) {
      rest = values >> 24;
      return true;
    }
  } else if (text_len == 15 && !is_digit(text[8]) && !is_digit(text[12])) {
    // text[7, 15): a date digit, a parting byte, three digits, a parting byte
    // and two digits; the parting bytes replaced by '0'.
    constexpr std::uint64_t kParts = std::uint64_t{0xff} << 8 | std::uint64_t{0xff} << 40;
    constexpr std::uint64_t kZeros = std::uint64_t{'0'} << 8 | std::uint64_t{'0'} << 40;
    if (digit_lane_values((load_word(text + 7) & ~kParts) | kZeros, values)) {
      rest = ((values >> 16) & 0xffffff) | (values >> 48) << 24;
      return true;
    }
  }
  std::uint8_t x[5] = {};
  // More than thirteen digits is no such number: rejected.
  if (collect_digits_any_separator(text + 8, text_len - 8, x, 5) < 0) return false;
  rest = digit_lanes(x, 5);
  return true;
}

}  // namespace

// The Verhoeff steps of an eleven-digit number two digits at a time, from the
// right: kVerhoeffPairStep[j][c][10 * left + right] takes the running value c
// over `right` and then `left`, the digits in places 2j + 1 and 2j + 2 from
// the right (the fifth pair, places 9 and 10, permutes as the first). Rows of
// 128 rather than 100 make a row a shift away.
constexpr auto kVerhoeffPairStep = [] {
  std::array<std::array<std::array<std::uint8_t, 128>, 10>, 4> step{};
  for (std::size_t j = 0; j < 4; ++j)
    for (std::size_t c = 0; c < 10; ++c)
      for (std::size_t pair = 0; pair < 100; ++pair) {
        // kVerhoeffStep keeps the running value ten times over.
        const std::size_t after_right = kVerhoeffStep[(2 * j + 1) % 8][10 * c + pair % 10];
        step[j][c][pair] =
            static_cast<std::uint8_t>(kVerhoeffStep[(2 * j + 2) % 8][after_right + pair / 10] / 10);
      }
  return step;
}();
static_assert(kVerhoeffPairStep.size() == 4);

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

int validate_LuxembourgNationalID(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len < 8) return 0;
  std::uint64_t date;
  if (!digit_lane_values(load_word(text), date) || !yyyymmdd_word_ok(date)) return 0;
  std::uint64_t rest;
  if (!digits_after_date(text, text_len, rest)) return 0;
  // Luhn from the right of eleven digits: digits 10, 8, ..., 0 are doubled.
  constexpr std::uint64_t kEvenBytes = 0x00ff00ff00ff00ffULL;
  const int luhn_sum =
      lane_sum(luhn_lanes(date, kEvenBytes) + luhn_lanes(rest & 0xffffff, kEvenBytes));
  if (byte_of(rest, 3) != luhn_complement(luhn_sum)) return 0;
  // Verhoeff from the right, two digits a step: the pairs 9-10, 7-8, 5-6, 3-4
  // and 1-2 as two-digit numbers, then digit 0.
  const auto pair_step = [](int c, std::size_t phase, int pair) {
    return kVerhoeffPairStep[phase][static_cast<std::size_t>(c)][static_cast<std::size_t>(pair)];
  };
  int c = pair_step(0, 0, lane_pair(rest, 1));
  c = pair_step(c, 1, byte_of(date, 7) * 10 + byte_of(rest, 0));
  c = pair_step(c, 2, lane_pair(date, 5));
  c = pair_step(c, 3, lane_pair(date, 3));
  c = pair_step(c, 0, lane_pair(date, 1));
  const int c10 = kVerhoeffStep[3][static_cast<std::size_t>(10 * c + byte_of(date, 0))];
  return byte_of(rest, 4) == kVerhoeffInverse[static_cast<std::size_t>(c10 / 10)] ? 1 : 0;
}

}  // namespace dlpv

#undef DLPV_DATE_STEP
