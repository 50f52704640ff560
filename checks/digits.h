// Digit collection: the common first step of a validator that allows
// separators between the digits of its number.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "checks/ascii.h"

// Whether a text opening with eight digits is worth testing as one word:
// where the caller's length is a constant the compiler unrolls the byte loop
// whole, and the test would only add to it. The collectors are always
// inlined (DLPV_ALWAYS_INLINE, from checks/words.h), so that each is
// specialised for its caller's separators, maximum and length.
#if defined(__GNUC__)
#define DLPV_WORD_TEST_PAYS(text_len) (!__builtin_constant_p(text_len))
#else
#define DLPV_WORD_TEST_PAYS(text_len) true
#endif

// A step of a validator kept out of line (its general path behind a fast one,
// or one form's long check), so that the paths which do not take it need not
// save the registers that it uses.
#if defined(__GNUC__)
#define DLPV_OUT_OF_LINE [[gnu::noinline]]
#else
#define DLPV_OUT_OF_LINE
#endif

namespace dlpv {

// The number spelt by eight digit values, one a byte with the first lowest,
// combined by three multiplications (the digits in pairs, then in fours, then
// all eight): 0 to 99999999.
constexpr std::uint32_t number_of_digit_word(std::uint64_t values) {
  std::uint64_t v = values * 10 + (values >> 8);  // even bytes: d0d1, d2d3, d4d5, d6d7
  constexpr std::uint64_t kPairs = 0x000000ff000000ffULL;
  v = ((v & kPairs) * (100 + (1000000ULL << 32)) + ((v >> 16) & kPairs) * (1 + (10000ULL << 32))) >>
      32;
  return static_cast<std::uint32_t>(v);
}

// True when text[0, 8) are all digits; their values are then in out[0, 8).
// One test of a 64-bit word in place of eight byte tests, for the many
// candidates that open with a run of digits.
inline bool eight_digit_values(const unsigned char* text, std::uint8_t* out) {
  std::uint64_t word;
  std::memcpy(&word, text, 8);
  if (!all_digit_lanes(word)) return false;
  const std::uint64_t values = word - kZeroDigits;  // no byte borrows
  std::memcpy(out, &values, 8);
  return true;
}

// True when text[0, 8) are all digits; value is then the number they spell,
// 0 to 99999999.
inline bool eight_digits_number(const unsigned char* text, std::uint32_t& value) {
  const std::uint64_t word = load_word(text);
  if (!all_digit_lanes(word)) return false;
  value = number_of_digit_word(word - kZeroDigits);
  return true;
}

inline constexpr CharSet kBlankOrHyphen{" -"};

namespace digits_detail {
// The collectors' first step: a text that opens with a run of digits (most
// do) gives them eight at a time, while a whole word fits both the text and
// the `max` places of out. Returns how many it took, a multiple of 8: the
// text's place and out's count both.
DLPV_ALWAYS_INLINE int leading_digit_words(const unsigned char* text, std::int32_t text_len,
                                           std::uint8_t* out, int max) {
  int taken = 0;
  if (DLPV_WORD_TEST_PAYS(text_len)) {
    while (text_len - taken >= 8 && max - taken >= 8 &&
           eight_digit_values(text + taken, out + taken))
      taken += 8;
  }
  return taken;
}

template <bool kDropExtraDigits>
DLPV_ALWAYS_INLINE int collect_digits(const unsigned char* text, std::int32_t text_len,
                                      const CharSet& skip, std::uint8_t* out, int max) {
  if (text == nullptr) return 0;
  int count = leading_digit_words(text, text_len, out, max);
  for (std::int32_t i = count; i < text_len; ++i) {
    const unsigned char c = text[i];
    if (is_digit(c)) {
      if (count < max) {
        out[count++] = static_cast<std::uint8_t>(c - '0');
      } else if (!kDropExtraDigits) {
        return -1;
      }
    } else if (!skip.contains(c)) {
      return -1;
    }
  }
  return count;
}
}  // namespace digits_detail

// Collects the values of the digits of text[0, text_len) into out, skipping
// bytes in `skip`. Returns the number of digits, or -1 when a byte that is
// neither a digit nor skipped occurs, or when there are more than `max` digits
// (out holds at most `max` values). A null text or a length of 0 or less
// collects nothing and returns 0.
DLPV_ALWAYS_INLINE int collect_digits(const unsigned char* text, std::int32_t text_len,
                                      const CharSet& skip, std::uint8_t* out, int max) {
  return digits_detail::collect_digits<false>(text, text_len, skip, out, max);
}

// As collect_digits, but once `max` digits are held any further digit is
// dropped rather than rejected; the bytes after it are still tested.
DLPV_ALWAYS_INLINE int collect_leading_digits(const unsigned char* text, std::int32_t text_len,
                                              const CharSet& skip, std::uint8_t* out, int max) {
  return digits_detail::collect_digits<true>(text, text_len, skip, out, max);
}

// Every byte that is not a digit, for a reading that passes over them all.
inline constexpr CharSet kAnyNonDigit = [] {
  CharSet set;
  for (int c = 0; c < 256; ++c)
    if (!is_digit(static_cast<unsigned char>(c))) set.add(static_cast<unsigned char>(c));
  return set;
}();

// As collect_digits, but any byte that is not a digit is skipped.
DLPV_ALWAYS_INLINE int collect_digits_any_separator(const unsigned char* text,
                                                    std::int32_t text_len, std::uint8_t* out,
                                                    int max) {
  return digits_detail::collect_digits<false>(text, text_len, kAnyNonDigit, out, max);
}

namespace digits_detail {
template <bool kStopAtNul>
DLPV_ALWAYS_INLINE int collect_first_digits(const unsigned char* text, std::int32_t text_len,
                                            std::uint8_t* out, int max) {
  if (text == nullptr) return 0;
  // The digits of the opening run hold no NUL byte.
  int count = leading_digit_words(text, text_len, out, max);
  for (std::int32_t i = count; i < text_len && count < max; ++i) {
    const unsigned char c = text[i];
    if (kStopAtNul && c == 0) break;
    if (is_digit(c)) out[count++] = static_cast<std::uint8_t>(c - '0');
  }
  return count;
}
}  // namespace digits_detail

// Collects the values of the first `max` digits of text[0, text_len) into out,
// skipping every other byte; digits after the max-th are not examined. Returns
// the number of digits stored (0 for a null text or a length of 0 or less).
DLPV_ALWAYS_INLINE int collect_first_digits(const unsigned char* text, std::int32_t text_len,
                                            std::uint8_t* out, int max) {
  return digits_detail::collect_first_digits<false>(text, text_len, out, max);
}

// As collect_first_digits, but a NUL byte ends the text early, for rules that
// read their candidate as a C string.
DLPV_ALWAYS_INLINE int collect_first_digits_before_nul(const unsigned char* text,
                                                       std::int32_t text_len, std::uint8_t* out,
                                                       int max) {
  return digits_detail::collect_first_digits<true>(text, text_len, out, max);
}

// True when text[0, n) are all digits.
inline bool all_digits(const unsigned char* text, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i)
    if (!is_digit(text[i])) return false;
  return true;
}

