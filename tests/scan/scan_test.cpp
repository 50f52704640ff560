// The scanner: every accepted example of the corpora is found at its place
// in prose, rejected ones are not reported as they stand, and the findings
// do not depend on where the input is cut.
#include <gtest/gtest.h>
#include <hs.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <thread>

#include "bench/scan_prose.h"
#include "dlpvalidate.h"
#include "interface/core.h"
#include "interface/platform.h"
#include "scan/scanner.h"
#include "tests/scan/examples.h"

namespace dlpv::scan {

void PrintTo(const Finding& f, std::ostream* os) {
  *os << "{" << f.code << " at " << f.offset << ", " << f.length << " bytes}";
}

namespace {

using testing::Example;

// Accepted corpus examples that no pattern describes, each a reading of its
// validator rather than a layout the identifier is written in (docs/scan.md).
const std::set<std::pair<std::uint32_t, std::string>> kLeftOut = {
    {117, "1234567895-"},  // a separator in place of the last digit
    {117, "A0000000096"},  // a letter that counts 17
    {121,
     "MU\xD1"
     "110218LJ6"},            // a Latin-1 byte among the letters
    {301, "111444777xy-35"},  // letters in place of the dots
    {304, " 9803222110"},     // a blank as the one non-digit
    {335, "19"},              // two digits
    {340, "4295367296"},      // a value that wraps past 32 bits
    {369, "0"},               // one digit
    {369, "1234560:"},        // a colon that counts 10
};

class ScanTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    set_standard_output_hook([](const char*) {});
    validate_external_entity_set_cfg_path(DLPV_SOURCE_DIR "/data/");
    examples_ = new std::vector<Example>(testing::load_examples(DLPV_SOURCE_DIR));
    std::string error;
    matcher_ = Matcher::compile(CodeSet::all(), core::names::first_names(), error).release();
    ASSERT_NE(matcher_, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete matcher_;
    delete examples_;
  }

  // Prose with each text planted between words; the texts' offsets in places.
  static std::string plant(const std::vector<const Example*>& planted,
                           std::vector<std::size_t>& places, std::uint64_t seed) {
    bench::Prose prose(seed);
    std::string document;
    for (const Example* e : planted) {
      prose.append(document, 20 + prose.below(80));
      document += ' ';
      places.push_back(document.size());
      document += e->text;
      document += ' ';
    }
    prose.append(document, 30);
    return document;
  }

  static bool found_at(const std::vector<Finding>& findings, std::uint32_t code,
                       std::uint64_t offset, std::size_t length) {
    return std::any_of(findings.begin(), findings.end(), [&](const Finding& f) {
      if (f.code != code) return false;
      // A name is found from its first name on ("Sr. Juan Garcia" from Juan).
      if (code == 123) return f.offset >= offset && f.offset < offset + length;
      return f.offset == offset;
    });
  }

