// The Luhn mod-10 check and its doubling table.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "checks/digits.h"

namespace dlpv {

// The contribution of a digit in a doubled position: 2d, less 9 above 9.
inline constexpr std::array<std::uint8_t, 10> kLuhnDouble = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};

// Luhn sum over n digit values whose last is the check digit: the last counts
// unchanged and every second one to its left is doubled.
inline int luhn_sum(const std::uint8_t* digits, int n) {
  int sum = 0;
  for (int i = n - 1, doubled = 0; i >= 0; --i, doubled ^= 1)
    sum += doubled ? kLuhnDouble[digits[i]] : digits[i];
  return sum;
}

// The Luhn contributions of the digit values in the lanes of a word (see
// checks/digits.h; lanes that take no part hold 0): a lane that `doubled`
// selects counts 2d, less 9 from a digit of 5 on, the others d. Every lane
// stays below 10 and carries into no other, so the lanes of two such words
// added together still sum to less than 256.
constexpr std::uint64_t luhn_lanes(std::uint64_t values, std::uint64_t doubled) {
  const std::uint64_t twice = values & doubled;
  // Adding 0x7b to a digit sets its high bit from 5 on.
  const std::uint64_t five_or_more = ((twice + 0x7b * kEveryByte) >> 7) & kEveryByte;
  return values + twice - 9 * five_or_more;
}

// Whether luhn_sum is a multiple of 10, with the digits taken eight at a time from the front: the
// doubled ones, every second counting back from the last, are the lanes of the other parity than n
// - 1, and luhn_lanes counts a word of them at once (eight lanes of at most 9 each).
inline bool luhn_ok_by_words(const std::uint8_t* digits, int n) {
  constexpr std::uint64_t kOddLanes = layout_lanes("-D-D-D-D", "D");
  const std::uint64_t doubled = n % 2 == 1 ? kOddLanes : ~kOddLanes;
  int sum = 0;
  int i = 0;
  for (; n - i >= 8; i += 8) sum += lane_sum(luhn_lanes(load_word(digits + i), doubled));
  for (; i < n; ++i) sum += (n - 1 - i) % 2 == 1 ? kLuhnDouble[digits[i]] : digits[i];
  return sum % 10 == 0;
}

// The check digit that completes n digit values (the check digit not among
// them) to a passing Luhn number.
inline int luhn_check_digit(const std::uint8_t* digits, int n) {
  int sum = 0;
  for (int i = n - 1, doubled = 1; i >= 0; --i, doubled ^= 1)
    sum += doubled ? kLuhnDouble[digits[i]] : digits[i];
  return (10 - sum % 10) % 10;
}

// The digit that completes a Luhn sum of 0 to 255 (as lane_sum gives) to a
// multiple of 10, by one load.
inline constexpr auto kLuhnComplement = [] {
  std::array<std::uint8_t, 256> complement{};
  for (std::size_t sum = 0; sum < complement.size(); ++sum)
    complement[sum] = static_cast<std::uint8_t>((10 - sum % 10) % 10);
  return complement;
}();
constexpr int luhn_complement(int sum) { return kLuhnComplement[static_cast<std::uint8_t>(sum)]; }

}  // namespace dlpv
