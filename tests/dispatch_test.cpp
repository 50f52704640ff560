// The exported entry: codes without a validator, preconditions, the date
// windows applied at dispatch, the configuration path and the release.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "dlpvalidate.h"
#include "interface/dispatch.h"
#include "interface/state.h"
#include "tests/support/cases.h"

namespace dlpv {
namespace {

using testing::expect_answers;
using namespace std::literals;

// Drives the exported entry with a code, a text and a length, and checks which codes have a
// validator and which candidates are refused before one runs. The table is inspected directly
// through row_of(). The configuration path and the name lists live in library_state(), which
// outlasts a single test, so the path tests use a fixture that sets the path again afterwards.
TEST(Dispatch, CodesWithoutValidatorAcceptAnything) {
  char text[] = "x";
  for (std::uint32_t code :
       {0u, 1u, 100u, 112u, 127u, 200u, 299u, 330u, 331u, 332u, 371u, 1000u, 4294967295u}) {
    EXPECT_EQ(validate_external_entity_value_impl(code, nullptr, -1), 1) << code;
    EXPECT_EQ(validate_external_entity_value_impl(code, nullptr, 2147483647), 1) << code;
    // Written as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(validate_external_entity_value_impl(code, text, -2147483647 - 1), 1) << code;
  }
}

TEST(Dispatch, TableHoldsExactlyTheNinetyThreeCodes) {
  std::set<std::uint32_t> with_row;
  // The scan runs past 370, the last expected code, so a stray row up to 399 shows up as a
  // difference between the sets.
  for (std::uint32_t code = 0; code < 400; ++code) {
    const Row* row = row_of(code);
    // A code lacks a validator either by having no row at all or by having a row of kind
    // kNoValidator.
    if (row != nullptr && row->kind != RowKind::kNoValidator) {
      with_row.insert(code);
      EXPECT_NE(row->validator, nullptr) << code;
      EXPECT_NE(row->description, nullptr) << code;
      EXPECT_NE(row->entry, nullptr) << code;
    }
  }
  std::set<std::uint32_t> expected;
  // The ranges add up to 93: 25 codes from 101 to 126 without 112, 30 from 300 to 329, and 38 from
  // 333 to 370.
  for (std::uint32_t c = 101; c <= 126; ++c)
    if (c != 112) expected.insert(c);
  for (std::uint32_t c = 300; c <= 329; ++c) expected.insert(c);
  for (std::uint32_t c = 333; c <= 370; ++c) expected.insert(c);
  EXPECT_EQ(with_row, expected);
}

TEST(Dispatch, SharedValidatorsServeTheirWholeRange) {
  for (std::uint32_t code = 325; code <= 329; ++code)
    EXPECT_STREQ(row_of(code)->validator, row_of(313)->validator);
  for (std::uint32_t code = 343; code <= 367; ++code)
    EXPECT_STREQ(row_of(code)->validator, "validate_AreaCodePhone");
}

TEST(Dispatch, LengthPreconditionsRejectBeforeTheValidator) {
  // A wrong length rejects even a null text: the validator is never reached.
  for (std::int32_t len : {-1, 0, 9, 11, 100}) {
    EXPECT_EQ(validate_external_entity_value_impl(108, nullptr, len), 0) << len;
  }
  for (std::int32_t len : {-1, 0, 10, 12, 100}) {
    EXPECT_EQ(validate_external_entity_value_impl(111, nullptr, len), 0) << len;
  }
  // Fourteen is the length code 321 requires, so here the null text is what gets rejected.
  EXPECT_EQ(validate_external_entity_value_impl(321, nullptr, 14), 0);
  EXPECT_EQ(validate_external_entity_value_impl(370, nullptr, 5), 0);
}

TEST(Dispatch, Code114ReadsTheFirstSixCharacters) {
  // The six characters are DDMMYY under the even-year rule, so 290200 passes and 290201 fails.
  // Whatever follows them is ignored, but five characters are too few.
  expect_answers(114, {
                          {"290200", 1},
                          {"290201", 0},
                          {"311299XYZ", 1},
                          {"31129", 0},
                          {"", 0},
                          {"320100", 0},
                      });
  EXPECT_EQ(validate_external_entity_value_impl(114, nullptr, 6), 0);
  char text[] = "290200";
  // The text alone would pass; the negative length must not be taken as 6.
  EXPECT_EQ(validate_external_entity_value_impl(114, text, -6), 0);
}

TEST(Dispatch, Code115ReadsCharactersFiveToTen) {
  // The length must be exactly ten, and the first four bytes may be anything. The sv suffix keeps
  // the embedded zero byte, which would otherwise cut the candidate short.
  expect_answers(115, {
                          {"ABCD311299", 1},
                          {"ABCD321299", 0},
                          {"\xff\x00\n 290200"sv, 1},
                          {"ABCD290201", 0},
                          {"ABCD31129", 0},
                          {"ABCD3112990", 0},
                      });
  EXPECT_EQ(validate_external_entity_value_impl(115, nullptr, 10), 0);
}

TEST(Dispatch, Code321ReadsTheFirstSixOfFourteen) {
  // Here the six characters are YYMMDD, so 991331 fails on month 13. The other eight may be any
  // bytes, but must be present.
  expect_answers(321, {
                          {"991231abcdefgh", 1},
                          {"991231abcdefg", 0},
                          {"991231abcdefghi", 0},
                          {"991331abcdefgh", 0},
                          {"000229\xff\xff\xff\xff\xff\xff\xff\xff", 1},
                      });
}

class CfgPath : public ::testing::Test {
 protected:
  void TearDown() override { validate_external_entity_set_cfg_path(""); }
};

TEST_F(CfgPath, StoresAtMost1023Bytes) {
  const std::string long_path(2000, 'p');
  const char* stored = validate_external_entity_set_cfg_path(long_path.c_str());
  EXPECT_EQ(std::strlen(stored), 1023u);
  EXPECT_EQ(std::string(stored), long_path.substr(0, 1023));
  // The caller gets a pointer into the library's own buffer, so a later call that stores a path
  // changes what it reads.
  EXPECT_EQ(stored, library_state().cfg_path);
}

TEST_F(CfgPath, ShortPathLeavesNoTraceOfALongerOne) {
  validate_external_entity_set_cfg_path(std::string(1500, 'x').c_str());
  validate_external_entity_set_cfg_path("/etc/dlp/");
  const char* path = library_state().cfg_path;
  EXPECT_STREQ(path, "/etc/dlp/");
  // The earlier 1500 characters reached far beyond these nine, so the second call has to clear the
  // rest of the buffer, not just write a terminator.
  for (std::size_t i = std::strlen("/etc/dlp/"); i < kCfgPathSize; ++i)
    ASSERT_EQ(path[i], '\0') << "byte " << i;
}

TEST_F(CfgPath, NullPathKeepsTheStoredOne) {
  validate_external_entity_set_cfg_path("/data/");
  // Passing null thus serves to read the current path without changing it.
  EXPECT_STREQ(validate_external_entity_set_cfg_path(nullptr), "/data/");
}

TEST(Release, IsHarmlessWithNothingLoadedAndRepeated) {
  validate_external_entity_free_res();
  validate_external_entity_free_res();
  // Pointers and counts have to be reset together, or a count would describe a list that is gone.
  EXPECT_EQ(library_state().first_name_list, nullptr);
  EXPECT_EQ(library_state().last_name_list, nullptr);
  EXPECT_EQ(library_state().first_name_count, 0);
  EXPECT_EQ(library_state().last_name_count, 0);
}

}  // namespace
}  // namespace dlpv
