// docs/codes.md against the library: one row for every code that selects a
// validator, with the code's name, description and layout exactly as the
// dispatch table holds them, and its accepted and rejected examples answered
// so by the exported entry. A layout changed in the table, or a validator
// that changes its answers, fails here until the page says the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "interface/dispatch.h"
#include "interface/platform.h"
#include "interface/state.h"
#include "tests/support/cases.h"

namespace dlpv {
namespace {

struct DocumentedCode {
  int line = 0;
  std::vector<std::string> cells;  // code, name, identifies, layout, accepted, rejected
};

// The table rows of the page: lines that start with "| " and a digit.
std::map<std::uint32_t, std::vector<DocumentedCode>> documented_codes(const std::string& path) {
  std::map<std::uint32_t, std::vector<DocumentedCode>> rows;
  std::ifstream in(path);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.size() < 3 || line.compare(0, 2, "| ") != 0 || line[2] < '0' || line[2] > '9')
      continue;
    DocumentedCode row{number, {}};
    std::size_t start = 2;
    for (std::size_t bar; (bar = line.find(" |", start)) != std::string::npos; start = bar + 3)
      row.cells.push_back(line.substr(start, bar - start));
    rows[static_cast<std::uint32_t>(std::stoul(row.cells[0]))].push_back(row);
  }
  return rows;
}

// The text between the first pair of backticks, or "" when there is none.
std::string quoted(const std::string& cell) {
  const std::size_t open = cell.find('`');
  const std::size_t close = open == std::string::npos ? open : cell.find('`', open + 1);
  return close == std::string::npos ? "" : cell.substr(open + 1, close - open - 1);
}

void discard(const char*) {}

class CodesDocument : public ::testing::Test {
 protected:
  // Code 123 is tried with the shipped name file, from a fresh state.
  void SetUp() override {
    reset_names();
    set_cfg_path(DLPV_SOURCE_DIR "/data/");
    set_debug_output_hook(&discard);
    set_standard_output_hook(&discard);
  }
  void TearDown() override {
    reset_names();
    set_debug_output_hook(nullptr);
    set_standard_output_hook(nullptr);
  }
  static void reset_names() {
    validate_external_entity_free_res();
    library_state().name_lists_loaded = false;
    set_cfg_path("");
  }
};

TEST_F(CodesDocument, EveryCodeHasOneRowThatMatchesTheTableAndTheEntry) {
  const auto rows = documented_codes(DLPV_SOURCE_DIR "/docs/codes.md");
  for (std::uint32_t code = kFirstCode; code <= kLastCode; ++code) {
    const auto found = rows.find(code);
    if (!has_validator(code)) {
      EXPECT_EQ(found, rows.end())
          << "docs/codes.md lists code " << code << ", which selects nothing";
      continue;
    }
    if (found == rows.end() || found->second.size() != 1) {
      ADD_FAILURE() << "docs/codes.md needs exactly one row for code " << code;
      continue;
    }
    const DocumentedCode& doc = found->second.front();
    const Row& row = *row_of(code);
    SCOPED_TRACE("docs/codes.md:" + std::to_string(doc.line) + ", code " + std::to_string(code));
    ASSERT_EQ(doc.cells.size(), 6u);
    EXPECT_EQ(doc.cells[1], row.name);
    EXPECT_EQ(doc.cells[2], row.description);
    EXPECT_EQ(doc.cells[3], row.layout);
    const std::string accepted = quoted(doc.cells[4]);
    const std::string rejected = quoted(doc.cells[5]);
    ASSERT_FALSE(accepted.empty());
    ASSERT_FALSE(rejected.empty());
    EXPECT_NE(doc.cells[5].find("`: "), std::string::npos) << "a rejected example says why";
    EXPECT_EQ(testing::answer(code, accepted), 1) << accepted;
    EXPECT_EQ(testing::answer(code, rejected), 0) << rejected;
  }
  for (const auto& [code, documented] : rows)
    EXPECT_TRUE(code >= kFirstCode && code <= kLastCode) << "docs/codes.md lists code " << code;
}

}  // namespace
}  // namespace dlpv
