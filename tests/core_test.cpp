// The core's face for the project's own tools (interface/core.h): the rows'
// word on which validators write into their candidate against what the
// validators do, judging that never writes the caller's bytes, codes by
// number or name, and the names service, also under threads (built with
// DLPV_TSAN, ThreadSanitizer watches it).
#include "interface/core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "interface/explain.h"
#include "interface/platform.h"
#include "tests/support/cases.h"
#include "tests/support/generated.h"
#include "tests/support/name_fixture.h"

namespace dlpv {
namespace {

// Stands in for both output hooks while the suite runs, so what the many judged candidates would
// print is dropped.
void discard(const char*) {}

// Whether the validator changed the bytes it judged in place.
bool writes(std::uint32_t code, const std::string& candidate) {
  std::string buffer = candidate;
  buffer.push_back('\0');  // room for a NUL past the end, as judged copies have
  dispatch(code, reinterpret_cast<unsigned char*>(buffer.data()),
           static_cast<std::int32_t>(candidate.size()));
  // Only the candidate's own bytes count: a NUL put one past its end is not a change.
  return buffer.compare(0, candidate.size(), candidate) != 0;
}

// The directory and the lists are process-wide, so each test begins by pointing at the small name
// file again, whatever the test before it left behind.
class CoreNames : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    set_standard_output_hook(&discard);
    set_debug_output_hook(&discard);
    std::filesystem::create_directories(with_file_);
    std::filesystem::create_directories(without_file_);
    ASSERT_TRUE(testing::write_small_name_file(with_file_));
  }
  void SetUp() override { point_at(with_file_); }
  // Later suites in the same process find the shipped data directory again, not the small file,
  // and the hooks go back to their null default.
  static void TearDownTestSuite() {
    point_at(std::string(DLPV_SOURCE_DIR) + "/data/");
    set_standard_output_hook(nullptr);
    set_debug_output_hook(nullptr);
  }
  // The order matters: setting the directory leaves lists already read in place, and the reload
  // drops them so that the next call that needs names reads the new directory. A refused directory
  // ends this helper before the reload, but not the test that called it.
  static void point_at(const std::string& dir) {
    ASSERT_TRUE(core::names::set_dir(dir));
    core::names::reload();
  }

  static inline const std::string with_file_ = DLPV_TEST_TMP_DIR "/core_test/with/";
  // Created but given no name file, so a load from here finds nothing.
  static inline const std::string without_file_ = DLPV_TEST_TMP_DIR "/core_test/without/";
};

// Candidates of every kind for every code: the corpora's, generated ones of
// many lengths, and the forms the writing validators change.
std::vector<std::string> candidates_for(std::uint32_t code, const std::vector<std::string>& known) {
  testing::CandidateGenerator generate(code);
  std::vector<std::string> all = known;
  for (std::size_t length : {0u, 1u, 6u, 7u, 8u, 10u, 11u, 13u, 14u, 16u, 19u, 24u})
    for (std::string& c : generate.of_length(length, known)) all.push_back(std::move(c));
  for (const char* form : {"Juan\r\nGarcia", "Juan Garcia\n", "ab12345", "es12345678z"})
    all.emplace_back(form);
  return all;
}

// Fails in both directions: when a row denies a change that some candidate shows, and when a row
// claims one that no candidate brings out. A validator that writes only for a rare form therefore
// needs such a form in candidates_for.
TEST_F(CoreNames, RowsSayWhichValidatorsWriteIntoTheirCandidate) {
  const auto known = testing::known_candidates(DLPV_SOURCE_DIR);
  for (const std::uint32_t code : core::codes()) {
    const auto found = known.find(code);
    const std::vector<std::string> none;
    bool written = false;
    for (const std::string& c : candidates_for(code, found == known.end() ? none : found->second))
      written = written || writes(code, c);
    EXPECT_EQ(core::writes_candidate(code), written) << "code " << code;
  }
  // The two that write, and what they write.
  EXPECT_TRUE(core::writes_candidate(123) && core::writes_candidate(125));
  EXPECT_FALSE(core::writes_candidate(0) || core::writes_candidate(999));
}

