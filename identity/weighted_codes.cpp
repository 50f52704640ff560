// Identification numbers that carry no date and stand or fall by one weighted
// check digit: an 11-digit Luhn number, two 8-digit numbers with fixed weights,
// a 14-digit number whose check digit may stand in one of two places, a
// 7-character code weighted by powers of two and an 11-digit mod-11 number.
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

}  // namespace

// Code 116: 11 digits in 11 to 13 characters, blanks and hyphens skipped; the
// eleventh digit completes the first ten to a Luhn number.
int validate_Digits11Luhn(Text text, std::int32_t text_len) {
  if (text_len < 11 || text_len > 13) return 0;
  if (text == nullptr) return 0;
  std::uint8_t d[11];
  if (collect_with_zeros(text, text_len, d, 11) < 0) return 0;
  return d[10] == luhn_check_digit(d, 10) ? 1 : 0;
}

constexpr std::array<int, 7> kWeights1237 = {1, 2, 3, 7, 2, 3, 7};
static_assert(kWeights1237.size() == 7);

// Code 118: eight characters, blanks and hyphens skipped; the eighth digit is
// the complement to 10 of the weighted sum of the first seven.
int validate_Digits8Weighted1237(Text text, std::int32_t text_len) {
  if (text_len != 8) return 0;
  if (text == nullptr) return 0;
  std::uint8_t d[8];
  if (collect_with_zeros(text, text_len, d, 8) < 0) return 0;
  const int sum = weighted_sum(d, kWeights1237);
  return d[7] == (10 - sum % 10) % 10 ? 1 : 0;
}

constexpr std::array<int, 7> kWeights7To1 = {7, 6, 5, 4, 3, 2, 1};
static_assert(kWeights7To1.size() == 7);

// Code 119: up to ten characters, blanks and hyphens skipped; the eighth digit
// is the weighted sum of the first seven modulo 10. Missing digits count 0, so
// the empty text passes.
int validate_Digits8Weighted7To1(Text text, std::int32_t text_len) {
  if (text_len > 10) return 0;
  if (text == nullptr) return 0;
  std::uint8_t d[10];
  if (collect_with_zeros(text, text_len, d, 10) < 0) return 0;
  return d[7] == weighted_sum(d, kWeights7To1) % 10 ? 1 : 0;
}

// A zero weight marks the check digit's own place.
constexpr std::array<int, 14> kDualCheckAtTwelve = {7, 5, 3, 1, 7, 5, 3, 1, 7, 5, 3, 0, 1, 9};
constexpr std::array<int, 14> kDualCheckAtThree = {9, 7, 0, 3, 1, 9, 7, 3, 1, 9, 7, 3, 1, 9};
static_assert(kDualCheckAtTwelve.size() == 14 && kDualCheckAtThree.size() == 14);

// Code 124: exactly 14 digits anywhere in the text; a mod-11 check digit at
// position 12 or, failing that, at position 3.
int validate_Digits14DualMod11(Text text, std::int32_t text_len) {
  if (text == nullptr) return 0;
  std::uint8_t d[14];
  // Fewer than 14 digits leave places with no digit to weigh: rejected.
  if (collect_digits_any_separator(text, text_len, d, 14) != 14) return 0;
  if (d[11] == mod11_complement_mod10(weighted_sum(d, kDualCheckAtTwelve) % 11)) return 1;
  return d[2] == mod11_complement_mod10(weighted_sum(d, kDualCheckAtThree) % 11) ? 1 : 0;
}

constexpr std::array<int, 6> kPowersOfTwo = {64, 32, 16, 8, 4, 2};
static_assert(kPowersOfTwo.size() == 6);

// Code 125: seven characters, the first two possibly letters; six terms
// (2^(7-i) * value) mod 11, check digit 9 - (sum mod 10). Lowercase first
// letters are upper-cased in the caller's text before anything is judged.
int validate_Code7PowersOfTwo(MutableText text, std::int32_t text_len) {
  if (text_len != 7) return 0;
  if (text == nullptr) return 0;
  text[0] = to_upper(text[0]);
  text[1] = to_upper(text[1]);

  const bool prefix_form = text[0] == 'A' && (text[1] == 'A' || text[1] == 'B' || text[1] == 'D');
  const bool letter_weights_one = !prefix_form && is_upper(text[0]);
  int sum = 0;
  for (std::size_t i = 0; i < kPowersOfTwo.size(); ++i) {
    const unsigned char c = text[i];
    int value = 0;
    if (is_digit(c)) {
      value = c - '0' + 1;
    } else if (is_upper(c)) {
      value = prefix_form ? 1 : c;
    }
    const int weight = letter_weights_one && i < 2 ? 1 : kPowersOfTwo[i];
    sum += weight * value % 11;
  }
  return is_digit(text[6]) && text[6] - '0' == 9 - sum % 10 ? 1 : 0;
}

constexpr std::array<int, 10> kWeights11Mod11 = {4, 3, 2, 8, 7, 6, 5, 4, 3, 2};
static_assert(kWeights11Mod11.size() == 10);

// Code 126: 11 digits, the first ten not all 0; check digit (weighted sum
// mod 11) mod 10.
int validate_Digits11Mod11(Text text, std::int32_t text_len) {
  if (text_len != 11) return 0;
  if (text == nullptr) return 0;
  if (!all_digits(text, 10)) return 0;
  bool all_zero = true;
  for (int i = 0; i < 10; ++i) all_zero = all_zero && text[i] == '0';
  if (all_zero) return 0;
  if (!is_digit(text[10])) return 0;
  const int check = weighted_char_sum(text, kWeights11Mod11) % 11 % 10;
  return text[10] - '0' == check ? 1 : 0;
}

}  // namespace dlpv
