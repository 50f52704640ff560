// Remainder modulo 97 of a long decimal number (ISO 7064 MOD 97-10, as used by
// IBAN), folded digit by digit so that no intermediate value exceeds 32 bits.
#pragma once

#include <cstdint>

namespace dlpv {

// Continues a running remainder with one more decimal digit.
constexpr std::uint32_t mod97_step(std::uint32_t remainder, std::uint32_t digit) {
  return (remainder * 10 + digit) % 97;
}

// Remainder modulo 97 of the number whose n decimal digit values are given.
inline std::uint32_t mod97(const std::uint8_t* digits, int n) {
  std::uint32_t r = 0;
  for (int i = 0; i < n; ++i) r = mod97_step(r, digits[i]);
  return r;
}

}  // namespace dlpv
