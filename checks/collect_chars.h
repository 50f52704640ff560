// Character collection for validators that drop separators but keep the
// characters themselves: letters mixed with digits, or bytes that a later step
// judges (a date window, a number read by the standard conversion).
#pragma once

#include <cstdint>

#include "checks/ascii.h"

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

// As collect_chars_in, but keeps the bytes that are not in `skip`.
inline int collect_chars_except(const unsigned char* text, std::int32_t text_len,
                                const CharSet& skip, unsigned char* out, int max) {
  if (text == nullptr) return 0;
  int count = 0;
  for (std::int32_t i = 0; i < text_len; ++i) {
    if (skip.contains(text[i])) continue;
    if (count == max) return -1;
    out[count++] = text[i];
  }
  return count;
}

}  // namespace dlpv
