// The platform layer's text-mode reading: the same bytes on every platform,
// so that a name file written with CR LF line ends gives the same answers as
// one written with LF, on Linux and on Windows alike.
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

std::string read_text(const std::string& path) {
  std::FILE* f = open_text_file(path.c_str());
  EXPECT_NE(f, nullptr) << path;
  if (f == nullptr) return {};
  std::string out;
  for (int c; (c = std::getc(f)) != EOF;) out += static_cast<char>(c);
  std::fclose(f);
  return out;
}

TEST(TextFile, ReadsAsTheWindowsTextModeDoes) {
  const struct {
    std::string_view bytes;
    std::string_view read;
  } cases[] = {
      {"juan\r\nana\r\n", "juan\nana\n"},
      {"juan\nana", "juan\nana"},
      {"x\r\n\r\n\r\ny", "x\n\n\ny"},
      // A CR not followed by LF stays, also just before a CR LF and at the end.
      {"a\rb", "a\rb"},
      {"a\r\r\nb", "a\r\nb"},
      {"end\r", "end\r"},
      {"\n\r", "\n\r"},
      // Ctrl-Z ends the text.
      {"ab\x1a"
       "cd\r\n",
       "ab"},
      {"\x1a", ""},
      {"", ""},
      {"nul\0byte\r\n"sv, "nul\0byte\n"sv},
      {"\xc3\xb1\r\n\xff", "\xc3\xb1\n\xff"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_text(write_file("text/case", c.bytes)), c.read)
        << "bytes \"" << std::string(c.bytes) << "\"";
  }
}

TEST(TextFile, PairsSplitAcrossReadsStillJoin) {
  // Long enough to cross the stream's buffer many times, at every offset.
  std::string bytes;
  std::string read;
  for (int i = 0; i < 20000; ++i) {
    const std::string word(static_cast<std::size_t>(i % 7), 'w');
    bytes += word + "\r\n";
    read += word + "\n";
  }
  EXPECT_EQ(read_text(write_file("text/long", bytes)), read);
}

TEST(TextFile, ServesFormattedAndLineInput) {
  // The name file's reading: headers with formatted input, names line by
  // line into 128-byte records. A 126-byte name with its CR LF fills one
  // record exactly, as the LF alone would.
  const std::string long_name(126, 'n');
  const std::string path = write_file("text/names.txt", "FIRST-NAME-TOTAL=2\r\n\r\n" + long_name +
                                                            "\r\nana\r\nLAST-NAME-TOTAL= 1\r\n"
                                                            "de la fuente\r\n");
  std::FILE* f = open_text_file(path.c_str());
  ASSERT_NE(f, nullptr);
  int count = 0;
  char record[128];
  EXPECT_EQ(std::fscanf(f, "FIRST-NAME-TOTAL=%d\n", &count), 1);
  EXPECT_EQ(count, 2);
  ASSERT_NE(std::fgets(record, sizeof record, f), nullptr);
  EXPECT_EQ(std::string(record), long_name + "\n");
  ASSERT_NE(std::fgets(record, sizeof record, f), nullptr);
  EXPECT_STREQ(record, "ana\n");
  EXPECT_EQ(std::fscanf(f, "LAST-NAME-TOTAL=%d\n", &count), 1);
  EXPECT_EQ(count, 1);
  ASSERT_NE(std::fgets(record, sizeof record, f), nullptr);
  EXPECT_STREQ(record, "de la fuente\n");
  EXPECT_EQ(std::fgets(record, sizeof record, f), nullptr);
  EXPECT_NE(std::feof(f), 0);
  std::fclose(f);
}

TEST(TextFile, MissingFileGivesNull) {
  EXPECT_EQ(open_text_file((std::string(DLPV_TEST_TMP_DIR) + "/no/such/file").c_str()), nullptr);
}

// Code 123 reads its name file once per process; each case here starts from
// a fresh state and leaves one behind.
class NameFileTextMode : public ::testing::Test {
 protected:
  void SetUp() override {
    if (row_of(123)->kind != RowKind::kValidator) GTEST_SKIP() << "code 123 not yet available";
    reset();
  }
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
