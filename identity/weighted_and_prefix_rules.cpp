// Identity and tax numbers known by their form and one weighted check alone,
// with no date in them: an alphanumeric modulo-11 code, two digit strings that
// keep only the units of each weighted product, a twelve-character modulo-11
// code, weights that descend from the candidate's length, and a list of
// leading-digit categories.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "checks/ascii.h"
#include "checks/digits.h"
#include "checks/weighted.h"
#include "interface/validators.h"

namespace dlpv {

namespace {

// Ten or eleven digits anywhere in the candidate, the last a check digit that
// completes the units of the weighted products to a multiple of 10. The units
// of the products sum to the products' sum modulo 10, so the sum is taken
// whole: eight digits at a time where the candidate is its digits alone.
template <auto kWeights>
int units_mod10_check(Text text, std::int32_t text_len) {
  constexpr int kDigits = static_cast<int>(kWeights.size()) + 1;
  if (text == nullptr) return 0;
  if (text_len == kDigits) {
    const std::uint64_t head = load_word(text);
    const std::uint64_t tail = load_word(text + kDigits - 8);
    if (all_digit_bytes(head) && all_digit_bytes(tail)) {
      const std::uint64_t head_values = lane_values(head);
      const std::uint64_t tail_values = lane_values(tail);
      const int s = (lane_weighted_sum<lane_weights(kWeights, 0)>(head_values) +
                     small_lane_weighted_sum<lane_weights(kWeights, kDigits - 8, 8)>(tail_values)) %
                    10;
      return byte_of(tail_values, 7) == (10 - s) % 10;
    }
  }
  std::uint8_t digits[kWeights.size() + 1];
  // The rule is only defined for exactly kDigits digits: fewer or more reject.
  if (collect_digits_any_separator(text, text_len, digits, kDigits) != kDigits) return 0;
  const int s = weighted_sum(digits, kWeights) % 10;
  return digits[kWeights.size()] == (10 - s) % 10;
}

// The remainder of signed division by 11 of S = sum over i < n - 1 of
// value(text[i]) * (n - i). At the largest lengths S needs about 70 bits, so it
// is kept as high * 2^32 + low with 0 <= low < 2^32, which holds its sign and
// remainder exactly; terms are summed in plain 64 bits a chunk at a time.
int descending_weights_remainder(Text text, std::int32_t n) {
  // A chunk sums fewer than 2^23 terms, each below 207 * 2^31 < 2^39 in size.
  constexpr std::int32_t kChunk = std::int32_t{1} << 22;
  constexpr std::int64_t kLowMask = (std::int64_t{1} << 32) - 1;
  constexpr int kTwoTo32Mod11 = static_cast<int>((std::int64_t{1} << 32) % 11);
  std::int64_t high = 0;
  std::int64_t low = 0;
  for (std::int32_t start = 0; start < n - 1;) {
    const std::int32_t end = n - 1 - start > kChunk ? start + kChunk : n - 1;
    std::int64_t chunk = 0;
    for (std::int32_t i = start; i < end; ++i) chunk += std::int64_t{char_value(text[i])} * (n - i);
    low += chunk;
    high += low >> 32;
    low &= kLowMask;
    start = end;
  }
  const int floor_remainder =
      mod_floor(static_cast<int>(high % 11) * kTwoTo32Mod11 + static_cast<int>(low % 11), 11);
  // S is negative exactly when high is; its truncated remainder then has S's sign.
  return high < 0 && floor_remainder != 0 ? floor_remainder - 11 : floor_remainder;
}

}  // namespace

// Eight or nine letters and digits, the last a check character: the first
// eight (a leading '0' filling an 8-character code) weighted 9 to 2 plus the
// check character ('A' counts 10, any other byte its code less '0') must be a
// multiple of 11. Letters count their place in the alphabet modulo 11, from 1.
constexpr std::array<std::uint8_t, 26> kAlnumLetterValue = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,  // A..K
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,  // L..V
    1, 2, 3, 4,                         // W..Z
};
static_assert(kAlnumLetterValue.size() == 26);
constexpr std::array kAlnum9Weights{9, 8, 7, 6, 5, 4, 3, 2};
static_assert(kAlnum9Weights.size() == 8);

