// Spanish names (code 123): the fold and the order of names, the name file
// as the loader reads it, the matcher with the caller's buffer, and the
// lifecycle of the lists (retry, path changes, release).
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "dlpvalidate.h"
#include "interface/platform.h"
#include "interface/state.h"
#include "names/name_file.h"
#include "names/name_fold.h"
#include "tests/support/cases.h"

namespace dlpv {
namespace {

namespace fs = std::filesystem;
using namespace std::literals;
using testing::printable;

const unsigned char* bytes(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.c_str());
}

std::string fold(std::string_view name) {
  std::string buffer(name);
  const std::size_t length = fold_name(reinterpret_cast<unsigned char*>(buffer.data()));
  EXPECT_EQ(length, std::strlen(buffer.c_str())) << printable(name);
  buffer.resize(length);
  return buffer;
}

TEST(NameFold, ReducesAccentedLettersAndCapitals) {
  const struct {
    std::string_view name;
    std::string_view folded;
  } cases[] = {
      {"JOSÉ", "jose"},
      {"Íñigo", "inigo"},
      {"Begoña", "begona"},
      {"àáèéìíòóùúüñ", "aaeeiioouuun"},
      {"ÀÁÈÉÌÍÒÓÙÚÜÑ", "aaeeiioouuun"},
      // The byte after a folded letter is not visited again: a capital
      // there stays, which the order ignores.
      {"MUÑOZ", "munOz"},
      {"NÚÑEZ", "nunEz"},
      // 0xC3 with a byte outside the table loses one byte unreplaced: the
      // 0xC3 at a later position, the second byte at position 0.
      {"Fran\xC3\xA7ois", "fran\xA7ois"},
      {"\xC3\xA7"
       "a",
       "a"},
      // A lone 0xC3 meets the terminating NUL only when an earlier removal
      // has brought the end of the string into the positions visited.
      {"ab\xC3", "ab\xC3"},
      {"\xC3\xA9\xC3", "e"},
      {"\xC3", "\xC3"},
      {"\xC3x", ""},
      {"\xC3\xC3\xC3\xC3", "\xC3"},
      // Other bytes are kept as they are.
      {"garc\xED"
       "a",
       "garc\xED"
       "a"},
      {"de la fuente", "de la fuente"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fold(c.name), c.folded) << "name \"" << printable(c.name) << "\"";
}

// The matcher skips pieces longer than kLongestMatchableName; that is sound
// only if no string shrinks below about half its length.
TEST(NameFold, NoStringFoldsBelowHalfItsLength) {
  const unsigned char alphabet[] = {0xC3, 0xA9, 0x91, 'A', 'x'};
  constexpr std::size_t kSymbols = sizeof alphabet;
  for (std::size_t length = 1; length <= 8; ++length) {
    std::vector<std::size_t> digits(length, 0);
    for (;;) {
      unsigned char name[16];
      for (std::size_t i = 0; i < length; ++i) name[i] = alphabet[digits[i]];
      name[length] = '\0';
      const std::size_t folded = fold_name(name);
      ASSERT_LE(length, 2 * folded + 2) << "length " << length;
      std::size_t i = 0;
      while (i < length && ++digits[i] == kSymbols) digits[i++] = 0;
      if (i == length) break;
    }
  }
  std::string longest(kLongestMatchableName + 1, '\xC3');
  EXPECT_GT(fold(longest).size(), kNameRecordSize - 1);
}

// The matcher folds candidate pieces in one pass of its own; it must leave
// exactly what fold_name leaves, in small letters, on every short string of
// the bytes the fold treats apart.
TEST(NameFold, TheCandidateKeyIsTheFoldMadeSmall) {
  const unsigned char alphabet[] = {0xC3, 0x80, 0xA9, 0xA7, 'A', 'a', ' '};
  constexpr std::size_t kSymbols = sizeof alphabet;
  for (std::size_t length = 0; length <= 6; ++length) {
    std::vector<std::size_t> digits(length, 0);
    for (;;) {
      std::string name;
      for (std::size_t i = 0; i < length; ++i) name += static_cast<char>(alphabet[digits[i]]);
      std::string expected = fold(name);
      for (char& c : expected) c = static_cast<char>(to_lower(static_cast<unsigned char>(c)));
      NameKey key;
      fold_key(bytes(name), bytes(name) + name.size(), key);
      ASSERT_EQ(std::string(reinterpret_cast<const char*>(key.bytes()), key.length), expected)
          << printable(name);
      ASSERT_EQ(key.bytes()[key.length], 0) << printable(name);
      std::size_t i = 0;
      while (i < length && ++digits[i] == kSymbols) digits[i++] = 0;
      if (i == length) break;
    }
  }
  // The longest piece that can still fold to a record's length (its first
  // 0xC3 stays to pair with the third byte, its last one goes), and one
  // byte more.
  std::string longest = "\xC3x\x9A";
  for (std::size_t i = 1; i < kNameRecordSize - 1; ++i) longest += "\xC3\x9A";
  longest += '\xC3';
  ASSERT_EQ(longest.size(), kLongestMatchableName);
  const std::string folded(kNameRecordSize - 1, 'u');
  ASSERT_EQ(fold(longest), folded);
  NameKey key;
  fold_key(bytes(longest), bytes(longest) + longest.size(), key);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(key.bytes()), key.length), folded);
  longest += 'u';
  fold_key(bytes(longest), bytes(longest) + longest.size(), key);
  EXPECT_GT(key.length, kNameRecordSize - 1);
}

