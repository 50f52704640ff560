// Numbers of Australia, New Zealand and Japan that carry no date: the
// Australian tax file number, the New Zealand health index and Inland Revenue
// numbers, and the Japanese individual and corporate numbers. Each is a short
// run of digits (three letters first for the health index) under a weighted
// modulo-11 or modulo-9 check.
#include <algorithm>
#include <array>
#include <cstdint>

#include "checks/ascii.h"
#include "checks/digits.h"
#include "checks/weighted.h"
#include "interface/validators.h"

namespace dlpv {

// Australian tax file number: eight or nine digits whose sum weighted 1, 4, 3,
// 7, 5, 8, 6, 9, 10 (the first eight for eight digits) is a multiple of 11.
constexpr std::array kTfnWeights{1, 4, 3, 7, 5, 8, 6, 9, 10};
static_assert(kTfnWeights.size() == 9);

int validate_AustraliaTFN(Text text, std::int32_t text_len) {
  if (text == nullptr || (text_len != 8 && text_len != 9)) return 0;
  // The first eight digits in one word, a ninth in the top lane of a second.
  const std::uint64_t head = load_word(text);
  if (!all_digit_bytes(head)) return 0;
  // No separate check digit: the last digit is weighted like the others.
  int s = lane_weighted_sum<lane_weights(kTfnWeights, 0)>(lane_values(head));
  if (text_len == 9) {
    if (!is_digit(text[8])) return 0;
    s += (text[8] - '0') * kTfnWeights[8];
  }
  return s % 11 == 0;
}

// New Zealand National Health Index number AAANNNC: three letters without I
// and O, three digits, and a check digit 11 - (weighted sum mod 11), where 10
// stands as 0 and a remainder of 0 has no check digit.
constexpr std::array<std::uint8_t, 26> kNhiLetterValue = {
    1,  2, 3,  4,  5,  6,  7,  8,  0,  9,  10, 11, 12,  // A..M, I has none
    13, 0, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,  // N..Z, O has none
};
static_assert(kNhiLetterValue.size() == 26);
constexpr std::array kNhiWeights{7, 6, 5, 4, 3, 2};
static_assert(kNhiWeights.size() == 6);

// By byte: a letter's value, 0 for every other byte (I and O included).
constexpr std::array<std::uint8_t, 256> kNhiValueOfByte = [] {
  std::array<std::uint8_t, 256> values{};
  for (unsigned char c = 'A'; c <= 'Z'; ++c) values[c] = kNhiLetterValue[c - 'A'];
  return values;
}();
static_assert(kNhiValueOfByte.size() == 256);

int validate_NewZealandNHI(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 7) return 0;
  std::uint8_t values[7];
  for (int i = 0; i < 3; ++i) {
    values[i] = kNhiValueOfByte[text[i]];
    if (values[i] == 0) return 0;
  }
  for (int i = 3; i < 7; ++i) {
    if (!is_digit(text[i])) return 0;
    values[i] = static_cast<std::uint8_t>(text[i] - '0');
  }
  const int r = weighted_sum(values, kNhiWeights) % 11;
  if (r == 0) return 0;
  return values[6] == mod11_complement_mod10(r);
}

// New Zealand IRD number: 8 or 9 digits from 10000000 to 150000000, the last a
// check digit over the eight before it (a leading 0 filling an 8-digit number)
// by primary weights, or by secondary weights when the primary remainder is 1.
constexpr std::uint32_t kIrdLowest = 10000000;
constexpr std::uint32_t kIrdHighest = 150000000;
constexpr std::array kIrdPrimaryWeights{3, 2, 7, 6, 5, 4, 3, 2};
static_assert(kIrdPrimaryWeights.size() == 8);
constexpr std::array kIrdSecondaryWeights{7, 4, 3, 2, 5, 2, 7, 6};
static_assert(kIrdSecondaryWeights.size() == 8);

namespace {

// The IRD check over the digits of a number of kLength digits: its first
// eight in one word, the check digit last.
template <int kLength>
int ird_check(Text text) {
  // An 8-digit number meets the weights from the second on (its leading 0
  // weighs nothing).
  constexpr int kOffset = 9 - kLength;
  std::uint32_t last_eight = 0;
  if (!eight_digits_number(text + kLength - 8, last_eight)) return 0;
  std::uint32_t value = last_eight;
  if (kLength == 9) {
    if (!is_digit(text[0])) return 0;
    value += static_cast<std::uint32_t>(text[0] - '0') * 100000000U;
  }
  if (value < kIrdLowest || value > kIrdHighest) return 0;
  const std::uint64_t values = lane_values(load_word(text));
  int r = lane_weighted_sum<lane_weights(kIrdPrimaryWeights, kOffset)>(values) % 11;
  if (r == 1) {
    r = lane_weighted_sum<lane_weights(kIrdSecondaryWeights, kOffset)>(values) % 11;
    if (r == 1) return 0;
  }
  return text[kLength - 1] - '0' == mod11_complement_or_zero(r);
}

}  // namespace