// As all_digits, eight bytes at a time (the last word overlapping the one
// before it): for a length the caller does not fix.
inline bool all_digits_by_words(const unsigned char* text, std::int32_t n) {
  if (n < 8) return all_digits(text, n);
  for (std::int32_t i = 0; i < n - 8; i += 8)
    if (!all_digit_lanes(load_word(text + i))) return false;
  return all_digit_lanes(load_word(text + n - 8));
}

// The decimal value of n digit values (n at most 9 so that it fits 32 bits).
inline std::uint32_t number_of(const std::uint8_t* digits, int n) {
  std::uint32_t value = 0;
  for (int i = 0; i < n; ++i) value = value * 10 + digits[i];
  return value;
}

// The decimal value of n digit characters (n at most 9).
inline std::uint32_t number_of_chars(const unsigned char* text, int n) {
  std::uint32_t value = 0;
  for (int i = 0; i < n; ++i) value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
  return value;
}

// Word-at-a-time digit arithmetic on words as load_word reads them: lane i is
// byte i, text[i]. The caller loads a word only where all eight bytes lie
// inside its text.

// The number of digits that a word opens with, 0 to 8.
DLPV_ALWAYS_INLINE int leading_digit_count(std::uint64_t word) {
  return std::countr_zero(non_digit_lanes(word)) / 8;
}

