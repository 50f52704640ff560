// What the validation entry may do to the caller's buffer. Only two codes
// write: 123 turns CR and LF bytes into NUL up to the first NUL of the
// candidate, and 125 may upper-case its first two characters. Shared by the
// tests and the fuzzers, so it uses nothing but the standard library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dlpv::testing {

// The index of the first byte of `after` that the entry may not have left in
// place of `before` (both n bytes long), or -1 when every byte is allowed.
inline std::ptrdiff_t first_forbidden_write(std::uint32_t code, const unsigned char* before,
                                            const unsigned char* after, std::size_t n) {
  bool past_nul = false;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char was = before[i];
    const unsigned char now = after[i];
    if (code == 123 && !past_nul && (was == '\r' || was == '\n') && now == 0) continue;
    if (code == 125 && i < 2 && was >= 'a' && was <= 'z' && now == was - 'a' + 'A') continue;
    if (was == 0) past_nul = true;
    if (now != was) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

}  // namespace dlpv::testing
