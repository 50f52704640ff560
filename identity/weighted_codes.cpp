// Identification numbers that carry no date and stand or fall by one weighted
// check digit: an 11-digit Luhn number, two 8-digit numbers with fixed weights,
// a 14-digit number whose check digit may stand in one of two places, a
// 7-character code weighted by powers of two and an 11-digit mod-11 number.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "checks/ascii.h"
#include "checks/digits.h"
#include "checks/luhn.h"
#include "checks/weighted.h"
#include "interface/validators.h"

namespace dlpv {

namespace {

// Characters missing because the text ran short count 0, so the short forms of
// these numbers are judged with zeros at the end. Only digits, blanks and
// hyphens are taken: any other byte rejects the candidate (chosen rather than
// weighing arbitrary bytes as digit values).
int collect_with_zeros(Text text, std::int32_t text_len, std::uint8_t* out, int max) {
  for (int i = 0; i < max; ++i) out[i] = 0;
  return collect_leading_digits(text, text_len, kBlankOrHyphen, out, max);
}

// The eleven digit values of a code 116 candidate as digits 0 to 7 and 8 to
// 10 (zeros above and for digits the text lacks), or false for a byte that is
// neither digit, blank nor hyphen. Eleven digits and 4-4-3 groups parted by
// blanks or hyphens are read a word at a time; any other form goes through
// collect_with_zeros.
bool eleven_digit_words(Text text, std::int32_t text_len, std::uint64_t& first,
                        std::uint64_t& last) {
  if (text_len == 11) {
    if (digit_lane_values(load_word(text), first) && digit_lane_values(load_word(text + 3), last)) {
      last >>= 40;
      return true;
    }
  } else if (text_len == 13 && kBlankOrHyphen.contains(text[4]) &&
             kBlankOrHyphen.contains(text[9])) {
    // text[0, 4) with '0' above it, and text[5, 13) with '0' for its blank or hyphen.
    constexpr std::uint64_t kFourZeros = 0x30303030ULL << 32;
    constexpr std::uint64_t kPart = std::uint64_t{0xff} << 32;
    constexpr std::uint64_t kZero = std::uint64_t{'0'} << 32;
    std::uint64_t tail;
    if (digit_lane_values(load_lanes4(text) | kFourZeros, first) &&
        digit_lane_values((load_word(text + 5) & ~kPart) | kZero, tail)) {
      first = (first & 0xffffffffULL) | tail << 32;
      last = tail >> 40;
      return true;
    }
  }
  std::uint8_t d[11];
  if (collect_with_zeros(text, text_len, d, 11) < 0) return false;
  first = digit_lanes(d, 8);
  last = digit_lanes(d + 8, 3);
  return true;
}

}  // namespace

// Code 116: 11 digits in 11 to 13 characters, blanks and hyphens skipped; the
// eleventh digit completes the first ten to a Luhn number.
int validate_Digits11Luhn(Text text, std::int32_t text_len) {
  if (text_len < 11 || text_len > 13) return 0;
  if (text == nullptr) return 0;
  std::uint64_t first;
  std::uint64_t last;
  if (!eleven_digit_words(text, text_len, first, last)) return 0;
  // From the right of the first ten: digits 9, 7, ..., 1 are doubled.
  constexpr std::uint64_t kOddBytes = 0xff00ff00ff00ff00ULL;
  const int sum = lane_sum(luhn_lanes(first, kOddBytes) + luhn_lanes(last & 0xffff, kOddBytes));
  return byte_of(last, 2) == luhn_complement(sum) ? 1 : 0;
}

constexpr std::array<int, 7> kWeights1237 = {1, 2, 3, 7, 2, 3, 7};
static_assert(kWeights1237.size() == 7);
constexpr auto kCheck1237 = check_digit_table<max_digit_sum(kWeights1237) + 1>(
    [](int sum) { return (10 - sum % 10) % 10; });

// Code 118: eight characters, blanks and hyphens skipped; the eighth digit is
// the complement to 10 of the weighted sum of the first seven.
int validate_Digits8Weighted1237(Text text, std::int32_t text_len) {
  if (text_len != 8) return 0;
  if (text == nullptr) return 0;
  std::uint64_t values;
  // Eight digits, the usual case, as one word; any other form is collected.
  if (!digit_lane_values(load_word(text), values)) {
    std::uint8_t d[8];
    if (collect_with_zeros(text, text_len, d, 8) < 0) return 0;
    values = digit_lanes(d, 8);
  }
  const int sum = lane_weighted_sum<lane_weights(kWeights1237, 0)>(values);
  return byte_of(values, 7) == kCheck1237[static_cast<std::size_t>(sum)] ? 1 : 0;
}

constexpr std::array<int, 7> kWeights7To1 = {7, 6, 5, 4, 3, 2, 1};
static_assert(kWeights7To1.size() == 7);
constexpr auto kCheck7To1 =
    check_digit_table<max_digit_sum(kWeights7To1) + 1>([](int sum) { return sum % 10; });

// Code 119: up to ten characters, blanks and hyphens skipped; the eighth digit
// is the weighted sum of the first seven modulo 10. Missing digits count 0, so
// the empty text passes.
int validate_Digits8Weighted7To1(Text text, std::int32_t text_len) {
  if (text_len > 10) return 0;
  if (text == nullptr) return 0;
  std::uint64_t values;
  // Eight digits and 4-4 groups parted by a blank or hyphen, the usual forms,
  // as one word; any other form is collected.
  const bool word = (text_len == 8 && digit_lane_values(load_word(text), values)) ||
                    (text_len == 9 && kBlankOrHyphen.contains(text[4]) &&
                     digit_lane_values(load_lanes4(text) | load_lanes4(text + 5) << 32, values));
  if (!word) {
    std::uint8_t d[10];
    if (collect_with_zeros(text, text_len, d, 10) < 0) return 0;
    values = digit_lanes(d, 8);
  }
  const int sum = lane_weighted_sum<lane_weights(kWeights7To1, 0)>(values);
  return byte_of(values, 7) == kCheck7To1[static_cast<std::size_t>(sum)] ? 1 : 0;
}

// A zero weight marks the check digit's own place.
constexpr std::array<int, 14> kDualCheckAtTwelve = {7, 5, 3, 1, 7, 5, 3, 1, 7, 5, 3, 0, 1, 9};
constexpr std::array<int, 14> kDualCheckAtThree = {9, 7, 0, 3, 1, 9, 7, 3, 1, 9, 7, 3, 1, 9};
static_assert(kDualCheckAtTwelve.size() == 14 && kDualCheckAtThree.size() == 14);

namespace {

// The check digit (11 - S mod 11) mod 10 for every weighted sum S the two
// weightings can reach.
constexpr int kDualMaxSum =
    std::max(max_digit_sum(kDualCheckAtTwelve), max_digit_sum(kDualCheckAtThree));
constexpr auto kDualCheckDigit =
    check_digit_table<kDualMaxSum + 1>([](int sum) { return mod11_complement_mod10(sum % 11); });
static_assert(kDualCheckDigit.size() == 622);

// The 14 digit values of a code 124 candidate as two words, digits 0 to 7 and
// 8 to 13 (zeros above), or false when the text does not hold exactly 14
// digits. The two usual forms, 14 digits and 4-4-4-2 groups parted by single
// bytes, are read a word at a time; any other goes through the collector.
bool fourteen_digit_words(Text text, std::int32_t text_len, std::uint64_t& first,
                          std::uint64_t& second) {
  if (text_len == 14) {
    if (digit_lane_values(load_word(text), first) &&
        digit_lane_values(load_word(text + 6), second)) {
      second >>= 16;
      return true;
    }
  } else if (text_len == 17 && !is_digit(text[4]) && !is_digit(text[9]) && !is_digit(text[14])) {
    // The last two digits with '0' above them, so that the word test passes them.
    const std::uint64_t tail =
        std::uint64_t{text[15]} | std::uint64_t{text[16]} << 8 | 0x3030U << 16;
    if (digit_lane_values(load_lanes4(text) | load_lanes4(text + 5) << 32, first) &&
        digit_lane_values(load_lanes4(text + 10) | tail << 32, second)) {
      second &= 0x0000ffffffffffffULL;
      return true;
    }
  }
  std::uint8_t d[14];
  // Fewer than 14 digits leave places with no digit to weigh: rejected.
  if (collect_digits_any_separator(text, text_len, d, 14) != 14) return false;
  first = digit_lanes(d, 8);
  second = digit_lanes(d + 8, 6);
  return true;
}

}  // namespace

// Code 124: exactly 14 digits anywhere in the text; a mod-11 check digit at
// position 12 or, failing that, at position 3.
int validate_Digits14DualMod11(Text text, std::int32_t text_len) {
  if (text == nullptr) return 0;
  std::uint64_t first;
  std::uint64_t second;
  if (!fourteen_digit_words(text, text_len, first, second)) return 0;
  const auto at_twelve =
      static_cast<std::size_t>(two_word_weighted_sum<kDualCheckAtTwelve>(first, second));
  if (byte_of(second, 3) == kDualCheckDigit[at_twelve]) return 1;
  const auto at_three =
      static_cast<std::size_t>(two_word_weighted_sum<kDualCheckAtThree>(first, second));
  return byte_of(first, 2) == kDualCheckDigit[at_three] ? 1 : 0;
}

constexpr std::array<int, 6> kPowersOfTwo = {64, 32, 16, 8, 4, 2};
static_assert(kPowersOfTwo.size() == 6);

// The three ways code 125 weighs its first six characters: letters by their
// byte values, the same with weight 1 for the first two places (a letter
// first), and the prefix form AA, AB or AD where every letter counts 1.
enum Code7Form : std::uint8_t { kLettersByValue, kLetterFirst, kPrefixForm };

// The term (weight * value) mod 11 of character c at place i in a form.
constexpr int code7_term(Code7Form form, std::size_t i, unsigned char c) {
  int value = 0;
  if (is_digit(c)) {
    value = c - '0' + 1;
  } else if (is_upper(c)) {
    value = form == kPrefixForm ? 1 : c;
  }
  const int weight = form == kLetterFirst && i < 2 ? 1 : kPowersOfTwo[i];
  return weight * value % 11;
}

// Every term by form, place and byte, so that a character costs one load.
constexpr auto kCode7Terms = [] {
  std::array<std::array<std::array<std::uint8_t, 256>, 6>, 3> terms{};
  for (std::size_t form = 0; form < terms.size(); ++form)
    for (std::size_t i = 0; i < 6; ++i)
      for (std::size_t c = 0; c < 256; ++c)
        terms[form][i][c] = static_cast<std::uint8_t>(
            code7_term(static_cast<Code7Form>(form), i, static_cast<unsigned char>(c)));
  return terms;
}();
static_assert(kCode7Terms.size() == 3);

// The check digit 9 - (sum mod 10) of every sum of six terms of at most 10.
constexpr auto kCode7Check = check_digit_table<6 * 10 + 1>([](int sum) { return 9 - sum % 10; });

// Code 125: seven characters, the first two possibly letters; six terms
// (2^(7-i) * value) mod 11, check digit 9 - (sum mod 10). Lowercase first
// letters are upper-cased in the caller's text before anything is judged.
int validate_Code7PowersOfTwo(MutableText text, std::int32_t text_len) {
  if (text_len != 7) return 0;
  if (text == nullptr) return 0;
  text[0] = to_upper(text[0]);
  text[1] = to_upper(text[1]);

  const bool prefix_form = text[0] == 'A' && (text[1] == 'A' || text[1] == 'B' || text[1] == 'D');
  const Code7Form form = prefix_form         ? kPrefixForm
                         : is_upper(text[0]) ? kLetterFirst
                                             : kLettersByValue;
  const auto& terms = kCode7Terms[form];
  int sum = 0;
  for (std::size_t i = 0; i < 6; ++i) sum += terms[i][text[i]];
  return is_digit(text[6]) && text[6] - '0' == kCode7Check[static_cast<std::size_t>(sum)] ? 1 : 0;
}

constexpr std::array<int, 10> kWeights11Mod11 = {4, 3, 2, 8, 7, 6, 5, 4, 3, 2};
static_assert(kWeights11Mod11.size() == 10);
constexpr auto kCheck11Mod11 =
    check_digit_table<max_digit_sum(kWeights11Mod11) + 1>([](int sum) { return sum % 11 % 10; });

// Code 126: 11 digits, the first ten not all 0; check digit (weighted sum
// mod 11) mod 10.
int validate_Digits11Mod11(Text text, std::int32_t text_len) {
  if (text_len != 11) return 0;
  if (text == nullptr) return 0;
  // All eleven must be digits: two overlapping words, text[0, 8) and text[3, 11).
  std::uint64_t first;
  std::uint64_t last;
  if (!digit_lane_values(load_word(text), first)) return 0;
  if (!digit_lane_values(load_word(text + 3), last)) return 0;
  last >>= 40;  // digits 8, 9 and the check digit
  if (first == 0 && (last & 0xffff) == 0) return 0;
  const int sum = two_word_weighted_sum<kWeights11Mod11>(first, last);
  return byte_of(last, 2) == kCheck11Mod11[static_cast<std::size_t>(sum)] ? 1 : 0;
}

// Until this family has plain readings of its own, a verdict from the
// entry's answer.
Verdict explain_Digits11Luhn(Text text, std::int32_t text_len) {
  return interim_verdict(validate_Digits11Luhn(text, text_len));
}
Verdict explain_Digits8Weighted1237(Text text, std::int32_t text_len) {
  return interim_verdict(validate_Digits8Weighted1237(text, text_len));
}
Verdict explain_Digits8Weighted7To1(Text text, std::int32_t text_len) {
  return interim_verdict(validate_Digits8Weighted7To1(text, text_len));
}
Verdict explain_Digits14DualMod11(Text text, std::int32_t text_len) {
  return interim_verdict(validate_Digits14DualMod11(text, text_len));
}
Verdict explain_Code7PowersOfTwo(MutableText text, std::int32_t text_len) {
  return interim_verdict(validate_Code7PowersOfTwo(text, text_len));
}
Verdict explain_Digits11Mod11(Text text, std::int32_t text_len) {
  return interim_verdict(validate_Digits11Mod11(text, text_len));
}

}  // namespace dlpv