// The sum of the lanes of `values` times the weights (lane 0 meets
// weights[0]), where each lane times its weight stays below 2^13 (a digit
// value under any weight up to 255, any byte under a weight up to 32); lanes
// of weight 0 take no part, whatever they hold. The even and the odd lanes
// are spread over 16-bit fields, and one multiplication each gathers their
// weighted sum in the top field: no field of the two products' sum reaches
// 2^16, so none carries into the next.
template <std::array<int, 8> kWeights>
constexpr int lane_weighted_sum(std::uint64_t values) {
  constexpr auto multiplier = [](int first) {
    std::uint64_t m = 0;
    for (int k = 0; k < 4; ++k)
      m |= static_cast<std::uint64_t>(kWeights[static_cast<std::size_t>(first + 2 * k)])
           << (16 * (3 - k));
    return m;
  };
  constexpr auto weighed = [](int first) {
    std::uint64_t mask = 0;
    for (int k = 0; k < 4; ++k)
      if (kWeights[static_cast<std::size_t>(first + 2 * k)] != 0) mask |= 0xffULL << (16 * k);
    return mask;
  };
  static_assert(std::ranges::all_of(kWeights, [](int w) { return w >= 0 && w <= 255; }));
  constexpr std::uint64_t kEvenMask = weighed(0);
  constexpr std::uint64_t kOddMask = weighed(1);
  std::uint64_t gathered = 0;
  if constexpr (kEvenMask != 0) gathered += (values & kEvenMask) * multiplier(0);
  if constexpr (kOddMask != 0) gathered += ((values >> 8) & kOddMask) * multiplier(1);
  return static_cast<int>(gathered >> 48);
}

// As lane_weighted_sum, for lanes that hold digit values (0 to 9) under
// weights that sum to at most 28: every partial sum (at most 9 * 28 = 252)
// fits a byte field, so one multiplication gathers the sum in the top byte.
template <std::array<int, 8> kWeights>
constexpr int small_lane_weighted_sum(std::uint64_t values) {
  static_assert(std::ranges::all_of(kWeights, [](int w) { return w >= 0; }));
  static_assert(9 * (kWeights[0] + kWeights[1] + kWeights[2] + kWeights[3] + kWeights[4] +
                     kWeights[5] + kWeights[6] + kWeights[7]) <=
                255);
  constexpr std::uint64_t kMask = [] {
    std::uint64_t mask = 0;
    for (int l = 0; l < 8; ++l)
      if (kWeights[static_cast<std::size_t>(l)] != 0) mask |= 0xffULL << (8 * l);
    return mask;
  }();
  constexpr std::uint64_t kMultiplier = [] {
    std::uint64_t m = 0;
    for (int l = 0; l < 8; ++l)
      m |= static_cast<std::uint64_t>(kWeights[static_cast<std::size_t>(l)]) << (8 * (7 - l));
    return m;
  }();
  return static_cast<int>(((values & kMask) * kMultiplier) >> 56);
}

// The weights of the eight lanes of a word loaded from text + offset, where
// character i of the text meets weights[i]: the lanes of characters before
// `first` (which another word holds) or past the weights weigh 0.
// Every lane is written, zeros included: g++ 12 names a template argument
// whose leading lanes were left value-initialised as if those lanes were
// missing, so {0, 0, 4, 3, 2} and {0, 0, 0, 0, 4, 3, 2} became one
// specialisation of lane_weighted_sum and a build that did not inline it
// (-O0) weighed one number with the other's weights.
template <std::size_t N>
constexpr std::array<int, 8> lane_weights(const std::array<int, N>& weights, int offset,
                                          int first = 0) {
  std::array<int, 8> lanes{};
  for (int l = 0; l < 8; ++l) {
    const int i = offset + l;
    lanes[static_cast<std::size_t>(l)] =
        i >= first && i < static_cast<int>(N) ? weights[static_cast<std::size_t>(i)] : 0;
  }
  return lanes;
}

