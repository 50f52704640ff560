// Table-driven cases: each row is a code, a candidate and the expected answer.
// Every candidate is run through the exported entry from a guarded buffer, and
// the buffer must be unchanged afterwards (codes 123 and 125 excepted, which
// write by design and are checked by their own tests).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include "bench/corpus_escape.h"
#include "dlpvalidate.h"
#include "tests/support/guarded_buffer.h"

namespace dlpv::testing {

struct Case {
  std::uint32_t code;
  std::string_view candidate;
  int expected;
};

// Makes unprintable bytes visible in failure messages.
inline std::string printable(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// With DLPV_RECORD_CASES naming a file, every candidate run here is appended
// to it as CODE<TAB>CANDIDATE, escaped as in the benchmark corpora: the seed
// corpora of the fuzzers are made from these lines.
inline void record_case(std::uint32_t code, std::string_view candidate) {
  static std::FILE* const out = [] {
    const char* path = std::getenv("DLPV_RECORD_CASES");
    return path == nullptr ? nullptr : std::fopen(path, "a");
  }();
  if (out == nullptr) return;
  const std::string line = std::to_string(code) + '\t' + bench::escape(candidate) + '\n';
  std::fputs(line.c_str(), out);
}

// The answer for one candidate, run from a guarded buffer.
inline int answer(std::uint32_t code, std::string_view candidate) {
  record_case(code, candidate);
  GuardedBuffer buffer(candidate);
  const int result = validate_external_entity_value_impl(code, buffer.data(), buffer.size());
  if (code != 123 && code != 125) {
    EXPECT_EQ(buffer.view(), candidate)
        << "code " << code << " changed its candidate \"" << printable(candidate) << "\"";
  }
  return result;
}

inline void expect_answers(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(answer(c.code, c.candidate), c.expected)
        << "code " << c.code << ", candidate \"" << printable(c.candidate) << "\"";
  }
}

// Cases for one code.
struct Expect {
  std::string_view candidate;
  int expected;
};

inline void expect_answers(std::uint32_t code, std::initializer_list<Expect> cases) {
  for (const Expect& c : cases) {
    EXPECT_EQ(answer(code, c.candidate), c.expected)
        << "code " << code << ", candidate \"" << printable(c.candidate) << "\"";
  }
}

}  // namespace dlpv::testing