// The value of each byte that has one, else kNoValue: a single lookup both
// tests and values a character.
constexpr std::uint8_t kNoValue = 0x80;
constexpr std::array<std::uint8_t, 256> kAlnum9Value = [] {
  std::array<std::uint8_t, 256> values{};
  values.fill(kNoValue);
  for (unsigned char c = '0'; c <= '9'; ++c) values[c] = static_cast<std::uint8_t>(c - '0');
  for (unsigned char c = 'A'; c <= 'Z'; ++c) values[c] = kAlnumLetterValue[c - 'A'];
  return values;
}();
static_assert(kAlnum9Value.size() == 256);

namespace {

template <int kLength>
int alnum9_check(Text text) {
  // An 8-character code meets the weights from the second on.
  constexpr int kFirst = 9 - kLength;
  int s = 0;
  unsigned seen = 0;
  for (int i = 0; i + 1 < kLength; ++i) {
    const unsigned value = kAlnum9Value[text[i]];
    seen |= value;
    s += static_cast<int>(value) * kAlnum9Weights[static_cast<std::size_t>(kFirst + i)];
  }
  // A byte that is neither a digit nor a capital has no value: reject.
  if ((seen & kNoValue) != 0) return 0;
  const unsigned char check = text[kLength - 1];
  const int check_value = check == 'A' ? 10 : char_value(check);  // without a digit test
  return (s + check_value) % 11 == 0;
}

}  // namespace

int validate_Alnum9Mod11(Text text, std::int32_t text_len) {
  if (text == nullptr || (text_len != 8 && text_len != 9)) return 0;
  return text_len == 9 ? alnum9_check<9>(text) : alnum9_check<8>(text);
}

// Ten digits, separators skipped: the units of d1..d9 times 4, 3, 2, 7, 6, 5,
// 4, 3, 2 plus the check digit d10 make a multiple of 10.
constexpr std::array kDigits10UnitsWeights{4, 3, 2, 7, 6, 5, 4, 3, 2};
static_assert(kDigits10UnitsWeights.size() == 9);

int validate_Digits10UnitsMod10(Text text, std::int32_t text_len) {
  return units_mod10_check<kDigits10UnitsWeights>(text, text_len);
}

// Eleven digits, separators skipped: the units of d1..d10 times 5, 4, 3, 2, 7,
// 6, 5, 4, 3, 2 plus the check digit d11 make a multiple of 10.
constexpr std::array kDigits11UnitsWeights{5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
static_assert(kDigits11UnitsWeights.size() == 10);

int validate_Digits11UnitsMod10(Text text, std::int32_t text_len) {
  return units_mod10_check<kDigits11UnitsWeights>(text, text_len);
}

// Twelve characters, a non-digit counting 0: the first ten weighted 5, 4, 3, 2,
// 7, 6, 5, 4, 3, 2 give r = S mod 11, and the eleventh must be (11 - r) mod 10.
// The twelfth is not examined.
constexpr std::array kDigits12Weights{5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
static_assert(kDigits12Weights.size() == 10);

namespace {

DLPV_OUT_OF_LINE int digits12_general(Text text) {
  std::uint8_t values[11];
  std::transform(text, text + 11, values,
                 [](unsigned char c) { return static_cast<std::uint8_t>(digit_or_zero(c)); });
  const int r = weighted_sum(values, kDigits12Weights) % 11;
  return values[10] == mod11_complement_mod10(r);
}

}  // namespace

int validate_Digits12Mod11(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 12) return 0;
  // Most candidates are digits throughout: the first eleven in the words at
  // characters 0 and 3.
  const std::uint64_t head = load_word(text);
  const std::uint64_t tail = load_word(text + 3);
  if (all_digit_bytes(head) && all_digit_bytes(tail)) {
    const std::uint64_t tail_values = lane_values(tail);
    const int r = (lane_weighted_sum<lane_weights(kDigits12Weights, 0)>(lane_values(head)) +
                   small_lane_weighted_sum<lane_weights(kDigits12Weights, 3, 8)>(tail_values)) %
                  11;
    return byte_of(tail_values, 7) == mod11_complement_mod10(r);
  }
  return digits12_general(text);
}

// The lane weights that sum a word's bytes, and that weigh each by its place.
constexpr std::array kOnes{1, 1, 1, 1, 1, 1, 1, 1};
static_assert(kOnes.size() == 8);
constexpr std::array kPlaces{0, 1, 2, 3, 4, 5, 6, 7};
static_assert(kPlaces.size() == 8);

// Characters weighted from the length down to 2, each its code less '0'
// without a digit test; the remainder of the signed sum divided by 11 must
// equal the value of the last character (so ':' stands for 10).
int validate_DescendingWeightsMod11(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len <= 0) return 0;  // no last character: reject
  const int last = char_value(text[text_len - 1]);
  if (text_len < 8 || text_len > 17) return descending_weights_remainder(text, text_len) == last;
  // Eight to seventeen characters, the weighted ones in one word or two: with
  // B = sum of text[i] and C = sum of i * text[i] over those, S is
  // n * B - C less '0' times the sum of the weights 2 to n.
  const int n = text_len;
  const std::uint64_t head = load_word(text) & first_lanes(n - 1);
  int bytes = lane_weighted_sum<kOnes>(head);
  int places = lane_weighted_sum<kPlaces>(head);
  if (n > 9) {
    // The characters from 8 on, in the top lanes of the word that ends at n - 2.
    const int offset = n - 9;
    const std::uint64_t tail = load_word(text + offset) & ~first_lanes(8 - offset);
    const int tail_bytes = lane_weighted_sum<kOnes>(tail);
    bytes += tail_bytes;
    places += offset * tail_bytes + lane_weighted_sum<kPlaces>(tail);
  }
  const int s = n * bytes - places - '0' * (n * (n + 1) / 2 - 1);
  return s % 11 == last;
}

