// Word-at-a-time reading of candidate text: eight (or four) bytes loaded as
// one integer, each byte a lane judged on its own. Lane i is text[i] on every
// machine: the loads put the first byte lowest. A caller loads a word only
// where all its bytes lie inside its text.
//
// Lane masks and weights are never written as hex: they come at compile time
// from a layout string in which each character stands for the character of
// the candidate at that place, 'D' for a digit and anything else for itself
// ("DDD.DDD.DDD-DD"). layout_lanes(layout, "D", 8) is the mask of the digit
// lanes of the word loaded from text + 8.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// A step that must be inlined into each of its callers, so that it is
// specialised for their constants and no call is left on a hot path (a call
// on any path, even a rare one, makes every candidate pay for saving
// registers).
#if defined(__GNUC__)
#define DLPV_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define DLPV_ALWAYS_INLINE inline
#endif

namespace dlpv {

// A byte value times kEveryByte: that value in every lane.
inline constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
// The high bit of every lane: where the lane tests below give their answers.
inline constexpr std::uint64_t kHighBitOfEachByte = 0x80 * kEveryByte;
// '0' in every lane: a word of digits less kZeroDigits holds their values.
inline constexpr std::uint64_t kZeroDigits = '0' * kEveryByte;

// The bytes of a word in the opposite order.
constexpr std::uint64_t byte_reversed(std::uint64_t word) {
  std::uint64_t reversed = 0;
  for (int i = 0; i < 8; ++i) reversed = reversed << 8 | ((word >> (8 * i)) & 0xff);
  return reversed;
}

// text[0, 8) as one word, text[0] in lane 0.
inline std::uint64_t load_word(const unsigned char* text) {
  std::uint64_t word;
  std::memcpy(&word, text, 8);
  if constexpr (std::endian::native == std::endian::big) word = byte_reversed(word);
  return word;
}

// text[0, 4) in lanes 0 to 3 of a word, lanes 4 to 7 zero.
inline std::uint64_t load_word4(const unsigned char* text) {
  std::uint32_t half;
  std::memcpy(&half, text, 4);
  if constexpr (std::endian::native == std::endian::big)
    half = static_cast<std::uint32_t>(byte_reversed(half) >> 32);
  return half;
}

// Stores a word as load_word reads it: lane i to out[i].
inline void store_word(unsigned char* out, std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) word = byte_reversed(word);
  std::memcpy(out, &word, 8);
}

// Lane i of a word.
constexpr int byte_of(std::uint64_t word, int i) {
  return static_cast<int>((word >> (8 * i)) & 0xff);
}

// Lanes 0 to n - 1 (0 <= n <= 8).
constexpr std::uint64_t first_lanes(int n) { return n >= 8 ? ~0ULL : (1ULL << (8 * n)) - 1; }

// The digit values of the lanes that hold digits (other lanes hold other
// values, none of them below 10 but where the byte itself was).
constexpr std::uint64_t digit_values(std::uint64_t word) { return word ^ kZeroDigits; }

// The one non-digit test: the high bit of every lane that holds no digit,
// exactly (no lane's answer depends on another's). Flipping '0' out turns a
// digit into 0 to 9; adding 0x76 to the low seven bits, which cannot carry out
// of the lane, reaches the high bit from 10 on, and a byte of 0x80 or more has
// it already.
constexpr std::uint64_t non_digit_lanes(std::uint64_t word) {
  const std::uint64_t values = digit_values(word);
  return (values | ((values & ~kHighBitOfEachByte) + 0x76 * kEveryByte)) & kHighBitOfEachByte;
}

// Whether every lane that `lanes` selects holds a digit.
constexpr bool all_digit_lanes(std::uint64_t word, std::uint64_t lanes = ~0ULL) {
  return (non_digit_lanes(word) & lanes) == 0;
}

// The word with the lanes that `lanes` selects read as '0', for a separator
// that the rule passes over: the other lanes are judged alone and the
// separator's lane holds the value 0.
constexpr std::uint64_t zero_lanes(std::uint64_t word, std::uint64_t lanes) {
  return (word & ~lanes) | (kZeroDigits & lanes);
}

// Bit i set for each lane i whose high bit is set, for a word with no other
// bit set (as non_digit_lanes gives): one multiplication gathers the high
// bits in the top lane, no two partial products meeting.
constexpr unsigned marked_bytes(std::uint64_t marks) {
  return static_cast<unsigned>(marks * 0x0002040810204081ULL >> 56);
}

// The sum of the lanes of a word whose lanes add up to less than 256.
constexpr int lane_sum(std::uint64_t lanes) { return static_cast<int>((lanes * kEveryByte) >> 56); }

// The two-digit number in lanes i and i + 1 of digit values, where lanes 0 to
// i + 1 hold digit values: all the pairs come from one multiplication, in
// which no lane below i + 2 carries into the next.
constexpr int lane_pair(std::uint64_t values, int i) {
  return byte_of(values * 10 + (values >> 8), i);
}

// The lanes of the word loaded from text + offset whose layout characters are
// among `chars`: 0xff in each such lane. Places past the layout match
// nothing.
constexpr std::uint64_t layout_lanes(std::string_view layout, std::string_view chars,
                                     int offset = 0) {
  std::uint64_t lanes = 0;
  for (int l = 0; l < 8; ++l) {
    const int i = offset + l;
    if (i >= 0 && i < static_cast<int>(layout.size()) &&
        chars.find(layout[static_cast<std::size_t>(i)]) != std::string_view::npos)
      lanes |= std::uint64_t{0xff} << (8 * l);
  }
  return lanes;
}

// The high bits of layout_lanes, as non_digit_lanes marks them.
constexpr std::uint64_t layout_marks(std::string_view layout, std::string_view chars,
                                     int offset = 0) {
  return layout_lanes(layout, chars, offset) & kHighBitOfEachByte;
}

// The weight of each character of a layout of N characters: the k-th 'D'
// meets digit_weights[k], every other character 0. A layout whose digits and
// weights differ in number is no constant.
template <std::size_t N, std::size_t M>
constexpr std::array<int, N> layout_weights(std::string_view layout,
                                            const std::array<int, M>& digit_weights) {
  if (layout.size() != N) throw "layout_weights: the layout is not N characters long";
  std::array<int, N> weights{};
  std::size_t k = 0;
  for (std::size_t i = 0; i < N; ++i) {
    if (layout[i] != 'D') continue;
    if (k == M) throw "layout_weights: more digits than weights";
    weights[i] = digit_weights[k++];
  }
  if (k != M) throw "layout_weights: fewer digits than weights";
  return weights;
}

// The lanes of the word loaded from text + offset that Luhn doubles: the 'D's
// of the layout with an odd number of 'D's after them (the last 'D' is the
// check digit).
constexpr std::uint64_t luhn_doubled_lanes(std::string_view layout, int offset = 0) {
  std::uint64_t lanes = 0;
  int after = 0;
  for (int i = static_cast<int>(layout.size()) - 1; i >= 0; --i) {
    if (layout[static_cast<std::size_t>(i)] != 'D') continue;
    if (after % 2 == 1 && i >= offset && i < offset + 8)
      lanes |= std::uint64_t{0xff} << (8 * (i - offset));
    ++after;
  }
  return lanes;
}

}  // namespace dlpv
