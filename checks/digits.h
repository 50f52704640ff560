// Digit collection: the common first step of a validator that allows
// separators between the digits of its number.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "checks/ascii.h"

// Whether a text opening with eight digits is worth testing as one word:
// where the caller's length is a constant the compiler unrolls the byte loop
// whole, and the test would only add to it. The collectors are always
// inlined, so that each is specialised for its caller's separators, maximum
// and length.
#if defined(__GNUC__)
#define DLPV_WORD_TEST_PAYS(text_len) (!__builtin_constant_p(text_len))
#define DLPV_COLLECTOR [[gnu::always_inline]] inline
#else
#define DLPV_WORD_TEST_PAYS(text_len) true
#define DLPV_COLLECTOR inline
#endif

namespace dlpv {

// The bytes of a word in the opposite order.
constexpr std::uint64_t byte_reversed(std::uint64_t word) {
  std::uint64_t reversed = 0;
  for (int i = 0; i < 8; ++i) reversed = reversed << 8 | ((word >> (8 * i)) & 0xff);
  return reversed;
}

// True when text[0, 8) are all digits; their values are then in out[0, 8).
// One test of a 64-bit word in place of eight byte tests, for the many
// candidates that open with a run of digits. A byte is a digit when its high
// nibble is 3 and adding 6 leaves it 3 ('0' to '9' are 0x30 to 0x39); once
// every high nibble is 3 no addition carries into the next byte, so each byte
// is judged on its own, in either byte order.
inline bool eight_digit_values(const unsigned char* text, std::uint8_t* out) {
  std::uint64_t word;
  std::memcpy(&word, text, 8);
  constexpr std::uint64_t kHighNibbles = 0xf0f0f0f0f0f0f0f0ULL;
  const std::uint64_t high = word & kHighNibbles;
  const std::uint64_t high_plus_6 = (word + 0x0606060606060606ULL) & kHighNibbles;
  if ((high | (high_plus_6 >> 4)) != 0x3333333333333333ULL) return false;
  const std::uint64_t values = word - 0x3030303030303030ULL;  // no byte borrows
  std::memcpy(out, &values, 8);
  return true;
}

// True when text[0, 8) are all digits; value is then the number they spell,
// 0 to 99999999, combined from the word by three multiplications (the digits
// in pairs, then in fours, then all eight).
inline bool eight_digits_number(const unsigned char* text, std::uint32_t& value) {
  std::uint64_t word;
  std::memcpy(&word, text, 8);
  if constexpr (std::endian::native == std::endian::big) word = byte_reversed(word);
  constexpr std::uint64_t kHighNibbles = 0xf0f0f0f0f0f0f0f0ULL;
  const std::uint64_t high = word & kHighNibbles;
  const std::uint64_t high_plus_6 = (word + 0x0606060606060606ULL) & kHighNibbles;
  if ((high | (high_plus_6 >> 4)) != 0x3333333333333333ULL) return false;
  // The first character in the lowest byte: each step joins neighbours.
  std::uint64_t v = word - 0x3030303030303030ULL;
  v = v * 10 + (v >> 8);  // even bytes: d0d1, d2d3, d4d5, d6d7
  constexpr std::uint64_t kPairs = 0x000000ff000000ffULL;
  v = ((v & kPairs) * (100 + (1000000ULL << 32)) + ((v >> 16) & kPairs) * (1 + (10000ULL << 32))) >>
      32;
  value = static_cast<std::uint32_t>(v);
  return true;
}

// True when text[0, 4) are all digits, tested as one word as above; value is
// then the number they spell, 0 to 9999.
inline bool four_digits_number(const unsigned char* text, std::uint32_t& value) {
  std::uint32_t word;
  std::memcpy(&word, text, 4);
  constexpr std::uint32_t kHighNibbles = 0xf0f0f0f0U;
  const std::uint32_t high = word & kHighNibbles;
  const std::uint32_t high_plus_6 = (word + 0x06060606U) & kHighNibbles;
  if ((high | (high_plus_6 >> 4)) != 0x33333333U) return false;
  value = static_cast<std::uint32_t>((text[0] - '0') * 1000 + (text[1] - '0') * 100 +
                                     (text[2] - '0') * 10 + (text[3] - '0'));
  return true;
}

inline constexpr CharSet kNoSeparators{};
inline constexpr CharSet kBlank{" "};
inline constexpr CharSet kBlankOrHyphen{" -"};

namespace digits_detail {
template <bool kDropExtraDigits>
DLPV_COLLECTOR int collect_digits(const unsigned char* text, std::int32_t text_len,
                                  const CharSet& skip, std::uint8_t* out, int max) {
  if (text == nullptr) return 0;
  int count = 0;
  std::int32_t i = 0;
  // A text that opens with a run of digits (most do) gives them eight at a
  // time.
  if (DLPV_WORD_TEST_PAYS(text_len)) {
    while (text_len - i >= 8 && max - count >= 8 && eight_digit_values(text + i, out + count)) {
      i += 8;
      count += 8;
    }
  }
  for (; i < text_len; ++i) {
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
DLPV_COLLECTOR int collect_digits(const unsigned char* text, std::int32_t text_len,
                                  const CharSet& skip, std::uint8_t* out, int max) {
  return digits_detail::collect_digits<false>(text, text_len, skip, out, max);
}

// As collect_digits, but once `max` digits are held any further digit is
// dropped rather than rejected; the bytes after it are still tested.
DLPV_COLLECTOR int collect_leading_digits(const unsigned char* text, std::int32_t text_len,
                                          const CharSet& skip, std::uint8_t* out, int max) {
  return digits_detail::collect_digits<true>(text, text_len, skip, out, max);
}

// As collect_digits, but any byte that is not a digit is skipped.
DLPV_COLLECTOR int collect_digits_any_separator(const unsigned char* text, std::int32_t text_len,
                                                std::uint8_t* out, int max) {
  if (text == nullptr) return 0;
  int count = 0;
  std::int32_t i = 0;
  // A text that opens with a run of digits (most do, written without
  // separators) gives them eight at a time.
  if (DLPV_WORD_TEST_PAYS(text_len)) {
    while (text_len - i >= 8 && max - count >= 8 && eight_digit_values(text + i, out + count)) {
      i += 8;
      count += 8;
    }
  }
  for (; i < text_len; ++i) {
    const unsigned char c = text[i];
    if (!is_digit(c)) continue;
    if (count == max) return -1;
    out[count++] = static_cast<std::uint8_t>(c - '0');
  }
  return count;
}

namespace digits_detail {
template <bool kStopAtNul>
DLPV_COLLECTOR int collect_first_digits(const unsigned char* text, std::int32_t text_len,
                                        std::uint8_t* out, int max) {
  if (text == nullptr) return 0;
  int count = 0;
  std::int32_t i = 0;
  // A run of digits, eight at a time: they hold no NUL byte.
  if (DLPV_WORD_TEST_PAYS(text_len)) {
    while (text_len - i >= 8 && max - count >= 8 && eight_digit_values(text + i, out + count)) {
      i += 8;
      count += 8;
    }
  }
  for (; i < text_len && count < max; ++i) {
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
DLPV_COLLECTOR int collect_first_digits(const unsigned char* text, std::int32_t text_len,
                                        std::uint8_t* out, int max) {
  return digits_detail::collect_first_digits<false>(text, text_len, out, max);
}

// As collect_first_digits, but a NUL byte ends the text early, for rules that
// read their candidate as a C string.
DLPV_COLLECTOR int collect_first_digits_before_nul(const unsigned char* text, std::int32_t text_len,
                                                   std::uint8_t* out, int max) {
  return digits_detail::collect_first_digits<true>(text, text_len, out, max);
}

// True when text[0, n) are all digits.
inline bool all_digits(const unsigned char* text, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i)
    if (!is_digit(text[i])) return false;
  return true;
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

// The number of digits in text[0, text_len), wherever they stand (0 for a null
// text or a length of 0 or less).
inline std::int32_t count_digits(const unsigned char* text, std::int32_t text_len) {
  if (text == nullptr) return 0;
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < text_len; ++i) count += is_digit(text[i]) ? 1 : 0;
  return count;
}

// The length of the run of digits that text[0, text_len) begins with, counted
// no further than `cap`: a rule that only needs to know whether the run lies
// within a few digits need not read a long run to its end.
inline int digit_run_length(const unsigned char* text, std::int32_t text_len, int cap) {
  int run = 0;
  while (run < cap && run < text_len && is_digit(text[run])) ++run;
  return run;
}

// The eight bytes of text[0, 8) as one word, the first in the lowest byte
// whatever the machine's byte order, for the word-at-a-time steps below.
inline std::uint64_t load_word(const unsigned char* text) {
  std::uint64_t word;
  std::memcpy(&word, text, 8);
  if constexpr (std::endian::native == std::endian::big) word = byte_reversed(word);
  return word;
}

// The four bytes of text[0, 4) in the low half of a word, the first lowest.
inline std::uint64_t load_word4(const unsigned char* text) {
  std::uint32_t word;
  std::memcpy(&word, text, 4);
  if constexpr (std::endian::native == std::endian::big)
    word = static_cast<std::uint32_t>(byte_reversed(word) >> 32);
  return word;
}

// True when the eight bytes of `chars` are all digits; `values` then holds
// their digit values, byte for byte. A byte less '0' has its high bit set from
// 0xb0 up and below '0' (it wraps); a byte plus 0x46 from ':' to 0xb9: between
// them every byte but a digit. The lowest byte that is no digit is always
// caught, as the bytes below it are digits, which neither borrow from it nor
// carry into it; what happens above it does not matter.
constexpr bool digit_word_values(std::uint64_t chars, std::uint64_t& values) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  values = chars - 0x3030303030303030ULL;
  return ((values | (chars + 0x4646464646464646ULL)) & kHighBits) == 0;
}

// n digit values (n at most 8) as one word, the first in the lowest byte and
// zeros above the last.
inline std::uint64_t digit_word(const std::uint8_t* digits, int n) {
  std::uint64_t word = 0;
  std::memcpy(&word, digits, static_cast<std::size_t>(n));
  if constexpr (std::endian::native == std::endian::big) word = byte_reversed(word);
  return word;
}

// The eight bytes of a word of digit values into out[0, 8), the lowest first:
// the inverse of digit_word.
inline void store_digit_word(std::uint64_t word, std::uint8_t* out) {
  if constexpr (std::endian::native == std::endian::big) word = byte_reversed(word);
  std::memcpy(out, &word, 8);
}

// The two-digit numbers of a word of digit values: byte i becomes
// 10 * digit i + digit i+1 (at most 99, so no byte carries), which the even
// bytes hold for the pairs 0-1, 2-3, 4-5 and 6-7.
constexpr std::uint64_t digit_pairs(std::uint64_t values) { return values * 10 + (values >> 8); }

// Byte i of a word.
constexpr int byte_at(std::uint64_t word, int i) {
  return static_cast<int>((word >> (8 * i)) & 0xff);
}

// The sum of the bytes of a word whose bytes add up to at most 255: one
// multiplication gathers them into the top byte.
constexpr int byte_sum(std::uint64_t word) {
  return static_cast<int>((word * 0x0101010101010101ULL) >> 56);
}

}  // namespace dlpv
