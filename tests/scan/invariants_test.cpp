// What holds for every code over generated documents: each finding is
// accepted by its code's validator, and the findings do not depend on how the
// input is cut, on what comes before it, on where it lies in memory, or on
// which other codes are looked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>

#include "bench/scan_prose.h"
#include "dlpvalidate.h"
#include "interface/core.h"
#include "interface/platform.h"
#include "scan/scanner.h"
#include "tests/scan/documents.h"
#include "tests/scan/examples.h"

namespace dlpv::scan {

void PrintTo(const Finding& f, std::ostream* os);

namespace {

constexpr std::size_t kDocuments = 300;

class Invariants : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    set_standard_output_hook([](const char*) {});
    validate_external_entity_set_cfg_path(DLPV_SOURCE_DIR "/data/");
    const auto examples = testing::load_examples(DLPV_SOURCE_DIR);
    documents_ =
        new std::vector<std::string>(testing::generate_documents(examples, kDocuments, 11));
    planted_codes_ = new std::set<std::uint32_t>();
    for (const auto& [code, texts] : testing::accepted_by_code(examples))
      planted_codes_->insert(code);
    std::string error;
    matcher_ = Matcher::compile(CodeSet::all(), core::names::first_names(), error).release();
    ASSERT_NE(matcher_, nullptr) << error;
    whole_ = new std::vector<std::vector<Finding>>();
    for (const std::string& document : *documents_) whole_->push_back(matcher_->find(document));
  }
  static void TearDownTestSuite() {
    delete matcher_;
    delete documents_;
    delete planted_codes_;
    delete whole_;
  }

  static std::vector<std::string>* documents_;
  static std::set<std::uint32_t>* planted_codes_;
  static Matcher* matcher_;
  static std::vector<std::vector<Finding>>* whole_;  // each document's findings
};
std::vector<std::string>* Invariants::documents_ = nullptr;
std::set<std::uint32_t>* Invariants::planted_codes_ = nullptr;
Matcher* Invariants::matcher_ = nullptr;
std::vector<std::vector<Finding>>* Invariants::whole_ = nullptr;

TEST_F(Invariants, TheDocumentsPlantAndFindEveryCode) {
  EXPECT_EQ(planted_codes_->size(), CodeSet::all().codes().size());
  std::set<std::uint32_t> found;
  for (const auto& findings : *whole_)
    for (const Finding& f : findings) found.insert(f.code);
  for (std::uint32_t code : CodeSet::all().codes()) EXPECT_TRUE(found.count(code)) << code;
}

TEST_F(Invariants, EveryFindingIsAcceptedByItsValidator) {
  for (std::size_t d = 0; d < documents_->size(); ++d) {
    const std::string& document = (*documents_)[d];
    for (const Finding& f : (*whole_)[d]) {
      ASSERT_GT(f.length, 0u);
      ASSERT_LE(f.offset + f.length, document.size());
      std::string copy = document.substr(f.offset, f.length);
      EXPECT_EQ(validate_external_entity_value_impl(f.code, copy.data(),
                                                    static_cast<std::int32_t>(f.length)),
                1)
          << f.code << " \"" << document.substr(f.offset, f.length) << "\" in document " << d;
    }
  }
}

// Windows of every size from a few bytes on, each with only the context it
// needs around what it owns, at its offset in the input.
TEST_F(Invariants, EveryCutGivesTheFindingsOfTheWhole) {
  bench::Prose random(12);
  const std::size_t overlap = matcher_->overlap();
  for (std::size_t d = 0; d < documents_->size(); ++d) {
    const std::string& document = (*documents_)[d];
    const auto* data = reinterpret_cast<const unsigned char*>(document.data());
    std::vector<Finding> cut;
    for (std::size_t from = 0; from < document.size();) {
      const std::size_t to = std::min(document.size(), from + 1 + random.below(200));
      const std::size_t lo = from > overlap ? from - overlap : 0;
      const std::size_t hi = std::min(document.size(), to + overlap);
      matcher_->find({data + lo, hi - lo, from - lo, to - lo, lo == 0, hi == document.size(), lo},
                     cut);
      from = to;
    }
    EXPECT_EQ(cut, (*whole_)[d]) << "document " << d << ": " << document;
  }
}

