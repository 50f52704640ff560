// The plain readings against the entry: on every code's generated and
// mutated candidates, each from a guarded buffer, explain() accepts exactly
// what the entry accepts and leaves the candidate as the entry leaves it.
// A validator that keeps a fast path is thereby tested equal to its plain
// reading.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "interface/dispatch.h"
#include "interface/explain.h"
#include "interface/platform.h"
#include "interface/state.h"
#include "tests/support/cases.h"
#include "tests/support/generated.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/name_fixture.h"
#include "tests/support/variants.h"

namespace dlpv {
namespace {

using testing::codes_with_rows;
using testing::printable;

void discard_debug_line(const char*) {}

class PlainReadings : public ::testing::Test {
 protected:
  void SetUp() override {
    set_debug_output_hook(&discard_debug_line);
    const std::string dir = DLPV_TEST_TMP_DIR "/explain/";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(testing::write_small_name_file(dir));
    set_cfg_path(dir.c_str());
  }
  void TearDown() override {
    set_cfg_path("");
    set_debug_output_hook(nullptr);
  }

  // Judges the candidate both ways, each on a guarded copy of its own, and
  // reports a difference in answer or in what was written. Returns whether
  // the two agreed.
  bool agree(std::uint32_t code, const std::string& candidate) {
    const auto length = static_cast<std::int32_t>(candidate.size());
    char* by_entry = entry_page_.place(candidate);
    const int answer = dispatch(code, reinterpret_cast<unsigned char*>(by_entry), length);
    const std::string after_entry(by_entry, candidate.size());
    char* by_reading = reading_page_.place(candidate);
    const Verdict verdict = explain(code, reinterpret_cast<unsigned char*>(by_reading), length);
    const std::string after_reading(by_reading, candidate.size());
    EXPECT_EQ(verdict.accepted(), answer == 1)
        << "code " << code << " on \"" << printable(candidate) << "\": entry " << answer
        << ", plain reading " << fault_name(verdict.fault);
    EXPECT_EQ(after_entry, after_reading)
        << "code " << code << " on \"" << printable(candidate) << "\" writes differently";
    EXPECT_TRUE(verdict.accepted() || verdict.what != nullptr)
        << "code " << code << " rejects \"" << printable(candidate) << "\" without saying what";
    return verdict.accepted() == (answer == 1) && after_entry == after_reading;
  }

