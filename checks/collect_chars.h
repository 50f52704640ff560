// Character collection for validators that drop separators but keep the
// characters themselves: letters mixed with digits, or bytes that a later step
// judges (a date window, a number read by the standard conversion).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "checks/ascii.h"
#include "checks/digits.h"
#include "checks/verdict.h"

namespace dlpv {

inline constexpr CharSet kDigitChars{"0123456789"};
inline constexpr CharSet kAlnumChars{
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"};

// Copies, in order, the bytes of text[0, text_len) that are in `keep` into
// out. Returns their number, or -1 as soon as there are more than `max` (out
// holds at most `max` bytes). A null text or a length of 0 or less collects
// nothing and returns 0.
inline int collect_chars_in(const unsigned char* text, std::int32_t text_len, const CharSet& keep,
                            unsigned char* out, int max) {
  if (text == nullptr) return 0;
  int count = 0;
  for (std::int32_t i = 0; i < text_len; ++i) {
    if (!keep.contains(text[i])) continue;
    if (count == max) return -1;
    out[count++] = text[i];
  }
  return count;
}

// Where the bytes that a plain reading judges stand in the text, for its
// verdict: the place of the k-th byte (from 0) that is in `keep`, or -1 when
// there are fewer.
inline std::int32_t place_of(const unsigned char* text, std::int32_t text_len, const CharSet& keep,
                             int k) {
  if (text == nullptr) return -1;
  for (std::int32_t i = 0; i < text_len; ++i)
    if (keep.contains(text[i]) && k-- == 0) return i;
  return -1;
}

// The place of the last byte that is in `keep`, or -1 when there is none.
inline std::int32_t last_place_of(const unsigned char* text, std::int32_t text_len,
                                  const CharSet& keep) {
  if (text == nullptr) return -1;
  for (std::int32_t i = text_len - 1; i >= 0; --i)
    if (keep.contains(text[i])) return i;
  return -1;
}

// The place of the first byte that is not in `allowed`, or -1 when there is
// none.
inline std::int32_t first_place_outside(const unsigned char* text, std::int32_t text_len,
                                        const CharSet& allowed) {
  if (text == nullptr) return -1;
  for (std::int32_t i = 0; i < text_len; ++i)
    if (!allowed.contains(text[i])) return i;
  return -1;
}

// The first fault of a text that should be digits and nothing else,
// `shortest` to `longest` of them: its length (`length` says what it should
// be) where it is no text of such a length, else its first non-digit;
// kAccepted for such digits.
inline Verdict digits_only_verdict(const unsigned char* text, std::int32_t text_len,
                                   std::int32_t shortest, std::int32_t longest,
                                   const char* length) {
  if (text == nullptr || text_len < shortest || text_len > longest)
    return length_fault(length, text_len);
  if (const std::int32_t at = first_place_outside(text, text_len, kDigitChars); at >= 0)
    return format_fault(at, "a digit");
  return kAccepted;
}

// As above, for exactly n digits.
inline Verdict digits_only_verdict(const unsigned char* text, std::int32_t text_len, std::int32_t n,
                                   const char* length) {
  return digits_only_verdict(text, text_len, n, n, length);
}

// Copies the bytes of text[0, text_len) that are not in `skip`, the first
// `max` of them, into kept, and their places into place. Returns how many
// there are in all, which may be more than max.
inline int collect_placed_chars(const unsigned char* text, std::int32_t text_len,
                                const CharSet& skip, unsigned char* kept, std::int32_t* place,
                                int max) {
  int count = 0;
  for (std::int32_t i = 0; i < text_len; ++i) {
    if (skip.contains(text[i])) continue;
    if (count < max) {
      kept[count] = text[i];
      place[count] = i;
    }
    ++count;
  }
  return count;
}

// How many bytes of the text are in `keep` (0 for a null text or a length of
// 0 or less).
inline std::int32_t count_of(const unsigned char* text, std::int32_t text_len,
                             const CharSet& keep) {
  if (text == nullptr) return 0;
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < text_len; ++i) count += keep.contains(text[i]) ? 1 : 0;
  return count;
}

namespace collect_detail {
// The mask of bytes k to 7 of a word, by k + 8 for k from -8 to 16: all of
// them for k of 0 or less, none for 8 or more.
inline constexpr std::array<std::uint64_t, 25> kBytesFrom = [] {
  std::array<std::uint64_t, 25> masks{};
  for (int k = -8; k <= 16; ++k)
    masks[static_cast<std::size_t>(k + 8)] = k <= 0   ? ~std::uint64_t{0}
                                             : k >= 8 ? 0
                                                      : ~std::uint64_t{0} << (8 * k);
  return masks;
}();
}  // namespace collect_detail

// The word of text[at, at + 8) once the byte at index `drop` is taken out of
// the text and the bytes after it close up (the first byte lowest): each byte
// comes from the word at `at` or the one after it. text[at, at + 9) must lie
// inside the text, and drop - at must lie in -8..16.
inline std::uint64_t word_without(const unsigned char* text, int at, int drop) {
  const std::uint64_t here = load_word(text + at);
  const std::uint64_t next = load_word(text + at + 1);
  return here ^
         ((here ^ next) & collect_detail::kBytesFrom[static_cast<std::size_t>(drop - at + 8)]);
}

// As word_without, for the two bytes at first < second: text[at, at + 10)
// must lie inside the text, and first - at and second - at - 1 in -8..16.
inline std::uint64_t word_without_two(const unsigned char* text, int at, int first, int second) {
  const std::uint64_t here = load_word(text + at);
  const std::uint64_t next = load_word(text + at + 1);
  const std::uint64_t after = load_word(text + at + 2);
  using collect_detail::kBytesFrom;
  return here ^ ((here ^ next) & kBytesFrom[static_cast<std::size_t>(first - at + 8)]) ^
         ((next ^ after) & kBytesFrom[static_cast<std::size_t>(second - 1 - at + 8)]);
}

}  // namespace dlpv