int validate_NewZealandIRD(Text text, std::int32_t text_len) {
  if (text == nullptr || (text_len != 8 && text_len != 9)) return 0;
  return text_len == 9 ? ird_check<9>(text) : ird_check<8>(text);
}

// Japanese individual number (My Number): twelve digits, the last a check
// digit 11 - (S mod 11), 0 for remainders 0 and 1, where S weights the digits
// before it 2, 3, 4, 5, 6, 7, 2, ... from the right. Only the first twelve
// digits are read; fewer are judged by the same rule.
// The weights left to right for a full number; a shorter one meets the last.
constexpr std::array kMyNumberWeights{6, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
static_assert(kMyNumberWeights.size() == 11);

int validate_JapanMyNumber(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len <= 0) return 0;
  // Most candidates open with their twelve digits: two words, the second
  // overlapping the first, hold them all.
  if (text_len >= 12) {
    const std::uint64_t head = load_word(text);
    const std::uint64_t tail = load_word(text + 4);
    if (all_digit_bytes(head) && all_digit_bytes(tail)) {
      const std::uint64_t head_values = lane_values(head);
      const std::uint64_t tail_values = lane_values(tail);
      if ((head_values | tail_values) == 0) return 0;
      const int r = (lane_weighted_sum<lane_weights(kMyNumberWeights, 0)>(head_values) +
                     small_lane_weighted_sum<lane_weights(kMyNumberWeights, 4, 8)>(tail_values)) %
                    11;
      return byte_of(tail_values, 7) == mod11_complement_or_zero(r);
    }
  }
  std::uint8_t digits[12];
  const int count = collect_first_digits(text, text_len, digits, 12);
  if (std::none_of(digits, digits + count, [](std::uint8_t d) { return d != 0; })) return 0;
  const int r = weighted_sum_last(digits, kMyNumberWeights, count - 1) % 11;
  return digits[count - 1] == mod11_complement_or_zero(r);
}

// Japanese corporate number: the first of its thirteen digits is a check digit
// 9 - (S mod 9) over the twelve after it, weighted 2, 1, 2, 1, ... from the
// second digit. Missing digits count 0.
constexpr std::array kCorporateWeights{2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1};
static_assert(kCorporateWeights.size() == 12);

int validate_JapanCorporateNumber(Text text, std::int32_t text_len) {
  if (text == nullptr) return 0;
  // Most candidates open with their thirteen digits: two words, the second
  // overlapping the first, hold them all. The weights start at the second
  // character: character i meets kCorporateWeights[i - 1].
  if (text_len >= 13) {
    const std::uint64_t head = load_word(text);
    const std::uint64_t tail = load_word(text + 5);
    if (all_digit_bytes(head) && all_digit_bytes(tail)) {
      const std::uint64_t head_values = lane_values(head);
      const int s =
          small_lane_weighted_sum<lane_weights(kCorporateWeights, -1)>(head_values) +
          small_lane_weighted_sum<lane_weights(kCorporateWeights, 4, 7)>(lane_values(tail));
      return byte_of(head_values, 0) == 9 - s % 9;
    }
  }
  std::uint8_t digits[13] = {};
  collect_first_digits(text, text_len, digits, 13);
  const int s = weighted_sum(digits + 1, kCorporateWeights);
  return digits[0] == 9 - s % 9;
}

// Until this family has plain readings of its own, a verdict from the
// entry's answer.
Verdict explain_AustraliaTFN(Text text, std::int32_t text_len) {
  return interim_verdict(validate_AustraliaTFN(text, text_len));
}
Verdict explain_NewZealandNHI(Text text, std::int32_t text_len) {
  return interim_verdict(validate_NewZealandNHI(text, text_len));
}
Verdict explain_NewZealandIRD(Text text, std::int32_t text_len) {
  return interim_verdict(validate_NewZealandIRD(text, text_len));
}
Verdict explain_JapanMyNumber(Text text, std::int32_t text_len) {
  return interim_verdict(validate_JapanMyNumber(text, text_len));
}
Verdict explain_JapanCorporateNumber(Text text, std::int32_t text_len) {
  return interim_verdict(validate_JapanCorporateNumber(text, text_len));
}

}  // namespace dlpv