TEST_F(CoreNames, JudgingLeavesTheCallersBytesAndAnswersAsTheEntry) {
  const auto known = testing::known_candidates(DLPV_SOURCE_DIR);
  // One code that leaves its candidate alone and the two that write. A code without corpus
  // candidates makes known.at throw, which fails the test.
  for (const std::uint32_t code : {102u, 123u, 125u}) {
    for (const std::string& c : candidates_for(code, known.at(code))) {
      // The entry may change what it judges, so it gets a copy and c stays fresh for the two core
      // calls.
      std::string copy = c;
      const bool entry = dispatch(code, reinterpret_cast<unsigned char*>(copy.data()),
                                  static_cast<std::int32_t>(copy.size())) != 0;
      const std::string before = c;
      EXPECT_EQ(core::judge(code, c), entry) << code << " " << testing::printable(c);
      const core::Explanation why = core::explain(code, c);
      EXPECT_EQ(why.accepted, entry) << code << " " << testing::printable(c);
      EXPECT_EQ(c, before);
    }
  }
  // The explanation's detail is the plain reading's, over the bytes as the
  // validator left them.
  for (const char* c : {"ab1234X", "a-12345", "Juan\r\nXxxx"}) {
    // Candidates that begin with J go to the name code, the others to 125.
    const std::uint32_t code = c[0] == 'J' ? 123 : 125;
    std::string copy = c;
    auto* bytes = reinterpret_cast<unsigned char*>(copy.data());
    const auto len = static_cast<std::int32_t>(copy.size());
    // This has to run before fault_detail below, which reads the same buffer and must see it after
    // the validator's changes.
    const Verdict plain = dlpv::explain(code, bytes, len);
    const core::Explanation why = core::explain(code, std::string_view(c));
    EXPECT_EQ(why.detail, fault_detail(plain, bytes, len)) << c;
    EXPECT_EQ(why.position, plain.position) << c;
  }
}

TEST_F(CoreNames, ExplainsAsThePlainReadings) {
  // Eight digits and a letter make nine characters, one short of the ten this layout wants, so the
  // length is reported before anything else.
  const core::Explanation dni = core::explain(108, std::string_view("12345678Z"));
  EXPECT_FALSE(dni.accepted);
  EXPECT_TRUE(dni.has_validator);
  EXPECT_STREQ(dni.kind, "length");
  EXPECT_EQ(dni.detail, "expected 10 characters, found 9");
  const core::Explanation none = core::explain(999, std::string_view("anything"));
  EXPECT_TRUE(none.accepted);
  EXPECT_FALSE(none.has_validator);
  EXPECT_STREQ(none.kind, "accepted");
  // With no fault there is no place to point at, and -1 says so, since 0 would be the first byte.
  EXPECT_EQ(none.position, -1);
  EXPECT_TRUE(none.detail.empty());
}

TEST(CoreCodes, TakeNumbersAndNamesInAnyCaseWithTheirAliases) {
  struct Row {
    const char* field;
    core::CodeError error;
    std::uint32_t code;
  };
  // The range goes by value, not by digit count: 4294967295 is the largest 32-bit number and
  // passes, one more is out of range, and leading zeros change nothing. Blanks, signs and trailing
  // letters make a field unknown instead of being trimmed.
  const Row rows[] = {
      {"102", core::CodeError::kNone, 102},
      {"0", core::CodeError::kNone, 0},
      {"999", core::CodeError::kNone, 999},  // no row: accepted as any code is
      {"4294967295", core::CodeError::kNone, 4294967295u},
      {"00000000000000000102", core::CodeError::kNone, 102},
      {"IBAN", core::CodeError::kNone, 102},
      {"iban", core::CodeError::kNone, 102},
      {"Spain_Dni", core::CodeError::kNone, 108},
      {"GERMANY_PHONE", core::CodeError::kNone, 306},
      {"AUSTRIA_PHONE", core::CodeError::kNone, 343},
      {"PHONE_AUSTRIA", core::CodeError::kNone, 343},  // the earlier name
      {"phone_sweden", core::CodeError::kNone, 367},
      {"JMBG_325", core::CodeError::kNone, 325},
      {"4294967296", core::CodeError::kOutOfRange, 0},
      {"99999999999999999999999", core::CodeError::kOutOfRange, 0},
      {"", core::CodeError::kUnknown, 0},
      {"IBAN ", core::CodeError::kUnknown, 0},
      {" 102", core::CodeError::kUnknown, 0},
      {"102x", core::CodeError::kUnknown, 0},
      {"-1", core::CodeError::kUnknown, 0},
      {"PHONE", core::CodeError::kUnknown, 0},
      {"ıban", core::CodeError::kUnknown, 0},  // no Unicode case folding
  };
  for (const Row& row : rows) {
    std::uint32_t code = 0;
    EXPECT_EQ(core::parse_code(row.field, code), row.error) << row.field;
    // The code is compared only on success; the 0 in the error rows is never looked at.
    if (row.error == core::CodeError::kNone) {
      EXPECT_EQ(code, row.code) << row.field;
    }
  }
  std::uint32_t code = 0;
  // The explicit length keeps the NUL in the view. A lookup that stopped at it would see plain
  // IBAN and accept.
  EXPECT_EQ(core::parse_code(std::string_view("IBAN\0", 5), code), core::CodeError::kUnknown);
}

