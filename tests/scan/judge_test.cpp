// The judge: every code has a profile; the levels that the words around a
// candidate and what it is part of give; one finding per span; and the same
// findings and levels wherever the input is cut.
#include "scan/judge.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "bench/scan_prose.h"
#include "dlpvalidate.h"
#include "interface/core.h"
#include "interface/dispatch.h"
#include "interface/platform.h"
#include "scan/allow.h"
#include "scan/profiles.h"

namespace dlpv::scan {
namespace {

std::string describe(const JudgedFinding& j) {
  std::ostringstream out;
  out << j.finding.code << "@" << j.finding.offset << "+" << j.finding.length << " "
      << likelihood_name(j.likelihood) << " " << j.score << " "
      << (j.context_word != nullptr ? j.context_word : "-") << " " << j.context_distance << " [";
  for (std::uint32_t c : j.also) out << c << ",";
  out << "]" << (j.marked ? " marked" : "");
  return out.str();
}

std::string describe(const std::vector<JudgedFinding>& all) {
  std::string out;
  for (const JudgedFinding& j : all) out += describe(j) + "\n";
  return out;
}

class JudgeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    set_standard_output_hook([](const char*) {});
    validate_external_entity_set_cfg_path(DLPV_SOURCE_DIR "/data/");
    std::string error;
    matcher_ = Matcher::compile(CodeSet::all(), core::names::first_names(), error).release();
    ASSERT_NE(matcher_, nullptr) << error;
    judge_ = new Judge(*matcher_);
  }
  static void TearDownTestSuite() {
    delete judge_;
    delete matcher_;
  }
  // The finding of the code at the offset (any level, one per span), or null.
  static std::optional<JudgedFinding> at(const std::string& text, std::uint32_t code,
                                         std::size_t offset) {
    for (const JudgedFinding& j : judge_->find(text, {Likelihood::kLow, false}))
      if (j.finding.code == code && j.finding.offset == offset) return j;
    return std::nullopt;
  }
  static Matcher* matcher_;
  static Judge* judge_;
};
Matcher* JudgeTest::matcher_ = nullptr;
Judge* JudgeTest::judge_ = nullptr;

TEST(Profiles, EveryCodeWithAValidatorHasOneAndItsWordsAreWords) {
  for (std::uint32_t code = kFirstCode; code <= kLastCode; ++code)
    EXPECT_EQ(profile_of(code) != nullptr, has_validator(code)) << code;
  for (const Profile& p : profile_rows()) {
    EXPECT_EQ(p.words.find("||"), std::string_view::npos) << p.first_code;
    EXPECT_FALSE(p.words.starts_with('|') || p.words.ends_with('|')) << p.first_code;
  }
  EXPECT_EQ(iban_length('E', 'S'), 24);
  EXPECT_EQ(iban_length('X', 'F'), 0);
  EXPECT_TRUE(is_country('D', 'E'));
  EXPECT_FALSE(is_country('X', 'F'));
}