// A number whose first digit, or else its first two digits, name one of a
// fixed list of categories. The characters count their code less '0' without
// a digit test.
constexpr std::array kLeadingDigitCategories{1, 2, 3, 5, 6};
static_assert(kLeadingDigitCategories.size() == 5);
constexpr std::array kLeadingTwoDigitCategories{45, 70, 71, 72, 90, 91, 98, 99};
static_assert(kLeadingTwoDigitCategories.size() == 8);
// The lists as bit sets: bit d of the first, and bit v - 45 of the second.
constexpr int kLowestTwoDigitCategory = 45;
constexpr std::uint64_t bits_of(std::span<const int> members, int lowest) {
  std::uint64_t bits = 0;
  for (int m : members) bits |= std::uint64_t{1} << (m - lowest);
  return bits;
}
constexpr std::uint64_t kLeadingDigitBits = bits_of(kLeadingDigitCategories, 0);
constexpr std::uint64_t kLeadingTwoDigitBits =
    bits_of(kLeadingTwoDigitCategories, kLowestTwoDigitCategory);
static_assert(std::ranges::max(kLeadingDigitCategories) < 64 &&
              std::ranges::max(kLeadingTwoDigitCategories) - kLowestTwoDigitCategory < 64 &&
              std::ranges::min(kLeadingTwoDigitCategories) == kLowestTwoDigitCategory);

int validate_LeadingDigitCategory(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len < 1) return 0;
  const int d = char_value(text[0]);
  const auto in = [](std::uint64_t bits, int place) {
    return static_cast<unsigned>(place) < 64 && ((bits >> place) & 1) != 0;
  };
  if (in(kLeadingDigitBits, d)) return 1;
  if (text_len < 2) return 0;  // a second character is needed and there is none: reject
  const int v = 10 * d + char_value(text[1]);
  return in(kLeadingTwoDigitBits, v - kLowestTwoDigitCategory);
}

// Until this family has plain readings of its own, a verdict from the
// entry's answer.
Verdict explain_Alnum9Mod11(Text text, std::int32_t text_len) {
  return interim_verdict(validate_Alnum9Mod11(text, text_len));
}
Verdict explain_Digits10UnitsMod10(Text text, std::int32_t text_len) {
  return interim_verdict(validate_Digits10UnitsMod10(text, text_len));
}
Verdict explain_Digits11UnitsMod10(Text text, std::int32_t text_len) {
  return interim_verdict(validate_Digits11UnitsMod10(text, text_len));
}
Verdict explain_Digits12Mod11(Text text, std::int32_t text_len) {
  return interim_verdict(validate_Digits12Mod11(text, text_len));
}
Verdict explain_DescendingWeightsMod11(Text text, std::int32_t text_len) {
  return interim_verdict(validate_DescendingWeightsMod11(text, text_len));
}
Verdict explain_LeadingDigitCategory(Text text, std::int32_t text_len) {
  return interim_verdict(validate_LeadingDigitCategory(text, text_len));
}

}  // namespace dlpv