TEST(NameOrder, IgnoresAsciiCaseAndComparesOtherBytesUnsigned) {
  const struct {
    std::string a, b;
    int sign;
  } cases[] = {
      {"garcia", "GARCIA", 0}, {"munOz", "munoz", 0}, {"ana", "anabel", -1}, {"zoe", "ana", 1},
      {"z", "\xC3", -1},       {"[", "a", -1},        {"[", "A", -1},        {"de la", "de", 1},
      {"", "a", -1},           {"", "", 0},
  };
  for (const auto& c : cases) {
    const int result = compare_names(bytes(c.a), bytes(c.b));
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
  }
}

TEST(NameOrder, SortingOrdersEveryRecordAndKeepsTheNames) {
  // Names that share their first sixteen bytes, differ only in case, or
  // end inside the key exercise every branch of the comparison.
  std::vector<std::string> names = {"zoe",
                                    "fernandez de la vega",
                                    "FERNANDEZ DE LA CRUZ",
                                    "fernandez de la",
                                    "ana",
                                    "Ana",
                                    "",
                                    "fernandez de la vegA",
                                    "\xC3\xA7",
                                    "a",
                                    "[x",
                                    "maria",
                                    "jose",
                                    "fernandez de la torre"};
  for (int i = 0; i < 200; ++i) names.push_back("name" + std::to_string(i * 7919 % 200));
  std::vector<NameRecord> list(names.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    std::memcpy(list[i].text, names[i].c_str(), names[i].size() + 1);
  sort_names(list.data(), static_cast<std::int32_t>(list.size()));

  std::vector<std::string> sorted;
  for (const NameRecord& r : list) sorted.emplace_back(r.text);
  for (std::size_t i = 1; i < sorted.size(); ++i)
    EXPECT_LE(compare_names(bytes(sorted[i - 1]), bytes(sorted[i])), 0)
        << sorted[i - 1] << " before " << sorted[i];
  std::sort(names.begin(), names.end());
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, names);
  for (const std::string& name : names)
    EXPECT_TRUE(list_contains(list.data(), static_cast<std::int32_t>(list.size()), bytes(name)))
        << name;
  EXPECT_FALSE(list_contains(list.data(), static_cast<std::int32_t>(list.size()), bytes("jos")));
  EXPECT_FALSE(list_contains(list.data(), 0, bytes("ana")));
}

// The lines the loader writes to standard output.
std::vector<std::string>& output_lines() {
  static std::vector<std::string> lines;
  return lines;
}
void record_output(const char* line) { output_lines().emplace_back(line); }

// Leaves the library as it is when freshly loaded, whatever a test did.
void reset_library() {
  validate_external_entity_free_res();
  library_state().name_lists_loaded = false;
  validate_external_entity_set_cfg_path("");
}

std::vector<std::string> names_of(const NameRecord* list, std::int32_t count) {
  std::vector<std::string> names;
  for (std::int32_t i = 0; i < count; ++i) names.emplace_back(list[i].text);
  return names;
}

constexpr std::string_view kFixture =
    "FIRST-NAME-TOTAL=4\n"
    "Juan\n"
    "José\n"
    "MARÍA\n"
    "ana\n"
    "LAST-NAME-TOTAL=4\n"
    "García\n"
    "lopez\n"
    "García López\n"
    "de la Fuente\n";

