// Numbers of Australia, New Zealand and Japan that carry no date: the
// Australian tax file number, the New Zealand health index and Inland Revenue
// numbers, and the Japanese individual and corporate numbers. Each is a short
// run of digits (three letters first for the health index) under a weighted
// modulo-11 or modulo-9 check.
#include <algorithm>
#include <array>
#include <cstdint>

#include "checks/ascii.h"
#include "checks/collect_chars.h"
#include "checks/digits.h"
#include "checks/weighted.h"
#include "checks/words.h"
#include "interface/validators.h"

namespace dlpv {

// Australian tax file number, TFN (315).
// Layout: eight or nine digits.
// Rule: the digits weighted 1, 4, 3, 7, 5, 8, 6, 9, 10 (the first eight for
// eight digits) sum to a multiple of 11; there is no separate check digit.
// Accepted: 876543210. Rejected: 876543211.
constexpr std::array kTfnWeights{1, 4, 3, 7, 5, 8, 6, 9, 10};
static_assert(kTfnWeights.size() == 9);

Verdict explain_AustraliaTFN(Text text, std::int32_t text_len) {
  if (const Verdict v = digits_only_verdict(text, text_len, 8, 9, "8 or 9 digits"); !v.accepted())
    return v;
  int s = 0;
  for (std::int32_t i = 0; i < text_len; ++i)
    s += char_value(text[i]) * kTfnWeights[static_cast<std::size_t>(i)];
  if (s % 11 != 0) return checksum_fault(-1, "weighted sum", -1);
  return kAccepted;
}

int validate_AustraliaTFN(Text text, std::int32_t text_len) {
  if (text == nullptr || (text_len != 8 && text_len != 9)) return 0;
  // The first eight digits in one word, a ninth weighed alone.
  const std::uint64_t head = load_word(text);
  if (!all_digit_lanes(head)) return 0;
  int s = lane_weighted_sum<lane_weights(kTfnWeights, 0)>(digit_values(head));
  if (text_len == 9) {
    if (!is_digit(text[8])) return 0;
    s += (text[8] - '0') * kTfnWeights[8];
  }
  return s % 11 == 0 ? 1 : 0;
}

// New Zealand National Health Index number, NHI (316).
// Layout: AAANNNC, three letters without I and O, three digits and a check
// digit.
// Rule: S weighs the values of the first six (A to Z numbered 1 to 24
// without I and O, digits as themselves) 7, 6, 5, 4, 3, 2; the check digit
// is 11 - (S mod 11), 10 standing as 0, and a remainder of 0 admits none.
// Accepted: ABC1235. Rejected: abc1235 (lower case).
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

Verdict explain_NewZealandNHI(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 7) return length_fault("7 characters", text_len);
  std::array<int, 7> values{};
  for (int i = 0; i < 3; ++i) {
    values[static_cast<std::size_t>(i)] = kNhiValueOfByte[text[i]];
    if (values[static_cast<std::size_t>(i)] == 0)
      return format_fault(i, "a letter A to Z other than I and O");
  }
  for (int i = 3; i < 7; ++i) {
    if (!is_digit(text[i])) return format_fault(i, "a digit");
    values[static_cast<std::size_t>(i)] = text[i] - '0';
  }
  const int r = weighted_sum(values.data(), kNhiWeights) % 11;
  if (r == 0) return checksum_fault(6, "check digit", -1);
  const int check = mod11_complement_mod10(r);
  if (values[6] != check) return checksum_fault(6, "check digit", '0' + check);
  return kAccepted;
}

int validate_NewZealandNHI(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 7) return 0;
  // The same steps without a verdict to build, the sum unrolled.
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
  return values[6] == mod11_complement_mod10(r) ? 1 : 0;
}

// New Zealand Inland Revenue number, IRD (317).
// Layout: eight or nine digits, the last the check digit.
// Rule: the whole number lies from 10000000 to 150000000; over the eight
// digits before the check digit (a leading 0 filling an eight-digit number),
// r = S mod 11 under 3, 2, 7, 6, 5, 4, 3, 2, or when that is 1 under 7, 4, 3,
// 2, 5, 2, 7, 6; the check digit is 0 for r = 0, 11 - r from 2, and none when
// the second remainder is 1 too.
// Accepted: 23456771 (second weights). Rejected: 09999999 (below the range).
constexpr std::uint32_t kIrdLowest = 10000000;
constexpr std::uint32_t kIrdHighest = 150000000;
constexpr std::array kIrdPrimaryWeights{3, 2, 7, 6, 5, 4, 3, 2};
static_assert(kIrdPrimaryWeights.size() == 8);
constexpr std::array kIrdSecondaryWeights{7, 4, 3, 2, 5, 2, 7, 6};
static_assert(kIrdSecondaryWeights.size() == 8);

Verdict explain_NewZealandIRD(Text text, std::int32_t text_len) {
  if (const Verdict v = digits_only_verdict(text, text_len, 8, 9, "8 or 9 digits"); !v.accepted())
    return v;
  const std::uint32_t value = number_of_chars(text, text_len);
  if (value < kIrdLowest || value > kIrdHighest)
    return format_fault(-1, "a number from 10000000 to 150000000");
  std::uint8_t base[8] = {};
  const std::int32_t padding = 9 - text_len;
  for (std::int32_t i = 0; i + 1 < text_len; ++i)
    base[padding + i] = static_cast<std::uint8_t>(text[i] - '0');
  int r = weighted_sum(base, kIrdPrimaryWeights) % 11;
  if (r == 1) r = weighted_sum(base, kIrdSecondaryWeights) % 11;
  if (r == 1) return checksum_fault(text_len - 1, "check digit", -1);
  const int check = mod11_complement_or_zero(r);
  if (text[text_len - 1] - '0' != check)
    return checksum_fault(text_len - 1, "check digit", '0' + check);
  return kAccepted;
}

