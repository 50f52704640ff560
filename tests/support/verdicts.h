// Table-driven verdicts: a candidate and the reason the plain reading gives
// for it (the kind of fault, the place of the character at fault, and for a
// check character the byte expected), run through dlpv::explain from a
// guarded buffer, with the answer it must share with the entry.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "checks/verdict.h"
#include "interface/dispatch.h"
#include "interface/explain.h"
#include "tests/support/cases.h"
#include "tests/support/guarded_buffer.h"

namespace dlpv::testing {

struct ExpectVerdict {
  std::string_view candidate;
  Fault fault;
  std::int32_t position = -1;
  std::int32_t expected = -1;  // a byte, for a check character
};

inline void expect_verdicts(std::uint32_t code, std::initializer_list<ExpectVerdict> cases) {
  for (const ExpectVerdict& c : cases) {
    GuardedBuffer buffer(c.candidate);
    const Verdict verdict =
        explain(code, reinterpret_cast<unsigned char*>(buffer.data()), buffer.size());
    const auto* text = reinterpret_cast<const unsigned char*>(c.candidate.data());
    const auto length = static_cast<std::int32_t>(c.candidate.size());
    const std::string shown = "code " + std::to_string(code) + ", candidate \"" +
                              printable(c.candidate) + "\": " + fault_name(verdict.fault) + ": " +
                              fault_detail(verdict, text, length);
    EXPECT_EQ(verdict.fault, c.fault) << shown;
    EXPECT_EQ(verdict.position, c.position) << shown;
    EXPECT_EQ(verdict.expected, c.expected) << shown;
    EXPECT_EQ(verdict.accepted() ? 1 : 0, answer(code, c.candidate)) << shown;
  }
}

}  // namespace dlpv::testing
