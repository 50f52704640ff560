// Remainder modulo 97 of a long decimal number (ISO 7064 MOD 97-10, as used by
// IBAN), folded digit by digit so that no intermediate value exceeds 32 bits;
// and the same remainder for a string of letters and digits read as IBAN
// reads them.
#pragma once

#include <array>
#include <cstdint>

#include "checks/ascii.h"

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

// How many decimal digits a letter or digit adds as mod97_alnum reads it, as
// the power of ten that makes room for them: 10 for a digit, 100 for a letter.
inline constexpr std::array<std::uint8_t, 256> kMod97AlnumScale = [] {
  std::array<std::uint8_t, 256> scales{};
  for (std::size_t c = 0; c < scales.size(); ++c) scales[c] = kMod97AlnumValue[c] < 10 ? 10 : 100;
  return scales;
}();
constexpr std::uint32_t mod97_alnum_scale(unsigned char c) { return kMod97AlnumScale[c]; }

// The remainder modulo 97 of a number built from the left, a piece of at
// most eight decimal digits at a time. The value is reduced only once it has
// grown large, so that a piece costs a multiplication and an addition.
class Mod97Running {
 public:
  // Appends a piece of value `piece` that takes `scale` = 10^(its digits),
  // at most 10^8.
  constexpr void append(std::uint64_t piece, std::uint64_t scale) {
    value_ = value_ * scale + piece;
    if (value_ >= kReduceAt) value_ %= 97;
  }
  // One letter or digit, read as mod97_alnum reads it.
  constexpr void append_alnum(unsigned char c) {
    append(kMod97AlnumValue[c], mod97_alnum_scale(c));
  }
  constexpr std::uint32_t remainder() const { return static_cast<std::uint32_t>(value_ % 97); }

 private:
  // Below this an eight-digit piece still fits: 2^37 * 10^8 + 10^8 < 2^64.
  static constexpr std::uint64_t kReduceAt = std::uint64_t{1} << 37;
  std::uint64_t value_ = 0;
};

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
