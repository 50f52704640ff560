// The public header's constants: the version macros are the project's
// version, and DLPV_CODE_<name> is defined for exactly the codes that select
// a validator, each with the value of the dispatch table's row of that name.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "dlpvalidate.h"
#include "interface/dispatch.h"

namespace dlpv {
namespace {

static_assert(DLPVALIDATE_VERSION_MAJOR == DLPV_PROJECT_VERSION_MAJOR);
static_assert(DLPVALIDATE_VERSION_MINOR == DLPV_PROJECT_VERSION_MINOR);
static_assert(DLPVALIDATE_VERSION_PATCH == DLPV_PROJECT_VERSION_PATCH);

TEST(PublicHeader, VersionStringIsTheProjectVersion) {
  EXPECT_STREQ(DLPVALIDATE_VERSION, DLPV_PROJECT_VERSION);
}

TEST(PublicHeader, NamesEveryCodeThatSelectsAValidator) {
  // The constants as the header spells them, read from its text so that a
  // missing or extra one is seen too.
  std::ifstream in(DLPV_SOURCE_DIR "/include/dlpvalidate.h");
  const std::string prefix = "#define DLPV_CODE_";
  std::map<std::string, std::uint32_t> defined;
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    std::istringstream fields(line.substr(prefix.size()));
    std::string name;
    std::uint32_t code = 0;
    ASSERT_TRUE(fields >> name >> code) << line;
    EXPECT_TRUE(defined.emplace(name, code).second) << "defined twice: DLPV_CODE_" << name;
  }
  std::size_t named = 0;
  for (std::uint32_t code = kFirstCode; code <= kLastCode; ++code) {
    if (!has_validator(code)) continue;
    ++named;
    const auto found = defined.find(row_of(code)->name);
    if (found == defined.end()) {
      ADD_FAILURE() << "no DLPV_CODE_" << row_of(code)->name << " for code " << code;
      continue;
    }
    EXPECT_EQ(found->second, code) << "DLPV_CODE_" << found->first;
  }
  // The names of an earlier naming stay, each for the code its alias names.
  for (const CodeAlias& alias : code_aliases()) {
    const auto found = defined.find(alias.name);
    if (found == defined.end()) {
      ADD_FAILURE() << "no DLPV_CODE_" << alias.name << " for code " << alias.code;
      continue;
    }
    EXPECT_EQ(found->second, alias.code) << "DLPV_CODE_" << found->first;
    ++named;
  }
  EXPECT_EQ(defined.size(), named) << "the header names codes that select nothing";
  // The macros compile to the same values the text shows.
  EXPECT_EQ(defined.at("IBAN"), DLPV_CODE_IBAN);
  EXPECT_EQ(defined.at("AUSTRIA_PHONE"), DLPV_CODE_AUSTRIA_PHONE);
  EXPECT_EQ(DLPV_CODE_PHONE_AUSTRIA, DLPV_CODE_AUSTRIA_PHONE);
  EXPECT_EQ(defined.at("LEADING_DIGIT_CATEGORY"), DLPV_CODE_LEADING_DIGIT_CATEGORY);
}

}  // namespace
}  // namespace dlpv
