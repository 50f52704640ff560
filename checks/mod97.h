// Remainder modulo 97 of a long decimal number (ISO 7064 MOD 97-10, as used by
// IBAN), folded digit by digit so that no intermediate value exceeds 32 bits;
// and the same remainder for a string of letters and digits read as IBAN
// reads them.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "checks/ascii.h"
#include "checks/digits.h"

namespace dlpv {

// The most letters and digits mod97_alnum takes: 64, at most 128 decimal
// digits, as many as its table of powers covers.
inline constexpr int kMod97AlnumMax = 64;

// 10^k mod 97 for k = 0..127.
inline constexpr std::array<std::uint8_t, 2 * kMod97AlnumMax> kPow10Mod97 = [] {
  std::array<std::uint8_t, 2 * kMod97AlnumMax> powers{};
  std::uint32_t p = 1;
  for (std::uint8_t& power : powers) {
    power = static_cast<std::uint8_t>(p);
    p = p * 10 % 97;
  }
  return powers;
}();

// The value ISO 7064 MOD 97-10 gives a character of an IBAN: a digit itself, a
// letter of either case 10 to 35 (two decimal digits); 0 for other bytes.
inline constexpr std::array<std::uint8_t, 256> kMod97AlnumValue = [] {
  std::array<std::uint8_t, 256> values{};
  for (int c = 0; c < 256; ++c) {
    const auto b = static_cast<unsigned char>(c);
    if (is_digit(b)) values[b] = static_cast<std::uint8_t>(b - '0');
    if (is_alpha(b)) values[b] = static_cast<std::uint8_t>(to_upper(b) - 'A' + 10);
  }
  return values;
}();

// The factor by which a byte multiplies a number read modulo 97 before its
// value is added, itself taken modulo 97: 10 for a digit, 100 mod 97 = 3 for a
// letter, and 1 for any other byte, which with its value of 0 leaves the
// number unchanged, so that text with separators in it is read without a
// branch on each byte. A number that grows by at most ten times a byte
// reduces rarely.
inline constexpr std::array<std::uint8_t, 256> kMod97SkipFactor = [] {
  std::array<std::uint8_t, 256> factors{};
  for (int c = 0; c < 256; ++c) {
    const auto b = static_cast<unsigned char>(c);
    factors[b] = is_digit(b) ? 10 : is_alpha(b) ? 100 % 97 : 1;
  }
  return factors;
}();

// True when text[0, 8) are all digits; piece is then a number congruent
// modulo 97 to the one they spell, at most 3960. The word less '0' in every
// byte holds the digit values; a byte that is no digit shows a top bit either
// there (it is below '0', or 0xb0 or above) or in the word plus 0x46 in every
// byte (':' to 0xaf). Carries and borrows start only at such a byte, so the
// first of them in the text is always seen. The digits are then joined in
// pairs as in eight_digits_number, and the four pairs weighted by 10^6, 10^4,
// 10^2 and 1 modulo 97 (27, 9, 3 and 1) by one multiplication whose top 16
// bits collect the sum.
inline bool eight_digits_mod97(const unsigned char* text, std::uint32_t& piece) {
  const std::uint64_t word = load_word(text);
  std::uint64_t v = word - kZeroDigits;
  if (((v | (word + 0x46 * kEveryByte)) & kHighBitOfEachByte) != 0) return false;
  constexpr std::uint64_t kEvenLanes = layout_lanes("D-D-D-D-", "D");
  v = (v * 10 + (v >> 8)) & kEvenLanes;  // 16-bit lanes: d0d1, d2d3, d4d5, d6d7
  constexpr std::uint64_t kWeights = 27ULL << 48 | 9ULL << 32 | 3ULL << 16 | 1;
  piece = static_cast<std::uint32_t>((v * kWeights) >> 48);
  return true;
}

// Remainder modulo 97 of the decimal number that n letters and digits spell
// (n at most kMod97AlnumMax), a digit standing for itself and a letter for its
// two-digit value 10 to 35 (A = 10 ... Z = 35, either case). Each character
// adds its value times 10^(digits after it) mod 97: the terms do not wait on
// one another and the only division is the last.
inline std::uint32_t mod97_alnum(const unsigned char* chars, int n) {
  std::uint32_t sum = 0;
  std::uint32_t digits_after = 0;
  for (int i = n - 1; i >= 0; --i) {
    const std::uint32_t value = kMod97AlnumValue[chars[i]];
    sum += value * kPow10Mod97[digits_after];
    digits_after += value < 10 ? 1 : 2;
  }
  return sum % 97;
}

}  // namespace dlpv
