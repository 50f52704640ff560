// Table-driven cases for the reasons of a reject: each row is a code, a
// candidate and the verdict the plain reading must give, run through
// dlpv::explain from a guarded buffer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "interface/dispatch.h"
#include "interface/explain.h"
#include "tests/support/cases.h"
#include "tests/support/guarded_buffer.h"

namespace dlpv::testing {

struct VerdictCase {
  std::uint32_t code;
  std::string_view candidate;
  Fault fault;
  std::int32_t position = -1;  // of the character at fault, -1 for none
  int expected = -1;           // the check character the rule wanted, -1 for none
};

inline void expect_verdicts(std::initializer_list<VerdictCase> cases) {
  for (const VerdictCase& c : cases) {
    GuardedBuffer buffer(c.candidate);
    const Verdict verdict =
        explain(c.code, reinterpret_cast<unsigned char*>(buffer.data()), buffer.size());
    const std::string detail =
        fault_detail(verdict, reinterpret_cast<const unsigned char*>(buffer.data()), buffer.size());
    EXPECT_EQ(verdict.fault, c.fault)
        << "code " << c.code << ", candidate \"" << printable(c.candidate) << "\": " << detail;
    EXPECT_EQ(verdict.position, c.position)
        << "code " << c.code << ", candidate \"" << printable(c.candidate) << "\": " << detail;
    EXPECT_EQ(verdict.expected, c.expected)
        << "code " << c.code << ", candidate \"" << printable(c.candidate) << "\": " << detail;
  }
}

}  // namespace dlpv::testing
