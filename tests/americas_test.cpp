// US provider identifiers and Medicare claim numbers, Mexican RFC and CURP
// codes, and Brazilian CPF and CNPJ numbers.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "dlpvalidate.h"
#include "tests/support/cases.h"
#include "tests/support/debug_capture.h"
#include "tests/support/variants.h"
#include "tests/support/verdicts.h"

namespace dlpv {
namespace {

using testing::answer;
using testing::DebugCapture;
using testing::expect_answers;
using testing::for_each_non_digit_in_a_digit_place;
using testing::printable;
using namespace std::literals;

TEST(USNPI, AppliesLuhnBehindThePrefix) {
  expect_answers(103, {
                          {"1234567893", 1},
                          {"123-456-7893", 1},  // any non-digit is skipped
                          {"NPI: 1245319599.", 1},
                          {"1003000126", 1},
                          {"2", 1},  // fewer digits shift the prefix: 808402 passes
                          {"14", 1},
                          {"1234567890", 0},
                          {"3", 0},
                          {"", 0},  // the prefix alone sums to 24
                          {"abc", 0},
                          // an eleventh digit rejects whatever the digits are
                          {"12345678933", 0},
                          {"01234567893", 0},
                          {"1234567893 0", 0},
                      });
}

// Ten digits alone are read two words at a time; any other byte among them
// is skipped as it is anywhere else.
TEST(USNPI, ANonDigitAmongTenIsSkipped) {
  for (std::string_view npi : {"1234567893"sv, "1234567890"sv}) {
    for_each_non_digit_in_a_digit_place(npi, [&](std::string_view v, std::size_t place) {
      const std::string without =
          std::string(npi.substr(0, place)) + std::string(npi.substr(place + 1));
      EXPECT_EQ(answer(103, v), answer(103, without)) << printable(v);
    });
  }
}

TEST(USMedicareHICN, AcceptsTheClaimNumberForms) {
  expect_answers(104, {
                          {"123-45-6789-A", 1},
                          {"123456789A", 1},  // ten characters without separators
                          {"123-45-6789-C7", 1},
                          {"123-45-6789-CZ", 1},
                          {"123456789C7", 1},  // eleven characters without separators
                          {"123-45-6789-M1", 1},
                          {"000-00-0000-T", 1},  // the nine digits are not tested further
                          {"123-45-6789-BA", 1},
                          {"123-45-6789-BAZ", 1},  // characters after the second are not read
                          {"123-45-6789-BAZZ", 1},
                      });
}

TEST(USMedicareHICN, Rejects) {
  expect_answers(104, {
                          // the letter and its second character
                          {"123-45-6789-A1", 0},  // 'A' stands alone
                          {"123-45-6789-C", 0},   // 'C' needs a second character
                          {"123456789C", 0},
                          {"123-45-6789-F9", 0},
                          {"123-45-6789-M2", 0},
                          {"123-45-6789-a", 0},
                          {"123-45-6789-Cz", 0},
                          {"123-45-6789-G", 0},
                          {"123-45-6789-A  ", 0},
                          // layout
                          {"123.45.6789-A", 0},
                          {"123-456-789-A", 0},
                          {"12-345-6789-A", 0},
                          {"123-45-678X-A", 0},
                          {"123-45-6789A", 0},  // twelve characters: no letter
                          {"12-45-6789-A", 0},
                          {"123-4-56789-A", 0},
                          // lengths
                          {"123456789", 0},
                          {"123-45-6789-BAZZZ", 0},  // more than 16 characters
                      });
}

TEST(USMedicareHICN, ANonDigitInTheNumberRejects) {
  // Each claim number with the length of its social security number part.
  const std::pair<std::string_view, std::size_t> claims[] = {
      {"123-45-6789-A", 11}, {"123456789A", 9}, {"123456789C7", 9}, {"123-45-6789-BAZZ", 11}};
  for (const auto& entry : claims) {
    // Names the lambda can capture (clang 14 does not capture a structured binding).
    const std::string_view claim = entry.first;
    const std::size_t number_len = entry.second;
    ASSERT_EQ(answer(104, claim), 1) << claim;
    for_each_non_digit_in_a_digit_place(claim, [&](std::string_view v, std::size_t place) {
      if (place < number_len) {
        EXPECT_EQ(answer(104, v), 0) << printable(v);
      }
    });
  }
}

TEST(USMedicareHICN, EveryBeneficiaryLetterTakesExactlyItsList) {
  struct Letter {
    char letter;
    bool alone;
    std::string_view second;
  };
  constexpr std::string_view kAllLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const Letter letters[] = {
      {'A', true, ""},
      {'B', true, "123456789ADGHJKLNPQRTWY"},
      {'C', false, "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {'D', true, "123456789ACDGHJKLMNPQRSTVWXYZ"},
      {'E', true, "123456789ABCDFGHJKM"},
      {'F', false, "12345678"},
      {'H', false, "ABC"},
      {'J', false, "1234"},
      {'K', false, "123456789ABCDEFGHJLM"},
      {'M', true, "1"},
      {'T', true, "23456789ABCDEFGHJKLMNPQRSTUVWXYZ"},
      {'W', true, "123456789BCFGJRT"},
  };
  for (char x : kAllLetters) {
    const Letter* entry = nullptr;
    for (const Letter& l : letters)
      if (l.letter == x) entry = &l;
    const std::string base = "123-45-6789-"s + x;
    EXPECT_EQ(answer(104, base), entry != nullptr && entry->alone ? 1 : 0) << base;
    // Every byte as the second character, NUL included.
    for (int y = 0; y < 256; ++y) {
      const std::string candidate = base + static_cast<char>(y);
      const bool listed =
          entry != nullptr && entry->second.find(static_cast<char>(y)) != std::string_view::npos;
      EXPECT_EQ(answer(104, candidate), listed ? 1 : 0) << testing::printable(candidate);
    }
  }
}

TEST(MexicoRFCCURP, AcceptsTheFourForms) {
  expect_answers(121, {
                          // ten characters: four letters and a date, no check character
                          {"GODE561231", 1},
                          {"GOD&561231", 1},
                          {"gode561231", 1},
                          // thirteen: the remainder gives the check character
                          {"GOMA750315AB8", 1},
                          {"goma750315ab8", 1},  // upper-cased before every test
                          {"GOMA750315AAA", 1},  // remainder 1 gives 'A'
                          {"GOMA750315AFB", 1},  // remainder 0 gives 'B'
                          {"goma750315aaa", 1},  // lower-case check characters too
                          {"goma750315afb", 1},
                          {"AAAA791128D63", 1},
                          {"AACC421231BH1", 1},
                          // twelve: a legal person
                          {"GOM750315AB9", 1},
                          {"&&&030828PX7", 1},
                          {"&JE040614N51", 1},
                          {"AAM090224BC2", 1},
                          // eighteen: the CURP
                          {"GOMA750315HDFRRNE8", 1},
                          {"GOMA750315HDFRRNDA", 1},  // remainder 0 gives 'A'
                          {"BAAA890317HDFRLL03", 1},
                          {"HEGG560427MVZRRL04", 1},
                          {"PEGL890909MJCRMS08", 1},
                      });
}

TEST(MexicoRFCCURP, Rejects) {
  expect_answers(121, {
                          // the date
                          {"GODE561331", 0},
                          {"GODE560230", 0},
                          {"GOMA751315AB8", 0},
                          {"GOM751315AB9", 0},
                          // letters of the ten-character form
                          {"GO1E561231", 0},
                          {"GODE 61231", 0},
                          // the check character: '0' is never one
                          {"GOMA750315AF0", 0},
                          {"AA&0607148I0", 0},
                          {"AAAL730401TE0", 0},
                          {"AAMG890608HDFLJL00", 0},
                          {"GOMA750315AB7", 0},
                          {"GOMA750315ABC", 0},
                          {"GOMA750315HDFRRNEB",
                           0},  // 'B' is no check character of a CURP
                                // a NUL byte ends the copy: what follows it is read as NUL
                          {"GOMA750315\000B1"sv, 0},
                          {"GO\000E561231"sv, 0},
                          {"GOMA750315HDF\000RNE8"sv, 0},
                          {"GOM750315AB9\000"sv, 0},
                          {"GODE561231"sv.substr(0, 9), 0},
                      });
}

// The rule's copy ends at a NUL: whichever place it takes, the code rejects.
TEST(MexicoRFCCURP, ANulInAnyPlaceRejects) {
  for (std::string code :
       {"GODE561231"s, "GOM750315AB9"s, "GOMA750315AB8"s, "GOMA750315HDFRRNE8"s}) {
    ASSERT_EQ(answer(121, code), 1) << code;
    for (char& c : code) {
      const char original = c;
      c = '\0';
      EXPECT_EQ(answer(121, code), 0) << printable(code);
      c = original;
    }
  }
}

TEST(MexicoRFCCURP, AnnouncesEveryCandidateOfAnAcceptedLength) {
  DebugCapture capture;
  const std::string candidates[] = {"GODE561231", "GOM750315AB9", "GOMA750315AB7",
                                    "GOMA750315HDFRRNE8"};
  for (const std::string& candidate : candidates) {
    answer(121, candidate);
    const auto lines = capture.take();
    ASSERT_EQ(lines.size(), 1u) << candidate;
    EXPECT_NE(lines[0].find(std::to_string(candidate.size())), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("GO"), std::string::npos) << lines[0];
  }
  // Before any other test: a bad date and a null text are announced too.
  answer(121, "XXXX991399");
  EXPECT_EQ(capture.take().size(), 1u);
  EXPECT_EQ(validate_external_entity_value_impl(121, nullptr, 13), 0);
  EXPECT_EQ(capture.take().size(), 1u);
  // Other lengths are rejected without a line.
  for (const std::string& candidate :
       {"GOMA750315A"s, "GOMA750315AB8X"s, "GOMA750315HDFRRNE"s, "GOMA750315HDFRRNE8X"s, ""s}) {
    EXPECT_EQ(answer(121, candidate), 0) << candidate;
    EXPECT_TRUE(capture.take().empty()) << candidate.size();
  }
  EXPECT_EQ(validate_external_entity_value_impl(121, nullptr, -13), 0);
  EXPECT_TRUE(capture.take().empty());
}

TEST(BrazilCPF, AcceptsTwoCheckDigits) {
  expect_answers(301, {
                          {"123.456.789-09", 1},
                          {"111.444.777-35", 1},
                          {"111444777xy-35", 1},  // the two non-digits may be anything
                          {"..111444777-35", 1},  // ... anywhere among the first eleven
                          {"111 444\377777-35", 1},
                          {"111.444.777-36", 0},
                          {"111.444.777-45", 0},
                          {"111.444.777.35", 0},  // '-' missing
                          {"1114447773.-35", 0},  // ten digits before the '-'
                          {"111.444.77.-35", 0},  // eight
                          {"111.444.777-3x", 0},
                          {"11144477735", 0},
                          {"111.444.777-350", 0},
                      });
}

// The common layout is read from two words; its two separators may be any
// byte that is not a digit, and a non-digit in a digit's place leaves eight.
TEST(BrazilCPF, TheSeparatorsAreAnyNonDigitAndTheDigitsDigits) {
  for (int b = 0; b < 256; ++b) {
    if (b >= '0' && b <= '9') continue;
    for (std::size_t place : {3u, 7u}) {
      std::string cpf = "111.444.777-35";
      cpf[place] = static_cast<char>(b);
      EXPECT_EQ(answer(301, cpf), 1) << printable(cpf);
    }
  }
  for_each_non_digit_in_a_digit_place("111.444.777-35", [](std::string_view v, std::size_t) {
    EXPECT_EQ(answer(301, v), 0) << printable(v);
  });
}

TEST(BrazilCNPJ, AcceptsTheWrittenLayoutOnly) {
  expect_answers(334, {
                          {"11.222.333/0001-81", 1},
                          {"07.195.358/0001-66", 1},
                          {"08.807.432/0001-10", 1},
                          {"11.017.153/0005-91", 1},
                          {"14.847.283/0004-69", 1},
                          {"18.090.575/0001-08", 1},
                          {"69.435.154/0001-02", 1},
                          {"11.222.333/0001-82", 0},  // second check digit
                          {"11.222.333/0001-71", 0},  // first
                          {"11.222.333-0001/81", 0},
                          {"16.727.230.0001-97", 0},
                          {"11 222.333/0001-81", 0},  // blank
                          {"11.222.333/0001\t81", 0},
                          {"11.222.333//001-81", 0},
                          {"112.22.333/0001-81", 0},
                          {"61882613000194", 0},
                          {"11.222.333/0001-810", 0},
                      });
}

TEST(BrazilCNPJ, ANonDigitInADigitPlaceRejects) {
  for_each_non_digit_in_a_digit_place("11.222.333/0001-81", [](std::string_view v, std::size_t) {
    EXPECT_EQ(answer(334, v), 0) << printable(v);
  });
}

TEST(Americas, NullTextAndNegativeLengthsReject) {
  char text[] = "11.222.333/0001-81";
  for (std::uint32_t code : {103u, 104u, 121u, 301u, 334u}) {
    for (std::int32_t len : {-2147483647 - 1, -1, 0, 10, 11, 12, 13, 14, 18})
      EXPECT_EQ(validate_external_entity_value_impl(code, nullptr, len), 0) << code << " " << len;
    EXPECT_EQ(validate_external_entity_value_impl(code, text, -18), 0) << code;
  }
}

TEST(Americas, LongCandidatesAreReadOnlyToTheirEnd) {
  const std::string blanks(10000, ' ');
  EXPECT_EQ(answer(103, blanks + "1234567893" + blanks), 1);
  EXPECT_EQ(answer(103, std::string(10000, '0')), 0);
  for (std::uint32_t code : {104u, 121u, 301u, 334u}) EXPECT_EQ(answer(code, blanks), 0) << code;
}

// The reasons a reader checks first: the kind of fault, its place and, for a
// check character, the one the rule expected.
TEST(Americas, ExplainsWhyItRejects) {
  using testing::expect_verdicts;
  expect_verdicts(103, {
                           {"123-456-7893", Fault::kNone},
                           {"1234567890", Fault::kChecksum, 9, '3'},
                           {"123-456-7890", Fault::kChecksum, 11, '3'},
                           {"12345678901", Fault::kLength},
                           {"", Fault::kLength},
                       });
  expect_verdicts(104, {
                           {"123-45-6789-C7", Fault::kNone},
                           {"123-45-6789-A1", Fault::kComponent, 13},
                           {"123-45-6789-Q", Fault::kComponent, 12},
                           {"123-45-6789-C", Fault::kFormat},
                           {"123.45.6789-A", Fault::kFormat, 3},
                           {"12345678XA", Fault::kFormat, 8},
                           {"123456789", Fault::kLength},
                       });
  expect_verdicts(121, {
                           {"GOMA750315AB8", Fault::kNone},
                           {"goma750315ab8", Fault::kNone},
                           {"GOMA750315AB9", Fault::kChecksum, 12, '8'},
                           {"GOMA750315AF0", Fault::kFormat, 12},
                           {"GOMA750315HDFRRNE9", Fault::kChecksum, 17, '8'},
                           {"GODE561331", Fault::kDate, 4},
                           {"GO1E561231", Fault::kFormat, 2},
                           {"GOMA750315\0B8"sv, Fault::kFormat, 10},
                           {"GOMA75031", Fault::kLength},
                       });
  expect_verdicts(301, {
                           {"111444777xy-35", Fault::kNone},
                           {"111.444.777-36", Fault::kChecksum, 13, '5'},
                           {"111.444.777-45", Fault::kChecksum, 12, '3'},
                           {"111.444.777.35", Fault::kFormat, 11},
                           {"111.444.777-3a", Fault::kFormat, 13},
                           {"11144477735", Fault::kLength},
                       });
  expect_verdicts(334, {
                           {"11.222.333/0001-81", Fault::kNone},
                           {"11.222.333/0001-82", Fault::kChecksum, 17, '1'},
                           {"11.222.333/0001-91", Fault::kChecksum, 16, '8'},
                           {"11 222.333/0001-81", Fault::kFormat, 2},
                           {"11.222.333-0001/81", Fault::kFormat, 10},
                           {"11.222.333/0001-8", Fault::kLength},
                       });
}

}  // namespace
}  // namespace dlpv
