// Every code of the dispatch table against hostile candidates: each one ends
// right before an inaccessible page, so a read past text_len faults; the
// answer must be 0 or 1 and the buffer may change only where the entry
// allows it.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "dlpvalidate.h"
#include "interface/platform.h"
#include "tests/support/allowed_writes.h"
#include "tests/support/cases.h"
#include "tests/support/generated.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/name_fixture.h"

namespace dlpv {
namespace {

using testing::codes_with_rows;
using testing::first_forbidden_write;
using testing::printable;

void discard_debug_line(const char*) {}

class GuardedSweep : public ::testing::Test {
 protected:
  void SetUp() override {
    // Thousands of calls would otherwise each write a diagnostic line.
    set_debug_output_hook(&discard_debug_line);
    // Code 123 then matches against a small list instead of finding no file.
    const std::string dir = DLPV_TEST_TMP_DIR "/sweep/";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(testing::write_small_name_file(dir));
    validate_external_entity_set_cfg_path(dir.c_str());
  }
  void TearDown() override {
    validate_external_entity_set_cfg_path("");
    set_debug_output_hook(nullptr);
  }

  // Runs one candidate from `text` (already holding it) and reports an answer
  // other than 0 or 1, or a write the entry does not allow. Returns whether
  // the call was sound.
  static bool sound(std::uint32_t code, char* text, const std::string& candidate) {
    const int answer = validate_external_entity_value_impl(
        code, text, static_cast<std::int32_t>(candidate.size()));
    const std::ptrdiff_t bad =
        first_forbidden_write(code, reinterpret_cast<const unsigned char*>(candidate.data()),
                              reinterpret_cast<const unsigned char*>(text), candidate.size());
    EXPECT_TRUE(answer == 0 || answer == 1)
        << "code " << code << " answered " << answer << " for \"" << printable(candidate) << "\"";
    EXPECT_EQ(bad, -1) << "code " << code << " wrote byte " << bad << " of \""
                       << printable(candidate) << "\"";
    return (answer == 0 || answer == 1) && bad == -1;
  }
};

TEST_F(GuardedSweep, EveryLengthUpTo64) {
  const auto known = testing::known_candidates(DLPV_SOURCE_DIR);
  testing::GuardedPage page;
  testing::CandidateGenerator generate(20240917);
  for (std::uint32_t code : codes_with_rows()) {
    const auto found = known.find(code);
    const std::vector<std::string> none;
    const std::vector<std::string>& of_code = found == known.end() ? none : found->second;
    int unsound = 0;
    for (std::size_t length = 0; length <= 64 && unsound < 3; ++length)
      for (const std::string& candidate : generate.of_length(length, of_code))
        if (!sound(code, page.place(candidate), candidate) && ++unsound == 3) break;
  }
}

TEST_F(GuardedSweep, KnownCandidatesAtTheGuard) {
  // The corpora hold real identifiers with their separators: the accepting
  // paths must stay inside the candidate too.
  testing::GuardedPage page;
  for (const auto& [code, candidates] : testing::known_candidates(DLPV_SOURCE_DIR))
    for (const std::string& candidate : candidates)
      if (candidate.size() <= page.capacity()) sound(code, page.place(candidate), candidate);
}

TEST_F(GuardedSweep, LongCandidates) {
  const auto known = testing::known_candidates(DLPV_SOURCE_DIR);
  testing::CandidateGenerator generate(7);
  for (std::uint32_t code : codes_with_rows()) {
    const auto found = known.find(code);
    const std::vector<std::string> none;
    for (std::size_t length : {4095u, 4097u, 10000u}) {
      for (const std::string& candidate :
           generate.of_length(length, found == known.end() ? none : found->second)) {
        testing::GuardedBuffer buffer(candidate);
        if (!sound(code, buffer.data(), candidate)) break;
      }
    }
  }
}

TEST_F(GuardedSweep, NullTextAndNegativeLengthsReadNothing) {
  // A negative length comes with a pointer to the guard page itself, so any
  // read of it faults.
  testing::GuardedPage page;
  char* at_guard = page.place("");
  for (std::uint32_t code : codes_with_rows()) {
    for (std::int32_t length : {0, 1, 2, 6, 10, 11, 14, 64, INT32_MAX}) {
      const int answer = validate_external_entity_value_impl(code, nullptr, length);
      EXPECT_TRUE(answer == 0 || answer == 1) << "code " << code << ", null text, " << length;
    }
    for (std::int32_t length : {-1, -2, -14, -65536, INT32_MIN}) {
      const int answer = validate_external_entity_value_impl(code, nullptr, length);
      EXPECT_TRUE(answer == 0 || answer == 1) << "code " << code << ", null text, " << length;
      const int guarded = validate_external_entity_value_impl(code, at_guard, length);
      EXPECT_TRUE(guarded == 0 || guarded == 1) << "code " << code << ", length " << length;
    }
  }
}

}  // namespace
}  // namespace dlpv