TEST(CoreCodes, EveryNameAndAliasLeadsBackToItsCode) {
  std::vector<std::string> seen;
  for (const std::uint32_t code : core::codes()) {
    const std::string name = core::row(code)->name;
    // Capitals, digits and underscores: the lookup folds only ASCII letters.
    EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) {
      return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    })) << name;
    std::uint32_t found = 0;
    EXPECT_TRUE(core::code_named(name, found) && found == code) << name;
    seen.push_back(name);
  }
  for (const CodeAlias& alias : code_aliases()) {
    std::uint32_t found = 0;
    EXPECT_TRUE(core::code_named(alias.name, found) && found == alias.code) << alias.name;
    seen.emplace_back(alias.name);
  }
  // Sorting brings equal names together, so one look at neighbours finds a name or alias used
  // twice.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "a name for two codes";
  EXPECT_EQ(core::codes().size(), code_count());
}

TEST_F(CoreNames, LoadsOnceReloadsAndReleases) {
  // The reload in SetUp only drops the lists; the first judgement below reads them.
  EXPECT_FALSE(core::names::status().loaded);
  EXPECT_TRUE(core::judge(123, std::string_view("Juan Garcia")));
  const core::names::Status read = core::names::status();
  EXPECT_TRUE(read.loaded);
  EXPECT_EQ(read.first_names, 4);
  EXPECT_EQ(read.last_names, 4);
  EXPECT_EQ(core::names::first_names().size(), 4u);

  // A new directory takes effect at the reload: the lists once read stay.
  ASSERT_TRUE(core::names::set_dir(without_file_));
  EXPECT_TRUE(core::judge(123, std::string_view("Juan Garcia")));
  core::names::reload();
  EXPECT_FALSE(core::judge(123, std::string_view("Juan Garcia")));
  EXPECT_FALSE(core::names::status().loaded);  // looked for again by the next call
  EXPECT_TRUE(core::names::first_names().empty());

  point_at(with_file_);
  EXPECT_EQ(core::names::first_names().size(), 4u);  // read by the first call for them
  // Unlike a reload, a release is not followed by a new read: the directory still holds the file,
  // yet the name is now rejected. The reload in the next SetUp ends that state.
  core::names::release();
  EXPECT_FALSE(core::judge(123, std::string_view("Juan Garcia")));
  EXPECT_EQ(core::names::status().first_names, 0);
}

TEST_F(CoreNames, ADirectoryTooLongFindsNoFile) {
  // Tests both sides of the limit: exactly the maximum is taken, one character more is refused.
  const std::string longest(core::names::max_dir_length(), '/');
  EXPECT_TRUE(core::names::set_dir(longest));
  EXPECT_FALSE(core::names::set_dir(longest + "/"));
  core::names::reload();
  EXPECT_FALSE(core::judge(123, std::string_view("Juan Garcia")));
  // Eight bytes with a NUL in the middle are refused, not cut down to /tmp/.
  EXPECT_FALSE(core::names::set_dir(std::string_view("/tmp/\0x/", 8)));
}

TEST_F(CoreNames, ThreadsThatStartTogetherReadTheListsOnce) {
  constexpr int kThreads = 8;
  for (int round = 0; round < 20; ++round) {
    // Each round starts with no lists in memory, so the threads released by the latch compete for
    // the first read. One that saw half-filled lists would reject the name and be counted.
    core::names::reload();
    std::latch start(kThreads);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&] {
        start.arrive_and_wait();
        if (!core::judge(123, std::string_view("Juan Garcia"))) wrong.fetch_add(1);
      });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0) << "round " << round;
  }
}

TEST_F(CoreNames, ThreadsJudgeWhileTheListsAreReadAgain) {
  constexpr int kThreads = 8;
  // One place more than the threads, for the main thread, so that reloading and judging begin
  // together. The count must match the arrivals, or everyone waits forever.
  std::latch start(kThreads + 1);
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = 0; i < 300; ++i) {
        // Even threads judge and odd ones explain, so both paths meet the reloads.
        const bool accepted = t % 2 == 0
                                  ? core::judge(123, std::string_view("José López"))
                                  : core::explain(123, std::string_view("Ana Garcia")).accepted;
        // An unlisted first name must stay rejected, which shows that a reload in progress never
        // lets names through unchecked.
        const bool rejected = !core::judge(123, std::string_view("Xxxx Garcia"));
        if (!accepted || !rejected) wrong.fetch_add(1);
      }
    });
  }
  start.arrive_and_wait();
  for (int i = 0; i < 50; ++i) {
    core::names::reload();
    // Asking for the names reads them if needed, so the full four must come back even right after
    // a reload.
    if (core::names::first_names().size() != 4u) wrong.fetch_add(1);
    // The answer is ignored; the call is there to run alongside the judging threads.
    core::names::status();
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace dlpv