  testing::GuardedPage entry_page_;
  testing::GuardedPage reading_page_;
};

TEST_F(PlainReadings, AgreeWithTheEntryOnGeneratedCandidates) {
  const auto known = testing::known_candidates(DLPV_SOURCE_DIR);
  testing::CandidateGenerator generate(20261230);
  for (std::uint32_t code : codes_with_rows()) {
    const auto found = known.find(code);
    const std::vector<std::string> none;
    const std::vector<std::string>& of_code = found == known.end() ? none : found->second;
    int disagreements = 0;
    for (std::size_t length = 0; length <= 40 && disagreements < 3; ++length)
      for (const std::string& candidate : generate.of_length(length, of_code))
        if (!agree(code, candidate) && ++disagreements == 3) break;
  }
}

TEST_F(PlainReadings, AgreeOnEveryByteAtEveryPlaceOfAcceptedCandidates) {
  // The accepted known candidates of each code, every byte value at every
  // place: the cases where a fast path and its plain reading part most
  // easily.
  for (const auto& known : testing::known_candidates(DLPV_SOURCE_DIR)) {
    // A plain name for the lambdas (clang 14 does not capture a structured binding).
    const std::uint32_t code = known.first;
    const auto& candidates = known.second;
    int tried = 0;
    int disagreements = 0;
    for (const std::string& candidate : candidates) {
      if (candidate.size() > 40 || tried == 6 || disagreements >= 3) continue;
      std::string copy = candidate;
      if (dispatch(code, reinterpret_cast<unsigned char*>(copy.data()),
                   static_cast<std::int32_t>(copy.size())) != 1)
        continue;
      ++tried;
      testing::for_each_substitution(candidate, [&](std::string_view variant) {
        if (disagreements < 3 && !agree(code, std::string(variant))) ++disagreements;
      });
      testing::for_each_prefix(candidate, [&](std::string_view prefix) {
        if (disagreements < 3 && !agree(code, std::string(prefix))) ++disagreements;
      });
    }
  }
}

TEST_F(PlainReadings, AgreeOnSeparatorsInsertedAndCharactersDropped) {
  // The written forms a fast path reads by words (groups parted by blanks,
  // hyphens or dots, a key set apart, one other character anywhere) are
  // reached from the accepted candidates: one or two separators put in at
  // every place, every character left out, and the candidate cut into groups
  // of two to five.
  constexpr std::string_view kSeparators = " -./:\t";
  for (const auto& entry : testing::known_candidates(DLPV_SOURCE_DIR)) {
    // Plain names: clang 14 does not capture a structured binding.
    const std::uint32_t code = entry.first;
    const std::vector<std::string>& candidates = entry.second;
    int tried = 0;
    int disagreements = 0;
    const auto check = [&](const std::string& variant) {
      if (disagreements < 3 && !agree(code, variant)) ++disagreements;
    };
    for (const std::string& candidate : candidates) {
      if (candidate.size() > 24 || tried == 4 || disagreements >= 3) continue;
      std::string copy = candidate;
      if (dispatch(code, reinterpret_cast<unsigned char*>(copy.data()),
                   static_cast<std::int32_t>(copy.size())) != 1)
        continue;
      ++tried;
      for (std::size_t i = 0; i <= candidate.size(); ++i) {
        if (i < candidate.size()) check(candidate.substr(0, i) + candidate.substr(i + 1));
        for (char separator : kSeparators) {
          if (i >= 2 && i <= 5) {
            std::string grouped;
            for (std::size_t at = 0; at < candidate.size(); at += i)
              grouped += (at == 0 ? "" : std::string(1, separator)) + candidate.substr(at, i);
            check(grouped);
          }
          const std::string one = candidate.substr(0, i) + separator + candidate.substr(i);
          check(one);
          for (std::size_t j = i + 2; j <= one.size(); j += 3)
            check(one.substr(0, j) + separator + one.substr(j));
        }
      }
    }
  }
}

// Accepted candidates in layouts that the corpora do not show, or show
// rarely, where a fast path hands over to its plain reading: separators
// moved or of another kind, the other lengths of a code, lower case.
TEST_F(PlainReadings, AgreeAroundLayoutsTheCorporaLack) {
  const std::pair<std::uint32_t, std::string_view> layouts[] = {
      {103, "123-456-7893"},     {103, "NPI 123456789-3"},  {104, "123456789C7"},
      {104, "123-45-6789-BAZZ"}, {121, "goma750315ab8"},    {121, "GOM750315AB9"},
      {121, "GOD&561231"},       {301, "111444777xy-35"},   {305, "38501010087"},
      {309, "0101901-2349"},     {309, "01019012349-"},     {309, "010190A12349"},
      {310, "3900101A233"},      {310, "390010102308"},     {312, "9001151236"},
      {312, "90-01-15/123-6"},   {314, "9001150-060"},      {314, "19900115+0060"},
      {314, "1990011500-60"},    {323, "HR12345678903"},    {335, "1234 5678 9018"},
      {335, "1234567890189"},    {336, "7-1234-5678-9012"}, {368, "19900115-001-01"},
      {368, "1990011500101"},    {368, "199001150036"},
  };
  for (const auto& layout : layouts) {
    const std::uint32_t code = layout.first;
    const std::string_view candidate = layout.second;
    std::string copy(candidate);
    ASSERT_EQ(dispatch(code, reinterpret_cast<unsigned char*>(copy.data()),
                       static_cast<std::int32_t>(copy.size())),
              1)
        << code << " " << candidate;
    int disagreements = 0;
    testing::for_each_substitution(candidate, [&](std::string_view variant) {
      if (disagreements < 3 && !agree(code, std::string(variant))) ++disagreements;
    });
    testing::for_each_prefix(candidate, [&](std::string_view prefix) {
      if (disagreements < 3 && !agree(code, std::string(prefix))) ++disagreements;
    });
  }
}

TEST_F(PlainReadings, AgreeOnNullTextAndNegativeLengths) {
  char* at_guard = entry_page_.place("");
  for (std::uint32_t code : codes_with_rows()) {
    for (std::int32_t length : {-1, -14, INT32_MIN, 0, 6, 10, 11, 14}) {
      const int answer = dispatch(code, nullptr, length);
      EXPECT_EQ(explain(code, nullptr, length).accepted(), answer == 1)
          << "code " << code << ", null text, length " << length;
    }
    for (std::int32_t length : {-1, -14, INT32_MIN}) {
      const int answer = dispatch(code, reinterpret_cast<unsigned char*>(at_guard), length);
      EXPECT_EQ(explain(code, reinterpret_cast<unsigned char*>(at_guard), length).accepted(),
                answer == 1)
          << "code " << code << ", length " << length;
    }
  }
}

TEST(Explain, CodesWithoutAValidatorAreAcceptedUnjudged) {
  for (std::uint32_t code : {0u, 100u, 112u, 200u, 330u, 371u, 4294967295u}) {
    EXPECT_FALSE(has_validator(code)) << code;
    EXPECT_TRUE(explain(code, nullptr, -1).accepted()) << code;
  }
  EXPECT_TRUE(has_validator(102));
}

TEST(Explain, PreconditionsAtDispatchAreLengthFaults) {
  unsigned char nine[] = "123456789";
  const Verdict dni = explain(108, nine, 9);
  EXPECT_EQ(dni.fault, Fault::kLength);
  EXPECT_EQ(fault_detail(dni, nine, 9), "expected 10 characters, found 9");
  EXPECT_EQ(explain(370, nullptr, 5).fault, Fault::kLength);
  EXPECT_EQ(explain(321, nullptr, 14).fault, Fault::kLength);
}

TEST(Explain, DetailsNameThePlaceTheByteAndWhatWasExpected) {
  const unsigned char text[] = "12345678\x01Z";
  struct Case {
    Verdict verdict;
    const char* detail;
  };
  const Case cases[] = {
      {checksum_fault(9, "check letter", 'A'), "check letter at position 9 is Z, expected A"},
      {checksum_fault(-1, "mod 97 remainder", -1), "mod 97 remainder does not match"},
      {format_fault(8, "a separator"), "\\x01 at position 8: expected a separator"},
      {date_fault(0, "DDMMYY date"), "DDMMYY date at position 0 is not a calendar date"},
      {component_fault(-1, "country code"), "unknown country code"},
      {length_fault("8 or 9 characters", 10), "expected 8 or 9 characters, found 10"},
  };
  for (const Case& c : cases) EXPECT_EQ(fault_detail(c.verdict, text, 10), c.detail);
  EXPECT_EQ(fault_detail(kAccepted, text, 10), "");
}

// The bytes a detail quotes read as the tools' output escapes bytes: a
// backslash doubled, anything but printable ASCII as lower-case \xNN, and a
// space quoted.
TEST(Explain, DetailsShowBytesAsTheOutputEscapesThem) {
  const unsigned char text[] = "\\\xc3\x7f 9";
  const std::pair<std::int32_t, const char*> cases[] = {
      {0, "\\\\ at position 0: expected a digit"},  {1, "\\xc3 at position 1: expected a digit"},
      {2, "\\x7f at position 2: expected a digit"}, {3, "' ' at position 3: expected a digit"},
      {4, "9 at position 4: expected a digit"},
  };
  for (const auto& [position, detail] : cases)
    EXPECT_EQ(fault_detail(format_fault(position, "a digit"), text, 5), detail);
}

TEST(Explain, CountsComeFromTheTable) {
  EXPECT_EQ(code_count(), 93u);
  EXPECT_EQ(validator_count(), 61u);
}

}  // namespace
}  // namespace dlpv
