// Byte classification for candidate text. Bytes are unsigned; only the ASCII
// digits and letters count as such, never a byte of 128 or above.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "checks/words.h"

namespace dlpv {

constexpr bool is_digit(unsigned char c) { return static_cast<unsigned char>(c - '0') < 10; }
constexpr bool is_upper(unsigned char c) { return static_cast<unsigned char>(c - 'A') < 26; }
constexpr bool is_lower(unsigned char c) { return static_cast<unsigned char>(c - 'a') < 26; }
constexpr bool is_alpha(unsigned char c) { return is_upper(c) || is_lower(c); }
constexpr bool is_alnum(unsigned char c) { return is_digit(c) || is_alpha(c); }
constexpr unsigned char to_upper(unsigned char c) {
  return is_lower(c) ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}
constexpr unsigned char to_lower(unsigned char c) {
  return is_upper(c) ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// The value of a character taken "without a digit test": its byte value minus
// that of '0', so '0'..'9' give 0..9, ':' gives 10, a byte of 200 gives 152 and
// a blank gives -16.
constexpr int char_value(unsigned char c) { return static_cast<int>(c) - '0'; }

// The digit value of a digit, 0 for any other byte.
constexpr int digit_or_zero(unsigned char c) { return is_digit(c) ? c - '0' : 0; }

// The bytes of a word from low to high inclusive, for bounds below 0x80. The
// low seven bits of a byte are compared with both bounds by additions that
// cannot carry out of it, and a byte with its high bit set is never in range.
constexpr std::uint64_t bytes_in_range(std::uint64_t word, unsigned char low, unsigned char high) {
  const std::uint64_t low7 = word & ~kHighBitOfEachByte;
  const std::uint64_t at_least_low = low7 + kEveryByte * (0x80U - low);
  const std::uint64_t above_high = low7 + kEveryByte * (0x7fU - high);
  return at_least_low & ~above_high & ~word & kHighBitOfEachByte;
}

// Letters of either case: setting the 0x20 bit turns upper case into lower
// and takes no other byte into 'a'..'z'.
constexpr std::uint64_t letter_bytes(std::uint64_t word) {
  return bytes_in_range(word | 0x20 * kEveryByte, 'a', 'z');
}

constexpr std::uint64_t alnum_bytes(std::uint64_t word) {
  return letter_bytes(word) | (non_digit_lanes(word) ^ kHighBitOfEachByte);
}

// A set of byte values, for separators and alphabets.
class CharSet {
 public:
  constexpr CharSet() = default;
  constexpr explicit CharSet(std::string_view members) {
    for (char c : members) add(static_cast<unsigned char>(c));
  }
  constexpr CharSet& add(unsigned char c) {
    members_[c] = true;
    return *this;
  }
  // One load per byte: the test sits in the inner loop of every collection.
  constexpr bool contains(unsigned char c) const { return members_[c]; }

 private:
  std::array<bool, 256> members_{};
};

}  // namespace dlpv