// Runs of digits and separators give a candidate or more at every byte, more
// than the matcher keeps at once: however it cuts them, the findings are those
// of windows small enough to be judged whole, documents among the runs
// included.
TEST_F(Invariants, DenseRunsGiveTheFindingsOfSmallWindows) {
  const std::size_t overlap = matcher_->overlap();
  for (const std::string filler : {"1 ", "1-", "1.1/", "12 345 ", "9"}) {
    std::string input;
    for (std::size_t d = 0; input.size() < (std::size_t{200} << 10); d += 7) {
      while (input.size() % 20000 < 19000) input += filler;
      input += (*documents_)[d % documents_->size()];
    }
    const auto* data = reinterpret_cast<const unsigned char*>(input.data());
    std::vector<Finding> small;
    for (std::size_t from = 0; from < input.size(); from += 2000) {
      const std::size_t to = std::min(input.size(), from + 2000);
      const std::size_t lo = from > overlap ? from - overlap : 0;
      const std::size_t hi = std::min(input.size(), to + overlap);
      matcher_->find({data + lo, hi - lo, from - lo, to - lo, lo == 0, hi == input.size(), lo},
                     small);
    }
    EXPECT_FALSE(small.empty()) << "filler \"" << filler << "\"";
    EXPECT_EQ(matcher_->find(input), small) << "filler \"" << filler << "\"";
  }
}

// The starts that the matcher finds by walking back over digits and
// separators are those the engine tracks: the same findings over every
// document, the dense runs and random text of digits, separators and letters.
TEST_F(Invariants, WalkedStartsGiveTheFindingsOfTrackedStarts) {
  std::string error;
  const auto tracked =
      Matcher::compile(CodeSet::all(), core::names::first_names(), error, 40, false);
  ASSERT_NE(tracked, nullptr) << error;
  for (std::size_t d = 0; d < documents_->size(); ++d)
    EXPECT_EQ(tracked->find((*documents_)[d]), (*whole_)[d]) << "document " << d;
  bench::Prose random(14);
  const std::string alphabet = "0123456789012345678901234567890123456789 ./-:/.- \nAaZ";
  for (int round = 0; round < 4; ++round) {
    std::string input;
    while (input.size() < (std::size_t{64} << 10))
      input += alphabet[random.below(static_cast<std::uint32_t>(alphabet.size()))];
    for (const std::string filler : {"1 ", "12.34-5/"})
      for (int i = 0; i < 2000; ++i) input += filler;
    EXPECT_EQ(tracked->find(input), matcher_->find(input)) << "round " << round;
  }
}

// The databases grouped by shape, each reading only the neighbourhoods its
// expressions' shapes allow, find what each expression alone finds over
// every neighbourhood, and what the databases in the table's order find:
// over the documents, every example of the corpora in prose and near-missed,
// the fixtures, dense runs, and random text of digits, separators, capitals,
// small and accented letters.
TEST_F(Invariants, ShapedDatabasesGiveTheFindingsOfEveryNeighbourhood) {
  std::string error;
  const Matcher& shaped = *matcher_;
  const auto alone =
      Matcher::compile(CodeSet::all(), core::names::first_names(), error, 1, true, false);
  ASSERT_NE(alone, nullptr) << error;
  const auto in_order =
      Matcher::compile(CodeSet::all(), core::names::first_names(), error, 40, true, false);
  ASSERT_NE(in_order, nullptr) << error;
  for (std::size_t d = 0; d < documents_->size(); ++d) {
    EXPECT_EQ(alone->find((*documents_)[d]), (*whole_)[d]) << "document " << d;
    EXPECT_EQ(in_order->find((*documents_)[d]), (*whole_)[d]) << "document " << d;
  }
  std::vector<std::string> inputs;
  bench::Prose random(15);
  std::string planted;
  for (const testing::Example& example : testing::load_examples(DLPV_SOURCE_DIR)) {
    random.append(planted, 20 + random.below(200));
    planted += ' ' + example.text + ' ';
    random.append(planted, 20 + random.below(40));
    planted += ' ' + testing::near_miss(example.text, random) + ' ';
  }
  inputs.push_back(planted);
  for (const char* name : {"scan-crash.txt", "scan-lost-match.txt", "scan-row8.txt"})
    inputs.push_back(
        testing::read_all(std::string(DLPV_SOURCE_DIR "/tests/scan/fixtures/") + name));
  const std::string alphabet =
      "0123456789012345678901234567890123456789 ./-:/.- \n+()&\tAZKQaz\xc3\xa9";
  for (int round = 0; round < 6; ++round) {
    std::string input;
    while (input.size() < (std::size_t{64} << 10))
      input += alphabet[random.below(static_cast<std::uint32_t>(alphabet.size()))];
    for (const std::string filler :
         {"1 ", "12.34-5/", "0 91 ", "+34 6", "+3906 1234567 ", "0049 301234 5678 "})
      for (int i = 0; i < 1000; ++i) input += filler;
    inputs.push_back(input);
  }
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const auto found = shaped.find(inputs[i]);
    EXPECT_EQ(found, alone->find(inputs[i])) << "input " << i;
    EXPECT_EQ(found, in_order->find(inputs[i])) << "input " << i;
  }
}

