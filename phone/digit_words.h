// Candidate bytes eight at a time, for the telephone checks: a word of the
// text's bytes read in memory order (the first byte lowest, whatever the
// machine's byte order), which digits it holds, and how many. Every load
// stays inside the text; bytes past its end read as 0, which is no digit.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "checks/ascii.h"
#include "checks/digits.h"
#include "interface/validators.h"

namespace dlpv::phone_words {

// text[at, len) as a word for fewer than eight bytes from `at` on. A short
// text is read by loads that overlap (their bytes agree where they do).
DLPV_ALWAYS_INLINE std::uint64_t last_bytes_from(Text text, std::int32_t len, std::int32_t at) {
  const auto shift = [](std::int32_t bytes) { return static_cast<unsigned>(8 * bytes); };
  if (len >= 8) return load_word(text + len - 8) >> shift(8 - (len - at));
  std::uint64_t whole;
  if (len >= 4) {
    whole = load_word4(text) | load_word4(text + len - 4) << shift(len - 4);
  } else {
    whole = text[0] | std::uint64_t{text[len / 2]} << shift(len / 2) |
            std::uint64_t{text[len - 1]} << shift(len - 1);
  }
  return whole >> shift(at);
}

// text[at, at + 8) as a word, bytes from len on read as 0. 0 <= at < len.
DLPV_ALWAYS_INLINE std::uint64_t eight_bytes_at(Text text, std::int32_t len, std::int32_t at) {
  return len - at >= 8 ? load_word(text + at) : last_bytes_from(text, len, at);
}

// The high bits of the bytes of a word that lie before byte n (n >= 0).
DLPV_ALWAYS_INLINE std::uint64_t high_bits_before(std::int32_t n) {
  return n >= 8 ? kHighBitOfEachByte : kHighBitOfEachByte & ((std::uint64_t{1} << (8 * n)) - 1);
}

// The number of digits in text[0, len), wherever they stand (0 for a length
// of 0 or less).
DLPV_ALWAYS_INLINE std::int32_t count_digits_by_words(Text text, std::int32_t len) {
  std::int32_t count = 0;
  // Counted down by what is left, which cannot overflow as a place near the
  // greatest length could.
  for (std::int32_t left = len; left > 0; left -= 8)
    count += lane_sum(
        (non_digit_lanes(eight_bytes_at(text, len, len - left)) ^ kHighBitOfEachByte) >> 7);
  return count;
}

// The digits of text[0, len), wherever they stand: how many there are, and
// the values of the first `max` (1 to 7) of them, one to a byte with the
// first lowest; the bytes past the last of those are 0xff, which no digit's
// value equals. Each run of digits is read as one word, and the byte after a
// run, no digit, is passed over with it.
struct DigitCount {
  std::int32_t count;
  std::uint64_t first_values;
};

DLPV_ALWAYS_INLINE DigitCount count_digits_keeping_first(Text text, std::int32_t len, int max) {
  std::uint64_t values = 0;
  std::int32_t count = 0;
  for (std::int32_t at = 0; at < len;) {
    const std::uint64_t word = eight_bytes_at(text, len, at);
    const int run = leading_digit_count(word);
    if (count < max) {
      const int taken = run < max - count ? run : max - count;
      values |= (digit_values(word) & first_lanes(taken)) << (8 * count);
    }
    count += run;
    if (run >= len - at) break;  // the run ends the text
    at += run < 8 ? run + 1 : 8;
  }
  const int kept = count < max ? count : max;
  return {count, values | ~std::uint64_t{0} << (8 * kept)};
}

// Calls visit(i, text[i]) for every i in [from, len) where text[i] is no
// digit, in order, until visit returns true. Digits, most of a telephone
// number, are passed over eight at a time.
template <typename Visit>
DLPV_ALWAYS_INLINE void for_each_non_digit(Text text, std::int32_t len, std::int32_t from,
                                           Visit visit) {
  for (std::int32_t left = len - from; left > 0; left -= 8) {
    const std::int32_t at = len - left;
    const std::uint64_t word = eight_bytes_at(text, len, at);
    std::uint64_t others = non_digit_lanes(word) & high_bits_before(len - at);
    for (; others != 0; others &= others - 1) {
      const int byte = std::countr_zero(others) / 8;
      if (visit(at + byte, static_cast<unsigned char>(word >> (8 * byte)))) return;
    }
  }
}

}  // namespace dlpv::phone_words