// What raises a finding, what holds it back: each row a text, the code and
// offset of the finding, and the level it gets (one finding per span).
TEST_F(JudgeTest, LevelsFromStrengthContextAndWhatACandidateIsPartOf) {
  struct Case {
    const char* text;
    std::uint32_t code;
    std::size_t offset;
    Likelihood expected;
    const char* why;
  };
  const Case cases[] = {
      // A strong rule: medium alone, high after its word.
      {"Pay to GB82 WEST 1234 5698 7654 32 today.", 102, 7, Likelihood::kMedium, "strong alone"},
      {"IBAN: GB82 WEST 1234 5698 7654 32", 102, 6, Likelihood::kHigh, "after its word"},
      {"GB82 WEST 1234 5698 7654 32 (iban)", 102, 0, Likelihood::kHigh, "word after it, any case"},
      {"IBAN:\nGB82 WEST 1234 5698 7654 32", 102, 6, Likelihood::kHigh, "label on the line above"},
      {"IBAN\n\nGB82 WEST 1234 5698 7654 32", 102, 6, Likelihood::kMedium,
       "not across a blank line"},
      {"IBAN 1, 2\nGB82 WEST 1234 5698 7654 32", 102, 10, Likelihood::kMedium,
       "a word that labels a value of its own line"},
      {"| IBAN | x | GB82 WEST 1234 5698 7654 32 |", 102, 13, Likelihood::kMedium,
       "not beyond the cell to the left"},
      {"| IBAN | GB82 WEST 1234 5698 7654 32 |", 102, 9, Likelihood::kHigh, "the cell to the left"},
      {"XIBAN GB82 WEST 1234 5698 7654 32", 102, 6, Likelihood::kMedium, "whole words only"},
      // Plausibility the validator does not check.
      {"IBAN AD12 0001 2030 2003 5910 0101", 102, 5, Likelihood::kLow,
       "a prefix that passes mod 97, too short for its country"},
      {"key XF86KBDBRIGHTNESSUP", 102, 4, Likelihood::kLow, "no such country"},
      // A weak rule needs its word; never high.
      {"call 911 23 45 67 now", 366, 5, Likelihood::kLow, "weak alone"},
      {"Teléfono: 911 23 45 67", 366, 11, Likelihood::kMedium, "Latin-1 word"},
      {"TELÉFONO: 911 23 45 67", 366, 11, Likelihood::kMedium, "Latin-1 capitals folded"},
      {"Tel. 22 72", 359, 5, Likelihood::kLow, "too few digits for a subscriber"},
      {"Fecha de nacimiento: 1985-03-12", 105, 21, Likelihood::kMedium, "a date of birth"},
      {"Fecha de nacimiento: 2085-03-12", 105, 21, Likelihood::kLow, "no year of birth"},
      {"released 2022-01-05", 105, 9, Likelihood::kLow, "a date alone"},
      // Negative context.
      {"DNI 12345678-Z", 108, 4, Likelihood::kHigh, "strong with its word"},
      {"x 12345678-Z y", 108, 2, Likelihood::kMedium, "strong alone"},
      {"v1.12345678-Z", 108, 3, Likelihood::kLow, "after a decimal point"},
      {"id_12345678-Z", 108, 3, Likelihood::kLow, "part of a name in code"},
      {"see https://example.org/a?b=12345678-Z", 108, 28, Likelihood::kLow, "in a URL"},
      {"1 2 3 4 5 6 12345678-Z 7 8 9", 108, 12, Likelihood::kLow, "in a table of numbers"},
      {"Tel. 47.4678469", 349, 5, Likelihood::kLow, "a decimal number"},
      {"Tel. 14:54:39 2022", 349, 11, Likelihood::kLow, "a time of day"},
      {"BIC DEUTDEFF", 106, 4, Likelihood::kMedium, "a BIC after its word"},
      {"CF RSSMRA85T10A562S", 308, 3, Likelihood::kHigh, "a fiscal code after its word"},
      {"#define SIOCAX25SETPARMS 1", 308, 8, Likelihood::kLow, "no month letter in place"},
      {"SEE EXAMPLES BELOW", 106, 4, Likelihood::kLow, "a word in capitals"},
  };
  for (const Case& c : cases) {
    const auto found = at(c.text, c.code, c.offset);
    ASSERT_TRUE(found.has_value()) << c.why << ": " << c.text << "\n"
                                   << describe(judge_->find(c.text, {Likelihood::kLow, true}));
    EXPECT_EQ(found->likelihood, c.expected) << c.why << ": " << describe(*found);
  }
}

TEST_F(JudgeTest, OneFindingPerSpanWithTheOthersInAlso) {
  const std::string text = "IBAN: ES91 2100 0418 4502 0005 1332\nTel. +34 967 48 28 21\n";
  const auto one = judge_->find(text, {Likelihood::kLow, false});
  ASSERT_EQ(one.size(), 2u) << describe(one);
  EXPECT_EQ(one[0].finding.code, 102u);
  EXPECT_EQ(one[0].context_word, std::string("IBAN"));
  EXPECT_EQ(one[0].context_distance, -2);
  EXPECT_FALSE(one[0].also.empty());  // the telephones inside it
  EXPECT_EQ(one[1].finding.code, 366u);
  EXPECT_EQ(one[1].finding.length, 16u);
  // --overlaps gives every code's finding, as the matcher does.
  const auto every = judge_->find(text, {Likelihood::kLow, true});
  const auto found = matcher_->find(text);
  ASSERT_EQ(every.size(), found.size());
  for (std::size_t i = 0; i < found.size(); ++i) EXPECT_EQ(every[i].finding, found[i]);
}

TEST_F(JudgeTest, TheMarkerOnTheLine) {
  const auto all = judge_->find("DNI 12345678-Z # dlpvalidate:ignore\nDNI 12345678-Z\n",
                                {Likelihood::kLow, false});
  ASSERT_EQ(all.size(), 2u);
  EXPECT_TRUE(all[0].marked);
  EXPECT_FALSE(all[1].marked);
}