namespace {

// The IRD check of a number of kLength digits: its last eight in one word,
// the first eight (from the base's second place for eight digits, its
// leading 0 weighing nothing) in another.
template <int kLength>
int ird_check(Text text) {
  constexpr int kOffset = 9 - kLength;
  if (!all_digit_lanes(load_word(text + kLength - 8))) return 0;
  if (kLength == 9 && !is_digit(text[0])) return 0;
  const std::uint32_t value = number_of_chars(text, kLength);
  if (value < kIrdLowest || value > kIrdHighest) return 0;
  const std::uint64_t values = digit_values(load_word(text));
  int r = lane_weighted_sum<lane_weights(kIrdPrimaryWeights, kOffset)>(values) % 11;
  if (r == 1) {
    r = lane_weighted_sum<lane_weights(kIrdSecondaryWeights, kOffset)>(values) % 11;
    if (r == 1) return 0;
  }
  return text[kLength - 1] - '0' == mod11_complement_or_zero(r) ? 1 : 0;
}

}  // namespace

int validate_NewZealandIRD(Text text, std::int32_t text_len) {
  if (text == nullptr || (text_len != 8 && text_len != 9)) return 0;
  return text_len == 9 ? ird_check<9>(text) : ird_check<8>(text);
}

// Japanese individual number, My Number (335).
// Layout: twelve digits, the last the check digit; other bytes are passed
// over, and digits after the twelfth are not read.
// Rule: some digit is not 0; the digits before the last, from the right,
// weigh 2, 3, 4, 5, 6, 7, 2, 3, 4, 5, 6, and the check digit is 11 - (S mod
// 11), remainders 0 and 1 giving 0. Fewer digits are judged by the same rule.
// Accepted: 1234 5678 9018. Rejected: 000000000000.
// The weights left to right for a full number; a shorter one meets the last.
constexpr std::array kMyNumberWeights{6, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
static_assert(kMyNumberWeights.size() == 11);

Verdict explain_JapanMyNumber(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len <= 0) return length_fault("12 digits", text_len);
  std::uint8_t d[12];
  const int count = collect_first_digits(text, text_len, d, 12);
  if (count == 0) return length_fault("12 digits", 0);
  if (std::all_of(d, d + count, [](std::uint8_t digit) { return digit == 0; }))
    return format_fault(-1, "a digit other than 0");
  const int check =
      mod11_complement_or_zero(weighted_sum_last(d, kMyNumberWeights, count - 1) % 11);
  if (d[count - 1] != check)
    return checksum_fault(place_of(text, text_len, kDigitChars, count - 1), "check digit",
                          '0' + check);
  return kAccepted;
}

int validate_JapanMyNumber(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len <= 0) return 0;
  // Most candidates open with their twelve digits: two overlapping words,
  // text[0, 8) and text[4, 12), hold them all.
  if (text_len < 12) return explain_JapanMyNumber(text, text_len).accepted() ? 1 : 0;
  DigitWords<kAllDigits<12>> d;
  if (!d.load(text)) return explain_JapanMyNumber(text, text_len).accepted() ? 1 : 0;
  if ((d.head | d.tail) == 0) return 0;
  const int r = weighted_sum_of<kMyNumberWeights>(d) % 11;
  return d.value(11) == mod11_complement_or_zero(r) ? 1 : 0;
}

// Japanese corporate number (336).
// Layout: thirteen digits, the first the check digit; other bytes are passed
// over, and digits after the thirteenth are not read.
// Rule: the check digit is 9 - (S mod 9), where S weighs the twelve digits
// after it 2, 1, 2, 1, ... from the second; digits the text lacks count 0.
// Accepted: 7-1234-5678-9012. Rejected: 0123456789012 (0 is never a check
// digit).
constexpr std::array kCorporateWeights{2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1};
static_assert(kCorporateWeights.size() == 12);

Verdict explain_JapanCorporateNumber(Text text, std::int32_t text_len) {
  if (text == nullptr) return length_fault("13 digits", -1);
  std::uint8_t d[13] = {};
  // A text without digits is judged as thirteen zeros, and 0 is never a
  // check digit.
  if (collect_first_digits(text, text_len, d, 13) == 0) return length_fault("13 digits", 0);
  const int check = 9 - weighted_sum(d + 1, kCorporateWeights) % 9;
  if (d[0] != check)
    return checksum_fault(place_of(text, text_len, kDigitChars, 0), "check digit", '0' + check);
  return kAccepted;
}

int validate_JapanCorporateNumber(Text text, std::int32_t text_len) {
  if (text == nullptr) return 0;
  // Most candidates open with their thirteen digits: two overlapping words,
  // text[0, 8) and text[5, 13), hold them all. Character i meets
  // kCorporateWeights[i - 1].
  if (text_len < 13) return explain_JapanCorporateNumber(text, text_len).accepted() ? 1 : 0;
  const std::uint64_t head = load_word(text);
  const std::uint64_t tail = load_word(text + 5);
  if (!all_digit_lanes(head) || !all_digit_lanes(tail))
    return explain_JapanCorporateNumber(text, text_len).accepted() ? 1 : 0;
  const std::uint64_t head_values = digit_values(head);
  const int s = small_lane_weighted_sum<lane_weights(kCorporateWeights, -1)>(head_values) +
                small_lane_weighted_sum<lane_weights(kCorporateWeights, 4, 7)>(digit_values(tail));
  return byte_of(head_values, 0) == 9 - s % 9 ? 1 : 0;
}

}  // namespace dlpv
