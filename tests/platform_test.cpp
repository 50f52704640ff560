// The name file is read in text mode with the same bytes on every platform: a
// file written with CR LF line ends gives the answers of one written with LF,
// on Linux and on Windows alike.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "dlpvalidate.h"
#include "interface/dispatch.h"
#include "interface/platform.h"
#include "interface/state.h"

namespace dlpv {
namespace {

namespace fs = std::filesystem;
using namespace std::literals;

// Writes bytes unchanged (binary mode) into the test directory; returns the
// file's path.
std::string write_file(const std::string& relative, std::string_view bytes) {
  const fs::path path = fs::path(DLPV_TEST_TMP_DIR) / relative;
  fs::create_directories(path.parent_path());
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  EXPECT_NE(f, nullptr) << path;
  if (f == nullptr) return path.string();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path.string();
}

// Code 123 reads its name file once per process; each case here starts from
// a fresh state and leaves one behind.
class NameFileTextMode : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    release_name_lists();
    library_state().name_lists_loaded = false;
    set_cfg_path("");
  }

  // Answers for a few candidates with the name file written with the given
  // line end.
  static std::string answers(const std::string& dir, std::string_view eol) {
    const std::string long_name(126, 'n');
    const std::string lines[] = {
        "FIRST-NAME-TOTAL=3",
        long_name,
        "juan",
        "mar\xc3\xad"
        "a",
        "LAST-NAME-TOTAL=2",
        "garcia",
        "de la fuente",
    };
    std::string file;
    for (const std::string& line : lines) file += line + std::string(eol);
    const fs::path path(write_file(dir + "/spanish-name.txt", file));
    set_cfg_path((path.parent_path().string() + "/").c_str());
    std::string out;
    for (std::string candidate : {"juan garcia"s, long_name + " garcia", "Maria de la Fuente"s,
                                  "MARÍA GARCÍA"s, "juan lopez"s, "garcia juan"s}) {
      out += std::to_string(validate_external_entity_value_impl(
          123, candidate.data(), static_cast<std::int32_t>(candidate.size())));
    }
    return out;
  }
};

TEST_F(NameFileTextMode, CrLfFileGivesTheAnswersOfAnLfFile) {
  EXPECT_EQ(answers("names-lf", "\n"), "111100");
  reset();
  EXPECT_EQ(answers("names-crlf", "\r\n"), "111100");
}

}  // namespace
}  // namespace dlpv