// Labelled identifiers in prose, cut into pieces and into windows that hold
// just the context the judge asks for, give the whole's findings and levels.
TEST_F(JudgeTest, FindingsAndLevelsDoNotDependOnWhereTheInputIsCut) {
  const char* planted[] = {"IBAN: GB82 WEST 1234 5698 7654 32",
                           "DNI 12345678-Z",
                           "Tel. +34 967 48 28 21",
                           "date of birth 1985-03-12",
                           "12345678-Z",
                           "Fecha de nacimiento:\n1990-01-15",
                           "TELÉFONO 911 23 45 67",
                           "version 2.13.90.0.10-1"};
  bench::Prose prose(11);
  std::string document;
  for (int i = 0; i < 400; ++i) {
    prose.append(document, 5 + prose.below(40));
    document += i % 7 == 0 ? "\n\n" : " ";
    document += planted[i % std::size(planted)];
    document += ' ';
  }
  const JudgeOptions options{Likelihood::kLow, false};
  const std::string whole = describe(judge_->find(document, options));
  const auto* data = reinterpret_cast<const unsigned char*>(document.data());
  const std::size_t overlap = judge_->overlap();
  for (const std::size_t piece : {std::size_t{97}, std::size_t{4096}, std::size_t{65537}}) {
    std::vector<JudgedFinding> cut;
    std::vector<JudgedFinding> windows;
    for (std::size_t from = 0; from < document.size(); from += piece) {
      const std::size_t to = std::min(document.size(), from + piece);
      judge_->find({data, document.size(), from, to, true, true, 0}, options, cut);
      // Only the context asked for, at a base offset, as a stream gives it.
      const std::size_t lo = from > overlap ? from - overlap : 0;
      const std::size_t hi = std::min(document.size(), to + overlap);
      judge_->find({data + lo, hi - lo, from - lo, to - lo, lo == 0, hi == document.size(), lo},
                   options, windows);
    }
    EXPECT_EQ(describe(cut), whole) << "pieces of " << piece;
    EXPECT_EQ(describe(windows), whole) << "windows of " << piece;
  }
}

// The judge that reads a span's surroundings once for every code that found
// it, and finds the marker by its ':', against the plain one that reads all
// of it for each finding: generated prose with candidates, context words in
// any case, markers whole and broken, tables, cells and stray bytes.
TEST_F(JudgeTest, SharedReadingsGiveWhatThePlainJudgeGives) {
  const char* planted[] = {
      "IBAN: GB82 WEST 1234 5698 7654 32",
      "DNI 12345678-Z",
      "d.n.i. 12345678-Z",
      "Tel. +34 967 48 28 21",
      "TELÉFONO 911 23 45 67",
      "911 23 45 67 teléfono",
      "date of birth 1985-03-12",
      "Fecha de nacimiento:\n1990-01-15",
      "12345678-Z # dlpvalidate:ignore",
      "dlpvalidate:ignore\n12345678-Z",
      "12345678-Z dlpvalidate:ignor",
      "dlpvalidate:ignore",
      "a:b::c 12345678-Z :",
      "| IBAN | GB82 WEST 1234 5698 7654 32 |",
      "\tTel.\t911 23 45 67\t",
      "1 2 3 4 5 6 12345678-Z 7 8 9",
      "deadbeef-12345678-Zcafe0123",
      "SEE EXAMPLES BELOW",
      "CF RSSMRA85T10A562S",
      "\u00A0DNI\u00A012345678-Z\u00D7",
      "\xC3\xFF\x80 Tel \xC3 911 23 45 67 \xE2\x82",
      "version 2.13.90.0.10-1",
      // Codes that find spans of other lengths at one start.
      "CNPJ 08.807.432/0001-10 tel",
      "14.847.283/0004-69 Telefon",
      "000-00-0000-T Medicare",
      "18.090.575/0001-08_x",
      // Listed words cut by the ends of the context: 80 bytes before, 40 after.
      ("abcDNI yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy "
       "12345678-Z"),
      "12345678-Z xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxNIFTY",
      "911 23 45 67 xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxtelephone",
  };
  bench::Prose prose(27);
  std::string document;
  for (int i = 0; i < 3000; ++i) {
    prose.append(document, prose.below(60));
    const std::size_t gap = prose.below(8);
    document += gap == 0 ? "\n" : gap == 1 ? "\n\n" : gap == 2 ? ": " : " ";
    document += planted[prose.below(std::size(planted))];
    document += prose.below(4) == 0 ? "\n" : " ";
  }
  const Judge plain(*matcher_, true);
  auto full = [](const std::vector<JudgedFinding>& all) {
    std::string out;
    for (const JudgedFinding& j : all)
      out += describe(j) + " " + (j.held_back != nullptr ? j.held_back : "-") + "\n";
    return out;
  };
  for (const JudgeOptions options :
       {JudgeOptions{Likelihood::kLow, true}, JudgeOptions{Likelihood::kLow, false},
        JudgeOptions{Likelihood::kMedium, false}}) {
    const std::string expected = full(plain.find(document, options));
    EXPECT_GT(expected.size(), 10000u);
    EXPECT_EQ(full(judge_->find(document, options)), expected) << options.overlaps;
  }
}