// Each test has a directory of its own under the tests' temporary directory,
// named after it, so that tests may run at the same time.
class SpanishNames : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_library();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(DLPV_TEST_TMP_DIR) / "spanish_names" / info->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    use_directory(dir_);
    output_lines().clear();
    set_standard_output_hook(record_output);
  }
  void TearDown() override {
    reset_library();
    set_standard_output_hook(nullptr);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  static void use_directory(const fs::path& dir) {
    validate_external_entity_set_cfg_path((dir.string() + "/").c_str());
  }
  void write_file(std::string_view content) const { write_file(dir_, content); }
  static void write_file(const fs::path& dir, std::string_view content) {
    std::ofstream(dir / "spanish-name.txt", std::ios::binary) << content;
  }
  static int judge(std::string_view candidate) { return testing::answer(123, candidate); }
  static bool loaded() { return library_state().name_lists_loaded; }
  static std::vector<std::string> first_names() {
    return names_of(library_state().first_name_list, library_state().first_name_count);
  }
  static std::vector<std::string> last_names() {
    return names_of(library_state().last_name_list, library_state().last_name_count);
  }

  fs::path dir_;
};

using Names = std::vector<std::string>;

TEST_F(SpanishNames, AcceptsAKnownFirstNameFollowedByAKnownLastName) {
  write_file(kFixture);
  testing::expect_answers(123, {
                                   {"Juan Garcia", 1},
                                   {"juan garcia lopez", 1},
                                   {"JOSÉ LÓPEZ", 1},
                                   {"MARÍA LÓPEZ", 1},
                                   {"Maria de la Fuente", 1},
                                   {"Jose García", 1},
                                   {"Juan Garcia\r\n", 1},
                                   {"Juan Garcia ", 1},
                                   {"Juan Garcia\0trailing"sv, 1},
                                   // The first name may be any word but the last.
                                   {"Sr Juan Garcia", 1},
                                   {" Juan Garcia", 1},
                               });
}

TEST_F(SpanishNames, RejectsWhatIsNotAFirstNameAndALastName) {
  write_file(kFixture);
  testing::expect_answers(123, {
                                   // No blank, or too short.
                                   {"Juan", 0},
                                   {"ab", 0},
                                   {"a b", 0},
                                   {"", 0},
                                   {"Juan\r\nGarcia", 0},
                                   {"Juan\0 Garcia"sv, 0},
                                   // A first name in the last word leaves no last name.
                                   {"Garcia Juan", 0},
                                   {"Juan Perez Garcia", 0},
                                   {"Juan de la", 0},
                                   // Only the first word that is a first name is tried.
                                   {"Ana Juan Garcia", 0},
                                   // The last name begins right after one blank.
                                   {"Ana  Garcia", 0},
                                   // A Latin-1 accent is not folded.
                                   {"Juan Garc\xED"
                                    "a",
                                    0},
                                   {"\xFF\xFE\xFD \xC3\xC3\xC3", 0},
                               });
}

// The candidate is scanned eight bytes at a time, its last bytes as the end
// of the last eight: a name must be found, and CR and LF replaced, wherever
// they fall against those words.
TEST_F(SpanishNames, NamesAreFoundWhereverTheyFallInTheCandidate) {
  write_file(kFixture);
  for (std::size_t shift = 0; shift <= 17; ++shift) {
    const std::string blanks(shift, ' ');
    SCOPED_TRACE("after " + std::to_string(shift) + " blanks");
    testing::expect_answers(123, {
                                     {blanks + "Juan Garcia", 1},
                                     {blanks + "Juan Garci", 0},
                                     {blanks + "Juan de la Fuente", 1},
                                     {blanks + "Juan de la Fuent", 0},
                                     {blanks + "Juan Garcia lopez", 1},
                                     {blanks + "Juan\rGarcia", 0},
                                     {blanks + "Juan Garcia\n", 1},
                                     {blanks + "Juan\0Garcia"s, 0},
                                 });
    std::string buffer = blanks + "Juan Garcia\r\nx\r";
    EXPECT_EQ(validate_external_entity_value_impl(123, buffer.data(),
                                                  static_cast<std::int32_t>(buffer.size())),
              1);
    EXPECT_EQ(buffer, blanks + "Juan Garcia\0\0x\0"s);
  }
}

// Names of one and two bytes, and names whose first two bytes hold a 0xC3,
// are found although the index turns pieces away by their first two bytes.
TEST_F(SpanishNames, ShortAndAccentedOpeningsAreLookedUp) {
  write_file(
      "FIRST-NAME-TOTAL=4\nJo\nJ\n\xC3\x89va\n\xC3\xA7x\nLAST-NAME-TOTAL=3\nRi\n\xC3\x91u\nPe\n");
  testing::expect_answers(123, {
                                   {"Jo Ri", 1},
                                   {"J Ri", 1},
                                   {"J\xC3\xB3 Ri", 1},
                                   {"\xC3\x89VA Ri", 1},
                                   {"\xC3\xA9va Ri", 1},
                                   {"\xC3\xA7x Ri", 1},
                                   // A capital after the 0xC3 keeps it.
                                   {"\xC3\xA7X Ri", 0},
                                   {"Jo \xC3\xB1U", 1},
                                   {"Jo P\xC3\xA9", 1},
                                   {"Jo Rio", 0},
                                   {"Ja Ri", 0},
                                   {"Jo R", 0},
                               });
}

