// The Verhoeff check: the dihedral group of order 10, its position
// permutations and inverses, as published.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace dlpv {

inline constexpr std::uint8_t kVerhoeffMultiply[10][10] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 0, 6, 7, 8, 9, 5}, {2, 3, 4, 0, 1, 7, 8, 9, 5, 6},
    {3, 4, 0, 1, 2, 8, 9, 5, 6, 7}, {4, 0, 1, 2, 3, 9, 5, 6, 7, 8}, {5, 9, 8, 7, 6, 0, 4, 3, 2, 1},
    {6, 5, 9, 8, 7, 1, 0, 4, 3, 2}, {7, 6, 5, 9, 8, 2, 1, 0, 4, 3}, {8, 7, 6, 5, 9, 3, 2, 1, 0, 4},
    {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}};

inline constexpr std::uint8_t kVerhoeffPermute[8][10] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 5, 7, 6, 2, 8, 3, 0, 9, 4}, {5, 8, 0, 3, 7, 9, 6, 1, 4, 2},
    {8, 9, 1, 6, 0, 4, 3, 5, 2, 7}, {9, 4, 5, 3, 1, 2, 6, 8, 7, 0}, {4, 2, 8, 6, 5, 7, 3, 9, 0, 1},
    {2, 7, 9, 3, 8, 0, 6, 4, 1, 5}, {7, 0, 4, 6, 9, 1, 3, 2, 5, 8}};

inline constexpr std::array<std::uint8_t, 10> kVerhoeffInverse = {0, 4, 3, 2, 1, 5, 6, 7, 8, 9};

// The multiplication and the position's permutation in one table, the running
// value kept ten times over so that a digit adds straight to it as an index:
// kVerhoeffStep[p][10 * c + d] is 10 * kVerhoeffMultiply[c][kVerhoeffPermute[p][d]].
inline constexpr auto kVerhoeffStep = [] {
  std::array<std::array<std::uint8_t, 100>, 8> steps{};
  for (std::size_t p = 0; p < 8; ++p)
    for (std::size_t c = 0; c < 10; ++c)
      for (std::size_t d = 0; d < 10; ++d)
        steps[p][10 * c + d] =
            static_cast<std::uint8_t>(10 * kVerhoeffMultiply[c][kVerhoeffPermute[p][d]]);
  return steps;
}();
static_assert(kVerhoeffStep.size() == 8 && kVerhoeffStep[0].size() == 100);

// The Verhoeff steps two digits at a time, for a fast path that holds its
// digits as lane values: kVerhoeffTwoDigitStep[j][c][10 * left + right] takes
// the running value c (not ten times over) over `right`, the digit in place
// 2j + 1 from the right, and then `left`, in place 2j + 2 (place 0 being the
// check digit; the fifth pair, places 9 and 10, permutes as the first). Rows
// of 128 rather than 100 make a row a shift away.
inline constexpr auto kVerhoeffTwoDigitStep = [] {
  std::array<std::array<std::array<std::uint8_t, 128>, 10>, 4> step{};
  for (std::size_t j = 0; j < 4; ++j)
    for (std::size_t c = 0; c < 10; ++c)
      for (std::size_t pair = 0; pair < 100; ++pair) {
        const std::size_t after_right = kVerhoeffStep[(2 * j + 1) % 8][10 * c + pair % 10];
        step[j][c][pair] =
            static_cast<std::uint8_t>(kVerhoeffStep[(2 * j + 2) % 8][after_right + pair / 10] / 10);
      }
  return step;
}();
static_assert(kVerhoeffTwoDigitStep.size() == 4);

// True when n digit characters (the caller has tested them), the last being
// the check digit, pass Verhoeff.
inline bool verhoeff_chars_ok(const unsigned char* text, int n) {
  int c10 = 0;
  for (int i = 0; i < n; ++i)
    c10 = kVerhoeffStep[static_cast<std::size_t>(i % 8)]
                       [static_cast<std::size_t>(c10 + text[n - 1 - i] - '0')];
  return c10 == 0;
}

// The check digit that completes n digit values (the check digit not among
// them) to a passing Verhoeff number: what a plain reading reports as
// expected, and what the Luxembourg number compares with its own digit.
inline int verhoeff_check_digit(const std::uint8_t* digits, int n) {
  int c = 0;
  for (int i = 0; i < n; ++i)
    c = kVerhoeffMultiply[c][kVerhoeffPermute[(i + 1) % 8][digits[n - 1 - i]]];
  return kVerhoeffInverse[static_cast<std::size_t>(c)];
}

}  // namespace dlpv