// All the documents one after another, after 5 MB of prose that holds
// nothing: the same findings, at offsets shifted by what comes before.
TEST_F(Invariants, TextBeforeADocumentOnlyShiftsItsFindings) {
  std::string input;
  bench::Prose prose(13);
  prose.append(input, std::size_t{5} << 20);
  for (char& c : input) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  input += "\n\n";
  const std::size_t prefix = input.size();
  std::vector<Finding> expected;
  for (std::size_t d = 0; d < documents_->size(); ++d) {
    for (Finding f : (*whole_)[d]) {
      f.offset += input.size();
      expected.push_back(f);
    }
    input += (*documents_)[d];
    input += "\n\n";
  }
  const auto found = matcher_->find(input);
  const auto first = std::find_if(found.begin(), found.end(),
                                  [&](const Finding& f) { return f.offset >= prefix; });
  EXPECT_EQ(first - found.begin(), 0) << "findings in the prose before the documents";
  EXPECT_EQ(std::vector<Finding>(first, found.end()), expected);
}

TEST_F(Invariants, EveryAddressGivesTheSameFindings) {
  constexpr std::size_t kLine = 64;
  for (std::size_t d = 0; d < documents_->size(); d += 3) {
    const std::string& document = (*documents_)[d];
    std::vector<unsigned char> memory(document.size() + 2 * kLine);
    const auto address = reinterpret_cast<std::uintptr_t>(memory.data());
    unsigned char* line = memory.data() + (kLine - address % kLine) % kLine;
    for (std::size_t at = 0; at < kLine; ++at) {
      std::copy(document.begin(), document.end(), line + at);
      std::vector<Finding> found;
      matcher_->find({line + at, document.size(), 0, document.size(), true, true, 0}, found);
      ASSERT_EQ(found, (*whole_)[d]) << "document " << d << " at " << at << ": " << document;
    }
  }
}

// Each code alone, and a few sets of codes, over all the documents at once.
TEST_F(Invariants, ASetOfCodesFindsTheAllCodesFindingsOfItsCodes) {
  std::string input;
  std::vector<Finding> all;
  for (std::size_t d = 0; d < documents_->size(); ++d) {
    for (Finding f : (*whole_)[d]) {
      f.offset += input.size();
      all.push_back(f);
    }
    input += (*documents_)[d];
    input += "\n\n";
  }
  std::vector<std::string> sets;
  for (std::uint32_t code : CodeSet::all().codes()) sets.push_back(std::to_string(code));
  for (const char* list : {"102,108", "343-367", "123,125", "105,304,309,312,314", "101-126",
                           "300-342", "303,315,317,322,324,338,368-370"})
    sets.push_back(list);
  const FirstNames names = core::names::first_names();
  for (const std::string& list : sets) {
    CodeSet codes;
    std::string error;
    ASSERT_TRUE(CodeSet::parse(list, codes, error)) << error;
    const auto matcher = Matcher::compile(codes, codes.contains(123) ? names : FirstNames{}, error);
    ASSERT_NE(matcher, nullptr) << error;
    std::vector<Finding> expected;
    std::copy_if(all.begin(), all.end(), std::back_inserter(expected),
                 [&](const Finding& f) { return codes.contains(f.code); });
    EXPECT_EQ(matcher->find(input), expected) << "codes " << list;
  }
}

}  // namespace
}  // namespace dlpv::scan