// Without room for its index a list is searched in its sorted records, with
// the same answers.
TEST_F(SpanishNames, AListWithoutItsIndexGivesTheSameAnswers) {
  write_file(kFixture);
  const std::initializer_list<testing::Expect> cases = {
      {"Juan Garcia", 1},       {"JOSÉ LÓPEZ", 1},   {"Maria de la Fuente", 1},
      {"Sr Juan Garcia", 1},    {"Juan Perez", 0},   {"Ana Juan Garcia", 0},
      {"Juan Garcia Lopez", 1}, {"Pedro Garcia", 0}, {"Juan \xC3x", 0},
  };
  testing::expect_answers(123, cases);
  LibraryState& state = library_state();
  const NameIndex first = state.first_name_index;
  const NameIndex last = state.last_name_index;
  ASSERT_NE(first.slots, nullptr);
  ASSERT_NE(last.slots, nullptr);
  state.first_name_index.slots = nullptr;
  state.last_name_index.slots = nullptr;
  testing::expect_answers(123, cases);
  state.first_name_index = first;
  state.last_name_index = last;
}

TEST_F(SpanishNames, LongCandidatesAreJudgedWithoutReadingPastTheirLength) {
  write_file(kFixture);
  std::string many_words;
  for (int i = 0; i < 5000; ++i) many_words += " x";
  testing::expect_answers(123, {
                                   {"Juan " + std::string(10000, 'a'), 0},
                                   {"Juan Garcia" + many_words, 1},
                                   {many_words.substr(1) + " Juan Garcia", 1},
                                   {"Juan" + many_words, 0},
                                   {"Juan " + std::string(300, '\xC3') + " Garcia", 0},
                               });
  // A length beyond the buffer is read only up to the caller's NUL.
  char text[] = "Juan Garcia";
  EXPECT_EQ(validate_external_entity_value_impl(123, text, INT_MAX), 1);
}

TEST_F(SpanishNames, NullTextAndShortLengthsAreRejected) {
  write_file(kFixture);
  EXPECT_EQ(validate_external_entity_value_impl(123, nullptr, 20), 0);
  char text[] = "Juan Garcia";
  for (std::int32_t length : {-1, INT_MIN, 0, 2})
    EXPECT_EQ(validate_external_entity_value_impl(123, text, length), 0) << length;
  EXPECT_STREQ(text, "Juan Garcia");
  // The lists were loaded by the first of these calls all the same.
  EXPECT_TRUE(loaded());
}

TEST_F(SpanishNames, CrAndLfBecomeNulInTheCallersBufferUpToItsNulOrLength) {
  write_file(kFixture);
  const struct {
    std::string_view candidate;
    std::int32_t length;
    std::string_view after;
    int expected;
  } cases[] = {
      {"Juan Garcia\r\n", 13, "Juan Garcia\0\0"sv, 1},
      {"Juan\r\nGarcia", 12, "Juan\0\0Garcia"sv, 0},
      {"\r\nJuan Garcia", 13, "\0\0Juan Garcia"sv, 0},
      // The scan ends at the caller's NUL ...
      {"Juan\rGarcia\0x\ry\n"sv, 16, "Juan\0Garcia\0x\ry\n"sv, 0},
      // ... and at the length given.
      {"Juan Garcia\r\n", 12, "Juan Garcia\0\n"sv, 1},
      // A length beyond the buffer: nothing after the NUL that ends it is
      // read (the buffer is long enough to lie on the heap, where the
      // sanitizers see every byte read).
      {"Juan de la Fuente Garcia\r\n", INT_MAX, "Juan de la Fuente Garcia\0\0"sv, 1},
      // Too short to be judged: nothing is written.
      {"\r\n", 2, "\r\n", 0},
  };
  for (const auto& c : cases) {
    std::string buffer(c.candidate);
    EXPECT_EQ(validate_external_entity_value_impl(123, buffer.data(), c.length), c.expected)
        << printable(c.candidate);
    EXPECT_EQ(buffer, c.after) << printable(c.candidate);
  }
}