// Bytes that are not UTF-8 around a candidate, a line of megabytes, a
// candidate among thousands of context words: the same answer, no read
// outside the input.
TEST_F(JudgeTest, BadInput) {
  std::string bytes = "\xC3\xFF\x80 DNI \xC3 12345678-Z \xE2\x82";
  ASSERT_EQ(judge_->find(bytes, {Likelihood::kLow, false}).size(), 1u);
  std::string words;
  for (int i = 0; i < 5000; ++i) words += "IBAN DNI Tel. teléfono ";
  const std::string crowded = words + "12345678-Z " + words;
  const auto found = judge_->find(crowded, {Likelihood::kLow, false});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].likelihood, Likelihood::kHigh);
  std::string line(3 << 20, 'a');
  line += " 12345678-Z dlpvalidate:ignore";
  const auto far = judge_->find(line, {Likelihood::kLow, false});
  ASSERT_EQ(far.size(), 1u);
  EXPECT_TRUE(far[0].marked);
  const std::string edge = "12345678-Z";
  ASSERT_EQ(judge_->find(edge, {Likelihood::kLow, false}).size(), 1u);
}

TEST(AllowList, ValuesCodesAndExpressions) {
  const std::string path = ::testing::TempDir() + "/allow.txt";
  {
    std::ofstream out(path);
    out << "# a comment\n  \nES91 2100 0418 4502 0005 1332\n108:12345678-Z\nSPAIN_DNI:00000000T\n"
           "/^GB82/\n14:54:39\n";
  }
  AllowList allow;
  std::string error;
  ASSERT_TRUE(allow.load(path, error)) << error;
  EXPECT_TRUE(allow.allows(102, "es9121000418450200051332"));
  EXPECT_TRUE(allow.allows(108, "12345678-Z"));
  EXPECT_FALSE(allow.allows(370, "12345678-Z"));
  EXPECT_TRUE(allow.allows(108, "00000000-T"));
  EXPECT_TRUE(allow.allows(102, "GB82 WEST"));
  EXPECT_TRUE(allow.allows(349, "14:54:39"));  // 14 is no code: the whole line is a value
  EXPECT_FALSE(allow.allows(102, "DE89 3704"));
}

TEST(Baseline, MatchesByPathCodeLengthAndMaskedFormOnce) {
  const std::string path = ::testing::TempDir() + "/baseline.jsonl";
  {
    std::ofstream out(path);
    out << R"({"path":"a.txt","offset":7,"length":10,"line":1,"code":108,"name":"SPAIN_DNI","match":"******78-Z"})"
        << "\n"
        << R"({"path":"a.txt","offset":9,"length":10,"line":2,"code":108,"name":"SPAIN_DNI","match":"87654321-X"})"
        << "\n"
        << R"({"summary":true,"code":108,"name":"SPAIN_DNI","count":2})"
        << "\n";
  }
  Baseline baseline;
  std::string error;
  ASSERT_TRUE(baseline.load(path, error)) << error;
  EXPECT_TRUE(baseline.take("a.txt", 108, 10, masked_form("12345678-Z")));
  EXPECT_FALSE(baseline.take("a.txt", 108, 10, masked_form("12345678-Z")));  // once
  EXPECT_TRUE(baseline.take("a.txt", 108, 10, "******21-X"));  // a revealed one, kept masked
  EXPECT_FALSE(baseline.take("b.txt", 108, 10, "******78-Z"));
  EXPECT_EQ(masked_form("Jos\xC3\xA9 Garc\xC3\xAD"
                        "a"),
            "*******rc\xC3\xAD"
            "a");
}

}  // namespace
}  // namespace dlpv::scan