  static std::vector<Example>* examples_;
  static Matcher* matcher_;
};
std::vector<Example>* ScanTest::examples_ = nullptr;
Matcher* ScanTest::matcher_ = nullptr;

TEST_F(ScanTest, EveryAcceptedCorpusExampleIsFoundAtItsOffset) {
  std::vector<const Example*> accepted;
  for (const Example& e : *examples_)
    if (e.expected == 1 && e.source.ends_with(".tsv") && !kLeftOut.count({e.code, e.text}))
      accepted.push_back(&e);
  ASSERT_GT(accepted.size(), 1000u);
  std::vector<std::size_t> places;
  const std::string document = plant(accepted, places, 1);
  const auto findings = matcher_->find(document);
  for (std::size_t i = 0; i < accepted.size(); ++i)
    EXPECT_TRUE(found_at(findings, accepted[i]->code, places[i], accepted[i]->text.size()))
        << accepted[i]->code << " \"" << accepted[i]->text << "\" (" << accepted[i]->source << ")";
  // And as the whole input, and at its very start and end.
  for (const Example* e : accepted) {
    if (e->code == 123) continue;  // a name needs no word before it, but may take one after
    const std::string alone = e->text;
    EXPECT_TRUE(found_at(matcher_->find(alone), e->code, 0, alone.size()))
        << e->code << " " << alone;
    const std::string at_start = e->text + " and more.";
    EXPECT_TRUE(found_at(matcher_->find(at_start), e->code, 0, alone.size()))
        << e->code << " " << alone;
    const std::string at_end = "It ends with " + e->text;
    EXPECT_TRUE(found_at(matcher_->find(at_end), e->code, 13, alone.size()))
        << e->code << " " << alone;
  }
}

TEST_F(ScanTest, RejectedExamplesAreNotReportedAsTheyStand) {
  std::vector<const Example*> rejected;
  for (const Example& e : *examples_)
    if (e.expected == 0) rejected.push_back(&e);
  std::vector<std::size_t> places;
  const std::string document = plant(rejected, places, 2);
  const auto findings = matcher_->find(document);
  std::set<std::tuple<std::uint32_t, std::uint64_t, std::uint32_t>> reported;
  for (const Finding& f : findings) reported.insert({f.code, f.offset, f.length});
  for (std::size_t i = 0; i < rejected.size(); ++i) {
    const Example& e = *rejected[i];
    EXPECT_FALSE(reported.count({e.code, places[i], static_cast<std::uint32_t>(e.text.size())}))
        << e.code << " \"" << e.text << "\" (" << e.source << ")";
  }
}

// A candidate across a cut is found once, by the piece it starts in, so any
// cutting gives the findings of the whole.
TEST_F(ScanTest, FindingsDoNotDependOnWhereTheInputIsCut) {
  std::vector<const Example*> accepted;
  for (const Example& e : *examples_)
    if (e.expected == 1 && e.source.ends_with(".tsv")) accepted.push_back(&e);
  std::vector<std::size_t> places;
  const std::string document = plant(accepted, places, 3);
  const auto whole = matcher_->find(document);
  const auto* data = reinterpret_cast<const unsigned char*>(document.data());
  for (const std::size_t piece : {std::size_t{97}, std::size_t{4096}, std::size_t{65537}}) {
    std::vector<Finding> cut;
    for (std::size_t from = 0; from < document.size(); from += piece)
      matcher_->find(
          {data, document.size(), from, std::min(document.size(), from + piece), true, true, 0},
          cut);
    EXPECT_EQ(cut, whole) << "pieces of " << piece;
  }
  // A window that holds only the context it needs, at a base offset.
  const std::size_t cut_at = places[places.size() / 2] + 3;
  const std::size_t overlap = matcher_->overlap();
  std::vector<Finding> halves;
  matcher_->find({data, cut_at + overlap, 0, cut_at, true, false, 0}, halves);
  matcher_->find({data + cut_at - overlap, document.size() - cut_at + overlap, overlap,
                  document.size() - cut_at + overlap, false, true, cut_at - overlap},
                 halves);
  EXPECT_EQ(halves, whole);
}

// The first names are looked for over long inputs in pieces of their own: a
// name across the end of one is found once, with its words. Names every 24
// bytes, after 0 to 23 bytes of something else, so that some name lies across
// any cut inside the matcher; windows of 64 KB, that the matcher reads whole,
// give the expected findings.
TEST_F(ScanTest, NamesAcrossTheMatchersOwnPiecesAreFoundOnce) {
  const std::string unit = "Sr. Juan Garcia Lopez, ";  // 23 bytes, and a blank
  std::string names;
  while (names.size() < (std::size_t{3} << 20) / 4) names += unit + ' ';
  for (std::size_t shift = 0; shift < 24; shift += 5) {
    const std::string document = std::string(shift, '.') + names;
    const auto* data = reinterpret_cast<const unsigned char*>(document.data());
    const auto whole = matcher_->find(document);
    std::vector<Finding> pieces;
    constexpr std::size_t kPiece = 65536;
    const std::size_t overlap = matcher_->overlap();
    for (std::size_t from = 0; from < document.size(); from += kPiece) {
      const std::size_t to = std::min(document.size(), from + kPiece);
      const std::size_t lo = from > overlap ? from - overlap : 0;
      const std::size_t hi = std::min(document.size(), to + overlap);
      matcher_->find({data + lo, hi - lo, from - lo, to - lo, lo == 0, hi == document.size(), lo},
                     pieces);
    }
    EXPECT_EQ(whole, pieces) << "after " << shift << " bytes";
    EXPECT_EQ(std::count_if(whole.begin(), whole.end(),
                            [](const Finding& f) { return f.code == 123 && f.length == 17; }),
              static_cast<std::ptrdiff_t>(names.size() / 24))
        << "after " << shift << " bytes";
  }
}

// The engine's databases hold many expressions; each expression on its own
// must give the same findings (an engine that loses matches when expressions
// share a database shows here).
TEST_F(ScanTest, SharedDatabasesFindWhatEachExpressionFindsAlone) {
  std::vector<const Example*> planted;
  for (const Example& e : *examples_) planted.push_back(&e);
  std::vector<std::size_t> places;
  const std::string document = plant(planted, places, 5);
  std::string error;
  const auto alone = Matcher::compile(CodeSet::all(), core::names::first_names(), error, 1);
  ASSERT_NE(alone, nullptr) << error;
  EXPECT_EQ(alone->find(document), matcher_->find(document));
  // Prose in which the databases of 40 expressions in the table's order lost
  // telephone numbers of code 322.
  const std::string lost = testing::read_all(
      std::string(DLPV_SOURCE_DIR "/tests/scan/fixtures/scan-shared-database-loss.txt"));
  EXPECT_EQ(alone->find(lost), matcher_->find(lost));
}

// The engine of one build lost matches near the end of a buffer depending on
// the buffer's address (docs/robustness.md). Documents that showed it, each
// copied at every address of a 64-byte line, give the same findings at all of
// them, and the expected ones.
TEST_F(ScanTest, FindingsDoNotDependOnTheDocumentsAddress) {
  struct Case {
    const char* codes;  // null: every code
    std::string document;
    std::vector<Finding> expected;
  };
  // Written as they were found: they crashed the matcher, or lost a match
  // with the codes given here.
  auto fixture = [](const char* name) {
    return testing::read_all(std::string(DLPV_SOURCE_DIR "/tests/scan/fixtures/") + name);
  };
  const std::string crash = fixture("scan-crash.txt");
  const std::string row8 = fixture("scan-row8.txt");
  const std::string lost = fixture("scan-lost-match.txt");
  const std::string line_end =
      "xxxxx00xxxx " + std::string(63, 'x') + " 000000000";  // the engine alone lost this one
  const Case kCases[] = {
      {nullptr,
       crash,
       {{306, 0, 9}, {322, 0, 9}, {354, 0, 9}, {365, 0, 9}, {126, 73, 11}, {306, 73, 11}}},
      {"108", row8, {{108, 56, 10}}},
      {"102,108", row8, {{102, 11, 27}, {108, 56, 10}}},
      {"345", lost, {{345, 83, 10}}},
      {"322", line_end, {{322, 76, 9}}},
  };
  constexpr std::size_t kLine = 64;
  for (const Case& c : kCases) {
    std::unique_ptr<Matcher> compiled;
    const Matcher* matcher = matcher_;
    if (c.codes != nullptr) {
      CodeSet codes;
      std::string error;
      ASSERT_TRUE(CodeSet::parse(c.codes, codes, error)) << error;
      compiled = Matcher::compile(codes, {}, error);
      ASSERT_NE(compiled, nullptr) << error;
      matcher = compiled.get();
    }
    std::vector<unsigned char> memory(c.document.size() + 3 * kLine);
    const auto address = reinterpret_cast<std::uintptr_t>(memory.data());
    unsigned char* line = memory.data() + (kLine - address % kLine);
    for (std::size_t at = 0; at < kLine; ++at) {
      std::fill(memory.begin(), memory.end(), 'x');
      std::copy(c.document.begin(), c.document.end(), line + at);
      std::vector<Finding> found;
      matcher->find({line + at, c.document.size(), 0, c.document.size(), true, true, 0}, found);
      EXPECT_EQ(found, c.expected) << (c.codes ? c.codes : "every code") << ", at " << at
                                   << " past a 64-byte boundary: " << c.document;
    }
  }
}

// A name ends at its last name word, never in a joiner that belongs to the
// words after it; a joiner inside a name stays in it.
TEST_F(ScanTest, ANameEndsAtItsLastNameWord) {
  const std::pair<std::string, std::string> kCases[] = {
      {"Firma: José García López y su hermano.", "José García López"},
      {"JUAN PÉREZ DE y.", "JUAN PÉREZ"},
      {"Pedro Sánchez de Madrid.", "Pedro Sánchez de Madrid"},
      {"para María de la Fuente hoy", "María de la Fuente"},
      {"con Ana Martín y", "Ana Martín"},
      {"con Ana Martín la", "Ana Martín"},
  };
  for (const auto& [text, name] : kCases) {
    std::vector<std::string> names;
    for (const Finding& f : matcher_->find(text))
      if (f.code == 123) names.push_back(text.substr(f.offset, f.length));
    EXPECT_EQ(names, std::vector<std::string>{name}) << text;
  }
}

TEST_F(ScanTest, ASpanThatSeveralCodesAcceptIsReportedForEach) {
  const auto findings = matcher_->find("JMBG 0101990500127, issued");
  std::set<std::uint32_t> codes;
  for (const Finding& f : findings)
    if (f.offset == 5 && f.length == 13) codes.insert(f.code);
  for (std::uint32_t code : {313u, 325u, 326u, 327u, 328u, 329u})
    EXPECT_TRUE(codes.count(code)) << code;
}

TEST_F(ScanTest, NoCandidateInsideALongerWordOrNumber) {
  for (const char* text : {"X12345678-Z", "112345678-Z", "12345678-ZZ", "aGB82WEST12345698765432",
                           "GB82WEST123456987654321", "9DE89370400440532013000"}) {
    for (const Finding& f : matcher_->find(text))
      EXPECT_FALSE(f.code == 108 || f.code == 102) << text << " " << f.code;
  }
}

TEST_F(ScanTest, BinaryInputIsScannedAsBytes) {
  std::string document;
  bench::Prose random(9);
  for (int i = 0; i < 100000; ++i) document += static_cast<char>(random.next());
  const std::size_t at = document.size();
  document += std::string("\0GB82WEST12345698765432\xff", 24);
  for (int i = 0; i < 1000; ++i) document += static_cast<char>(random.next());
  EXPECT_TRUE(found_at(matcher_->find(document), 102, at + 1, 22));
  EXPECT_TRUE(matcher_->find(std::string_view()).empty());
}

// The validators of codes 123 and 125 write into their candidate: they run
// on a copy, never on the input.
TEST_F(ScanTest, TheInputIsNotWritten) {
  const std::string original = "Ref ab12343 for juan garcia\r\nlopez.";
  const std::string document = original;
  const auto findings = find(document, CodeSet::all());
  EXPECT_EQ(document, original);
  EXPECT_TRUE(found_at(findings, 125, 4, 7));
  EXPECT_TRUE(found_at(findings, 123, 16, 11));
}

TEST_F(ScanTest, ThreadsShareOneMatcher) {
  std::vector<const Example*> accepted;
  for (const Example& e : *examples_)
    if (e.expected == 1 && e.source.ends_with(".tsv")) accepted.push_back(&e);
  std::vector<std::size_t> places;
  const std::string document = plant(accepted, places, 4);
  const auto expected = matcher_->find(document);
  std::vector<std::vector<Finding>> results(4);
  std::vector<std::thread> threads;
  for (auto& result : results) threads.emplace_back([&] { result = matcher_->find(document); });
  for (auto& thread : threads) thread.join();
  for (const auto& result : results) EXPECT_EQ(result, expected);
}

TEST(CodeSet, ParsesListsAndRangesOfCodesWithAValidator) {
  CodeSet codes;
  std::string error;
  ASSERT_TRUE(CodeSet::parse("102,108,343-367", codes, error)) << error;
  EXPECT_EQ(codes.codes().size(), 27u);
  ASSERT_TRUE(CodeSet::parse("101-370", codes, error));
  EXPECT_EQ(codes.codes(), CodeSet::all().codes());
  EXPECT_EQ(CodeSet::all().codes().size(), code_count());
  for (const char* bad : {"", "112", "abc", "370-360", "102,,108", "99999", "1-", "IBAN-SPAIN_DNI",
                          "IBAN_", "102-IBAN"})
    EXPECT_FALSE(CodeSet::parse(bad, codes, error)) << bad;
}

TEST(CodeSet, TakesCodesByNameInAnyCaseBesideNumbersAndRanges) {
  CodeSet codes;
  std::string error;
  ASSERT_TRUE(CodeSet::parse("IBAN,spain_dni,Phone_Austria,344-345", codes, error)) << error;
  EXPECT_EQ(codes.codes(), (std::vector<std::uint32_t>{102, 108, 343, 344, 345}));
}

}  // namespace
}  // namespace dlpv::scan