TEST_F(SpanishNames, ReadsTheFileAsTheLoaderMustWhateverItHolds) {
  const std::string long_line(127, 'a');
  const std::string almost_long(126, 'a');
  // Far fewer lines than counted, some of them longer than a record.
  std::string many_lines = "FIRST-NAME-TOTAL=10000000\n" + std::string(300, 'a') + "\n";
  Names many_names = {std::string(46, 'a'), long_line, long_line, "last-name-total=1"};
  for (int i = 100; i < 300; ++i) {
    many_lines += "n" + std::to_string(i) + "\n";
    many_names.push_back("n" + std::to_string(i));
  }
  many_lines += "LAST-NAME-TOTAL=1\nruiz";
  many_names.push_back("ruiz");
  const struct {
    const char* what;
    std::string file;
    Names first;
    Names last;
    std::size_t lines;  // on standard output
  } cases[] = {
      {"names are folded and sorted",
       "FIRST-NAME-TOTAL=3\nZoe\nÍñigo\nÁlvaro\nLAST-NAME-TOTAL=2\nMUÑOZ\nde la Fuente\n",
       {"alvaro", "inigo", "zoe"},
       {"de la fuente", "munOz"},
       1},
      {"CR LF reads as LF; a lone CR stays, unless it ends the record",
       "FIRST-NAME-TOTAL=2\r\nJuan\r\na\rb\r\nLAST-NAME-TOTAL=1\r\nx\ry",
       {"a\rb", "juan"},
       {"x"},
       1},
      {"the count may have white space and a sign; white space after it is skipped",
       "FIRST-NAME-TOTAL= +2\n\n \t juan\nana\nLAST-NAME-TOTAL=\n1   lopez\n",
       {"ana", "juan"},
       {"lopez"},
       1},
      {"the rest of the header line is the first name",
       "FIRST-NAME-TOTAL=1lucas\nLAST-NAME-TOTAL=1\nruiz\n",
       {"lucas"},
       {"ruiz"},
       1},
      {"a NUL read from the file ends the name",
       "FIRST-NAME-TOTAL=1\njo\0se\nLAST-NAME-TOTAL=1\nruiz\n"s,
       {"jo"},
       {"ruiz"},
       1},
      {"a line of 127 bytes and more continues in a record that counts",
       "FIRST-NAME-TOTAL=4\n" + long_line + "\n" + long_line + "bcd\nLAST-NAME-TOTAL=1\nruiz\n",
       {"", long_line, long_line, "bcd"},
       {"ruiz"},
       1},
      {"a CR, alone or before a LF, as the last byte of a full record",
       "FIRST-NAME-TOTAL=5\n" + almost_long + "\r\n" + almost_long + "\rb\n" + long_line +
           "\r\nLAST-NAME-TOTAL=1\nruiz\n",
       {"", almost_long, almost_long, long_line, "b"},
       {"ruiz"},
       1},
      {"the order ignores ASCII case and the bytes after the sixteenth decide",
       "FIRST-NAME-TOTAL=9\nx\xC3\x81Z\nx\xC3\x81"
       "a\nxab\nx\xE2\x82\xAC\nx@\nx[\nx`\nx{\n"
       "xxxxxxxxxxxxxxx\xC3\x81Z\nLAST-NAME-TOTAL=2\nxxxxxxxxxxxxxxxxB\nxxxxxxxxxxxxxxxxa\n",
       {"x@", "x[", "x`", "xaa", "xab", "xaZ", "xxxxxxxxxxxxxxxaZ", "x{", "x\xE2\x82\xAC"},
       {"xxxxxxxxxxxxxxxxa", "xxxxxxxxxxxxxxxxb"},
       1},
      {"a count far beyond the lines held", many_lines, many_names, {}, 0},
      {"a byte-order mark hides the header", "\xEF\xBB\xBF" + std::string(kFixture), {}, {}, 0},
      {"no header", "Juan\nLAST-NAME-TOTAL=1\nruiz\n", {}, {}, 0},
      {"a header without a number", "FIRST-NAME-TOTAL=x\njuan\n", {}, {}, 0},
      {"a count of 0", "FIRST-NAME-TOTAL=0\nLAST-NAME-TOTAL=1\nruiz\n", {}, {}, 0},
      {"a negative count", "FIRST-NAME-TOTAL=-1\njuan\n", {}, {}, 0},
      {"a count above the limit", "FIRST-NAME-TOTAL=10000001\njuan\n", {}, {}, 0},
      {"a count too large for an int", "FIRST-NAME-TOTAL=4294967297\njuan\n", {}, {}, 0},
      {"an empty file", "", {}, {}, 0},
      {"a blank line before the last header",
       "FIRST-NAME-TOTAL=1\njuan\n\nLAST-NAME-TOTAL=1\nruiz\n",
       {"juan"},
       {},
       0},
      {"fewer first names than counted: the last header is read as a name",
       "FIRST-NAME-TOTAL=5\njuan\nLAST-NAME-TOTAL=1\nruiz\n",
       {"juan", "last-name-total=1", "ruiz"},
       {},
       0},
      {"fewer last names than counted",
       "FIRST-NAME-TOTAL=1\njuan\nLAST-NAME-TOTAL=3\nruiz\n",
       {"juan"},
       {"ruiz"},
       1},
      {"a last-name header without a number",
       "FIRST-NAME-TOTAL=1\njuan\nLAST-NAME-TOTAL=\n",
       {"juan"},
       {},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset_library();
    use_directory(dir_);
    write_file(c.file);
    output_lines().clear();
    char candidate[] = "Juan Ruiz";
    validate_external_entity_value_impl(123, candidate, 9);
    EXPECT_TRUE(loaded());
    EXPECT_EQ(first_names(), c.first);
    EXPECT_EQ(last_names(), c.last);
    EXPECT_EQ(output_lines(), std::vector<std::string>(c.lines, "At the last of lname\n"));
    EXPECT_EQ(library_state().first_name_list == nullptr, c.first.empty());
    EXPECT_EQ(library_state().last_name_list == nullptr, c.last.empty());
    // The same bytes from memory, as the name-file fuzzer feeds them.
    reset_library();
    output_lines().clear();
    load_name_lists_from_memory(reinterpret_cast<const unsigned char*>(c.file.data()),
                                c.file.size());
    EXPECT_TRUE(loaded());
    EXPECT_EQ(first_names(), c.first);
    EXPECT_EQ(last_names(), c.last);
    EXPECT_EQ(output_lines(), std::vector<std::string>(c.lines, "At the last of lname\n"));
  }
}

// The address-space limit is a POSIX resource limit; the sanitizers'
// allocator would abort under it instead of failing an allocation.
#if !defined(__SANITIZE_ADDRESS__) && !defined(_WIN32)
#define DLPV_ADDRESS_SPACE_LIMIT_TEST 1
// The process's address space now, in bytes.
std::size_t address_space_in_use() {
  std::size_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}
#endif

TEST_F(SpanishNames, ReservesNoMoreThanTheFileCanFill) {
  constexpr std::string_view kClaimsTooMuch =
      "FIRST-NAME-TOTAL=10000000\njuan\nana\nLAST-NAME-TOTAL=10000000\n"
      "garcia\nlopez\nde la fuente\n";
  write_file(kClaimsTooMuch);
  EXPECT_EQ(judge("Juan Garcia"), 0);  // the last header was read as a first name
  EXPECT_EQ(first_names().size(), 6u);
#if defined(_WIN32)
  EXPECT_LT(_msize(library_state().first_name_list), std::size_t{64} << 10);
#else
  EXPECT_LT(malloc_usable_size(library_state().first_name_list), std::size_t{64} << 10);
#endif
#if defined(DLPV_ADDRESS_SPACE_LIMIT_TEST)
  // With far less address space than 10,000,000 records take, the list is
  // still read (the sanitizers' allocator would abort instead of failing).
  reset_library();
  use_directory(dir_);
  EXPECT_EXIT(
      {
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = address_space_in_use() + (std::size_t{512} << 20);
        setrlimit(RLIMIT_AS, &limit);
        char candidate[] = "Juan Garcia";
        validate_external_entity_value_impl(123, candidate, 11);
        std::_Exit(library_state().first_name_count);
      },
      ::testing::ExitedWithCode(6), "");
#endif
}

TEST_F(SpanishNames, RecordsOfLongAndBlankLinesAreMatchedAsTheyFold) {
  // A blank line and the end of a line of 127 bytes give empty records,
  // which a last-name text that is empty, or folds to nothing, matches.
  const std::string long_line(127, 'u');
  std::string accented;
  for (int i = 0; i < 127; ++i) accented += "ú";
  write_file("FIRST-NAME-TOTAL=2\njuan\n\nLAST-NAME-TOTAL=4\ngarcia\n\n" + long_line + "\n");
  testing::expect_answers(123, {
                                   {"Juan Garcia", 1},
                                   {"Juan ", 1},
                                   {"Juan  Garcia", 1},
                                   {"Perez ", 0},
                                   // 0xC3 and a byte outside the table fold to nothing.
                                   {"Juan \xC3x", 1},
                                   {"\xC3x Garcia", 1},
                                   {"\xC3x Perez", 0},
                                   // 254 bytes that fold to the longest name a record holds.
                                   {"Juan " + accented, 1},
                                   {"Juan " + accented + "u", 0},
                               });
  EXPECT_EQ(first_names(), (Names{"", "juan"}));
  EXPECT_EQ(last_names(), (Names{"", "", "garcia", long_line}));
}

TEST_F(SpanishNames, NamesEndingAroundTheWordsOfTheKeysSortAndMatch) {
  // Names that end just before, at and after each eight-byte word of the
  // sort key and of the index's keys, some that fold across a word's end,
  // and the longest a record holds. Run under valgrind too (names_valgrind):
  // every byte that the keys are built from must have been written.
  Names first = {"Joséfina", "Íñigo", "ANA"};
  Names last = {"Martínez", "Fernández de Oña", "MUÑOZ"};
  for (const std::size_t length : {1, 2, 6, 7, 8, 9, 14, 15, 16, 17, 18, 23, 24, 25, 126, 127}) {
    const char end = static_cast<char>('a' + length % 26);
    first.push_back(std::string(length - 1, 'j') + end);
    last.push_back(std::string(length - 1, 'g') + end);
  }
  // The line feed after 127 bytes is a record of its own, an empty name.
  std::string file = "FIRST-NAME-TOTAL=" + std::to_string(first.size() + 1) + "\n";
  for (auto name = first.rbegin(); name != first.rend(); ++name) file += *name + "\n";
  file += "LAST-NAME-TOTAL=" + std::to_string(last.size() + 1) + "\n";
  for (auto name = last.rbegin(); name != last.rend(); ++name) file += *name + "\n";
  write_file(file);

  for (const std::string& f : first)
    for (const std::string& l : last) {
      EXPECT_EQ(judge(f + " " + l), 1) << f << " " << l;
      EXPECT_EQ(judge(f + "x " + l), 0) << f << "x " << l;
      EXPECT_EQ(judge(f + " " + l + "x"), 0) << f << " " << l << "x";
    }
  const auto expect_sorted_folds = [](Names listed, const Names& written) {
    for (std::size_t i = 1; i < listed.size(); ++i)
      EXPECT_LT(compare_names(bytes(listed[i - 1]), bytes(listed[i])), 0)
          << listed[i - 1] << " before " << listed[i];
    Names folded = {""};
    for (const std::string& name : written) folded.push_back(fold(name));
    std::sort(listed.begin(), listed.end());
    std::sort(folded.begin(), folded.end());
    EXPECT_EQ(listed, folded);
  };
  expect_sorted_folds(first_names(), first);
  expect_sorted_folds(last_names(), last);
}

TEST_F(SpanishNames, AnEmptyLastNameRecordAcceptsAFirstNameAndATrailingBlank) {
  // The shipped kind of list has no empty record: a trailing blank leaves an
  // empty last-name text that matches nothing.
  write_file(kFixture);
  testing::expect_answers(123, {{"Juan ", 0}, {"Ana  Garcia", 0}});
  reset_library();
  // The line feed of a line of 127 bytes is read as the next record, an
  // empty one, in a list without blank lines.
  write_file("FIRST-NAME-TOTAL=1\njuan\nLAST-NAME-TOTAL=3\ngarcia\n" + std::string(127, 'x') +
             "\n");
  use_directory(dir_);
  testing::expect_answers(123, {{"Juan ", 1}, {"Juan Garcia", 1}, {"Ana ", 0}, {"Juan", 0}});
  EXPECT_EQ(last_names(), (Names{"", "garcia", std::string(127, 'x')}));
}

TEST_F(SpanishNames, AFileThatDoesNotOpenIsTriedAgainOnTheNextCall) {
  EXPECT_EQ(judge("Juan Garcia"), 0);
  EXPECT_FALSE(loaded());
  // A directory in the file's place counts as no file.
  fs::create_directory(dir_ / "spanish-name.txt");
  EXPECT_EQ(judge("Juan Garcia"), 0);
  EXPECT_FALSE(loaded());
  fs::remove(dir_ / "spanish-name.txt");
#if !defined(_WIN32)
  // An unreadable file (root reads every file, so only for other users).
  if (geteuid() != 0) {
    write_file(kFixture);
    chmod((dir_ / "spanish-name.txt").c_str(), 0);
    EXPECT_EQ(judge("Juan Garcia"), 0);
    EXPECT_FALSE(loaded());
    fs::remove(dir_ / "spanish-name.txt");
  }
#endif
  // The path set at the time of the call counts.
  const fs::path other = dir_ / "other";
  fs::create_directory(other);
  write_file(other, kFixture);
  use_directory(other);
  EXPECT_EQ(judge("Juan Garcia"), 1);
  EXPECT_TRUE(loaded());
  EXPECT_EQ(output_lines().size(), 1u);
}

#if !defined(_WIN32)
TEST_F(SpanishNames, AFifoOrADeviceInTheFilesPlaceCountsAsNoFileWithoutWaiting) {
  const fs::path file = dir_ / "spanish-name.txt";
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  auto answer = std::async(std::launch::async, [] { return judge("Juan Garcia"); });
  if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    // Blocked waiting for a writer: one that comes and goes lets it go on.
    const int writer = open(file.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
    answer.wait();
    FAIL() << "the first call waited on a FIFO named spanish-name.txt";
  }
  EXPECT_EQ(answer.get(), 0);
  EXPECT_FALSE(loaded());
  fs::remove(file);
  fs::create_symlink("/dev/null", file);
  EXPECT_EQ(judge("Juan Garcia"), 0);
  EXPECT_FALSE(loaded());
  // The file in its place is loaded by the next call.
  fs::remove(file);
  write_file(kFixture);
  EXPECT_EQ(judge("Juan Garcia"), 1);
  EXPECT_TRUE(loaded());
}
#endif

TEST_F(SpanishNames, APathTooLongForTheFileNameCountsAsNoFile) {
  write_file(kFixture);
  // "/." and "//" name the same directory with a longer path: 1007 bytes
  // leave room for the file name, 1008 do not.
  std::string path = dir_.string();
  while (path.size() + 2 <= 1006) path += "/.";
  while (path.size() < 1007) path += "/";
  ASSERT_EQ(path.size(), 1007u);
  validate_external_entity_set_cfg_path((path + "/").c_str());
  EXPECT_EQ(judge("Juan Garcia"), 0);
  EXPECT_FALSE(loaded());
#if !defined(_WIN32)
  // Windows opens no path this long, whatever the library leaves room for.
  validate_external_entity_set_cfg_path(path.c_str());
  EXPECT_EQ(judge("Juan Garcia"), 1);
#endif
}

TEST_F(SpanishNames, OnceLoadedTheFileIsNotReadAgain) {
  write_file(kFixture);
  EXPECT_EQ(judge("Juan Garcia"), 1);
  write_file("FIRST-NAME-TOTAL=1\npedro\nLAST-NAME-TOTAL=1\nruiz\n");
  use_directory(dir_ / "nowhere");
  EXPECT_EQ(judge("Juan Garcia"), 1);
  EXPECT_EQ(judge("Pedro Ruiz"), 0);
  EXPECT_EQ(output_lines().size(), 1u);
}

TEST_F(SpanishNames, ReleaseAfterLoadingRejectsEveryLaterCandidate) {
  write_file(kFixture);
  EXPECT_EQ(judge("Juan Garcia"), 1);
  validate_external_entity_free_res();
  EXPECT_TRUE(loaded());
  EXPECT_EQ(library_state().first_name_list, nullptr);
  EXPECT_EQ(library_state().last_name_count, 0);
  std::string buffer = "Juan Garcia\r\n";
  EXPECT_EQ(validate_external_entity_value_impl(123, buffer.data(), 13), 0);
  EXPECT_EQ(buffer, "Juan Garcia\0\0"sv);
  validate_external_entity_free_res();
  EXPECT_EQ(judge("Juan Garcia"), 0);
  EXPECT_EQ(output_lines().size(), 1u);
}

TEST_F(SpanishNames, ReleaseBeforeLoadingLeavesTheFirstLoadToCome) {
  write_file(kFixture);
  validate_external_entity_free_res();
  EXPECT_FALSE(loaded());
  EXPECT_EQ(judge("Juan Garcia"), 1);
}

TEST_F(SpanishNames, AMissingFileLeavesTheCallersBufferAsItWas) {
  std::string buffer = "Juan Garcia\r\n";
  EXPECT_EQ(validate_external_entity_value_impl(123, buffer.data(), 13), 0);
  EXPECT_EQ(buffer, "Juan Garcia\r\n");
}

TEST(ShippedNameFile, HoldsCommonSpanishNames) {
  reset_library();
  validate_external_entity_set_cfg_path(DLPV_SOURCE_DIR "/data/");
  set_standard_output_hook(record_output);
  testing::expect_answers(123, {
                                   {"José García López", 1},
                                   {"MARÍA DE LA FUENTE", 1},
                                   {"Íñigo Muñoz", 1},
                                   {"Begoña Núñez", 1},
                                   {"Arantxa Etxeberria", 1},
                                   {"Jordi Puig", 1},
                                   {"Juan Pérez-Llorca", 1},
                                   {"Garcia Jose", 0},
                                   {"Xyzzy Plugh", 0},
                               });
  EXPECT_GE(library_state().first_name_count, 300);
  EXPECT_GE(library_state().last_name_count, 1000);
  reset_library();
  set_standard_output_hook(nullptr);
}

}  // namespace
}  // namespace dlpv