// The weighted sum of up to sixteen digit values in two words, digits 0 to 7
// in the lanes of `first` and digits 8 on in those of `second`, digit i
// meeting weights[i].
template <auto kWeights>
constexpr int two_word_weighted_sum(std::uint64_t first, std::uint64_t second) {
  return lane_weighted_sum<lane_weights(kWeights, 0)>(first) +
         lane_weighted_sum<lane_weights(kWeights, 8)>(second);
}

// The layout of a text of n digits and nothing else, 9 to 16.
template <int N>
inline constexpr std::string_view kAllDigits = std::string_view("DDDDDDDDDDDDDDDD", N);

// A text laid out as kLayout (9 to 16 characters, 'D' for a digit) read as
// the digit values of two overlapping words: head holds text[0, 8) and tail
// the last eight characters. Any other character of the layout is a
// separator that the rule passes over: whatever byte stands there, its lane
// holds 0.
template <const std::string_view& kLayout>
struct DigitWords {
  static constexpr int kLength = static_cast<int>(kLayout.size());
  static_assert(kLength > 8 && kLength <= 16);
  // Where the tail word starts in the text.
  static constexpr int kTailStart = kLength - 8;

  std::uint64_t head = 0;
  std::uint64_t tail = 0;

  // Reads text[0, kLength); false where a digit's place holds none.
  DLPV_ALWAYS_INLINE bool load(const unsigned char* text) {
    constexpr std::uint64_t kHeadSeparators = ~layout_lanes(kLayout, "D", 0);
    constexpr std::uint64_t kTailSeparators = ~layout_lanes(kLayout, "D", kTailStart);
    const std::uint64_t head_word = zero_lanes(load_word(text), kHeadSeparators);
    const std::uint64_t tail_word = zero_lanes(load_word(text + kTailStart), kTailSeparators);
    if (!all_digit_lanes(head_word) || !all_digit_lanes(tail_word)) return false;
    head = digit_values(head_word);
    tail = digit_values(tail_word);
    return true;
  }

  // The digit value of character i.
  constexpr int value(int i) const {
    return i < 8 ? byte_of(head, i) : byte_of(tail, i - kTailStart);
  }

  // The two-digit number of characters i and i + 1 (of sixteen, characters
  // 7 and 8 stand in two words).
  constexpr int pair(int i) const {
    if (i + 1 < 8) return lane_pair(head, i);
    if (i >= kTailStart) return lane_pair(tail, i - kTailStart);
    return 10 * value(i) + value(i + 1);
  }
};

// As lane_weighted_sum, for lanes that hold digit values: by the one
// multiplication of small_lane_weighted_sum where the weights allow it.
template <std::array<int, 8> kLaneWeights>
constexpr int digit_lane_weighted_sum(std::uint64_t values) {
  constexpr int kWeightSum = [] {
    int sum = 0;
    for (int w : kLaneWeights) sum += w;
    return sum;
  }();
  if constexpr (9 * kWeightSum <= 255 &&
                std::ranges::all_of(kLaneWeights, [](int w) { return w >= 0; }))
    return small_lane_weighted_sum<kLaneWeights>(values);
  else
    return lane_weighted_sum<kLaneWeights>(values);
}

// The weighted sum of the digits of d, character i meeting weights[i] (the
// characters past the weights meeting 0).
template <auto kWeights, const std::string_view& kLayout>
constexpr int weighted_sum_of(const DigitWords<kLayout>& d) {
  constexpr int kTailStart = DigitWords<kLayout>::kTailStart;
  return digit_lane_weighted_sum<lane_weights(kWeights, 0)>(d.head) +
         digit_lane_weighted_sum<lane_weights(kWeights, kTailStart, 8)>(d.tail);
}

}  // namespace dlpv
