// Arbitrary bytes through one code: short candidates of every length up to a
// bound, drawn from digits, separators, letters, control and high bytes, each
// from a guarded buffer so that any read past the candidate faults. The
// answers are not checked, only that nothing is read or written outside.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "tests/support/cases.h"

namespace dlpv::testing {

inline void run_junk(std::uint32_t code, int max_length = 24, int per_length = 300) {
  static constexpr char kPool[] = "0123456789000111999 -/+.AZaz\x00\x7f\x80\xff";
  std::mt19937 random(code);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kPool) - 2);
  std::uniform_int_distribution<int> any_byte(0, 255);
  for (int length = 0; length <= max_length; ++length) {
    for (int n = 0; n < per_length; ++n) {
      std::string candidate;
      for (int i = 0; i < length; ++i)
        candidate += n % 4 == 0 ? static_cast<char>(any_byte(random)) : kPool[pick(random)];
      const int result = answer(code, candidate);
      ASSERT_TRUE(result == 0 || result == 1) << code << " \"" << printable(candidate) << "\"";
    }
  }
}

}  // namespace dlpv::testing