// An area-code range written as digit classes matches every number of the
// range and nothing else of its width, the ends and their neighbours above
// all.
TEST(DigitRange, MatchesExactlyTheNumbersOfTheRange) {
  const std::pair<int, int> kRanges[] = {
      {0, 9},       {7, 7},       {12, 98},     {320, 339},   {100, 999}, {600, 799}, {4000, 4099},
      {5000, 5999}, {8100, 8499}, {1234, 5678}, {1990, 2010}, {109, 901}, {150, 349}, {2950, 4049}};
  for (const auto& [first, last] : kRanges) {
    const std::size_t width = std::to_string(last).size();
    const std::string expression =
        "^(?:" + dlpv::scan::digit_range(std::to_string(first), std::to_string(last)) + ")$";
    hs_database_t* database = nullptr;
    hs_compile_error_t* error = nullptr;
    ASSERT_EQ(hs_compile(expression.c_str(), HS_FLAG_SINGLEMATCH, HS_MODE_BLOCK, nullptr, &database,
                         &error),
              HS_SUCCESS)
        << expression;
    hs_scratch_t* scratch = nullptr;
    ASSERT_EQ(hs_alloc_scratch(database, &scratch), HS_SUCCESS);
    int lowest = 1;
    for (std::size_t d = 1; d < width; ++d) lowest *= 10;
    const int highest = lowest * 10 - 1;
    if (width == 1) lowest = 0;
    for (int number = lowest; number <= highest; ++number) {
      const std::string text = std::to_string(number);
      bool matched = false;
      hs_scan(
          database, text.data(), static_cast<unsigned>(text.size()), 0, scratch,
          [](unsigned, unsigned long long, unsigned long long, unsigned, void* found) {
            *static_cast<bool*>(found) = true;
            return 0;
          },
          &matched);
      ASSERT_EQ(matched, number >= first && number <= last) << expression << " on " << text;
    }
    hs_free_scratch(scratch);
    hs_free_database(database);
  }
}
