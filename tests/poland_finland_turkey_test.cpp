// Polish PESEL (110) and identity card (120), Finnish personal identity code
// (111) and Turkish identity number (117).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

#include "dlpvalidate.h"
#include "tests/support/cases.h"
#include "tests/support/variants.h"
#include "tests/support/verdict_cases.h"

namespace dlpv {
namespace {

using testing::answer;
using testing::expect_answers;
using testing::for_each_prefix;
using testing::for_each_substitution;
using testing::printable;
using namespace std::literals;

constexpr std::uint32_t kCodes[] = {110, 111, 117, 120};

std::string two(int v) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

TEST(PolandFinlandTurkey, NullTextOrNegativeLengthRejects) {
  for (std::uint32_t code : kCodes) {
    for (std::int32_t len : {-2147483647 - 1, -1, 0, 9, 10, 11, 12, 100})
      EXPECT_EQ(validate_external_entity_value_impl(code, nullptr, len), 0) << code << " " << len;
  }
  char pesel[] = "85010112345";
  EXPECT_EQ(validate_external_entity_value_impl(110, pesel, -11), 0);
}

TEST(PolandFinlandTurkey, PrefixesAndOneByteChangesStayInsideTheCandidate) {
  const testing::Case valid[] = {
      {110, "85010112345", 1},
      {120, "ABC412345", 1},
      {111, "010100A123D", 1},
      {117, "1234567895-", 1},
  };
  for (const testing::Case& c : valid) {
    EXPECT_EQ(answer(c.code, c.candidate), 1) << c.code;
    for_each_prefix(c.candidate, [&](std::string_view v) { EXPECT_EQ(answer(c.code, v), 0); });
    for_each_substitution(c.candidate, [&](std::string_view v) { answer(c.code, v); });
  }
}

TEST(PolandPESEL, AcceptsDatesOfEveryCentury) {
  expect_answers(110, {
                          {"85010112345", 1},
                          {"85923112340", 1},  // 31 December 1885
                          {"00322901232", 1},  // 29 December 2000
                          {"85053112346", 1},
                      });
}

// The month field carries the century in steps of 20; February 29 follows
// the Gregorian rule of the decoded year.
TEST(PolandPESEL, AppliesTheGregorianLeapRuleOfTheDecodedCentury) {
  expect_answers(110, {
                          {"00222901239", 1},  // 2000
                          {"04222901237", 1},  // 2004
                          {"04822901235", 1},  // 1804
                          {"04422901233", 1},  // 2104
                          {"04622901239", 1},  // 2204
                          {"84022912343", 1},  // 1984
                          {"02222901233", 0},  // 2002
                          {"00022901233", 0},  // 1900
                          {"00422901235", 0},  // 2100
                          {"00622901231", 0},  // 2200
                          {"00822901237", 0},  // 1800
                          {"85022912340", 0},  // 1985
                          {"85043112345", 0},  // 31 April
                      });
}

// The published check digit, so that the month field alone decides.
char pesel_check(const std::string& ten) {
  static constexpr int kWeights[] = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
  int sum = 0;
  for (int i = 0; i < 10; ++i) sum += (ten[static_cast<std::size_t>(i)] - '0') * kWeights[i];
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

TEST(PolandPESEL, AcceptsExactlyTheFiveMonthRanges) {
  for (int month = 0; month <= 99; ++month) {
    const std::string ten = "85" + two(month) + "011234";
    const bool expected = month % 20 >= 1 && month % 20 <= 12;
    EXPECT_EQ(answer(110, ten + pesel_check(ten)), expected) << ten;
  }
}

// Weights 1, 3, 7 and 9 are all prime to 10: any single change shows.
TEST(PolandPESEL, EveryOneByteChangeRejects) {
  for_each_substitution("85010112345",
                        [](std::string_view v) { EXPECT_EQ(answer(110, v), 0) << printable(v); });
  expect_answers(110, {
                          {"8501011234", 0},
                          {"850101123456", 0},
                      });
}

TEST(PolandIDCard, AcceptsThreeLettersAndTheCheckInPlaceFour) {
  expect_answers(120, {
                          {"ABC412345", 1},
                          {"ABA300000", 1},
                      });
}

TEST(PolandIDCard, RejectsCaseLayoutLengthAndCheck) {
  expect_answers(120, {
                          {"abc412345", 0},
                          {"aBC412345", 0},
                          {"ABC512345", 0},
                          {"AB1412345", 0},
                          {"ABC41234A", 0},
                          {"ABC4123:5", 0},  // ':' would count 10 without a digit test
                          {"AB\xc3"
                           "412345",
                           0},
                          {"ABC41234", 0},
                          {"ABC4123450", 0},
                      });
}

TEST(FinlandHETU, AcceptsDateSignSerialAndCheck) {
  expect_answers(111, {
                          {"010100A123D", 1},
                          {"311299+999E", 1},
                          {"131052-308T", 1},
                          {"290299-123U", 1},  // February 29 in every year
                      });
}

TEST(FinlandHETU, RejectsDateSignSerialCaseAndLength) {
  expect_answers(111, {
                          {"310400-1236", 0},  // 31 April, with its check character
                          {"300200-123X", 0},
                          {"010100B123D", 0},
                          {"010100a123D", 0},
                          {"010100A12 D", 0},
                          {"131052-308t", 0},
                          {"131052-308", 0},
                          {"131052-308TT", 0},
                      });
}

TEST(FinlandHETU, OnlyThreeCenturySigns) {
  for (int byte = 0; byte < 256; ++byte) {
    std::string code = "131052-308T";
    code[6] = static_cast<char>(byte);
    EXPECT_EQ(answer(111, code), byte == '+' || byte == '-' || byte == 'A') << byte;
  }
}

// Thirty-one consecutive serials meet every remainder once: the accepted
// check characters, tried over all bytes, are exactly the 31 of the alphabet.
TEST(FinlandHETU, CheckCharactersAreTheThirtyOneOfTheAlphabet) {
  std::set<char> accepted;
  for (int serial = 0; serial < 31; ++serial) {
    std::string code = "010100-0" + two(serial) + "?";
    int count = 0;
    for (int byte = 0; byte < 256; ++byte) {
      code[10] = static_cast<char>(byte);
      if (answer(111, code) == 1) {
        accepted.insert(static_cast<char>(byte));
        ++count;
      }
    }
    EXPECT_EQ(count, 1) << serial;
  }
  EXPECT_EQ(std::string(accepted.begin(), accepted.end()), "0123456789ABCDEFHJKLMNPRSTUVWXY");
}

TEST(TurkeyIdentityNumber, AcceptsRealNumbers) {
  expect_answers(117, {
                          {"10010405214", 1},
                          {"10036951702", 1},
                          {"10048987300", 1},
                          {"10964454474", 1},
                          {"13195732540", 1},
                          {"17311901384", 1},
                          {"22850263862", 1},
                          {"28196469500", 1},
                          {"32276435798", 1},
                          {"37474709214", 1},
                          {"42568749892", 1},
                          {"49636373966", 1},
                          {"59605521564", 1},
                          {"12345678950", 1},
                      });
}

TEST(TurkeyIdentityNumber, RejectsWrongCheckDigitsAndLengths) {
  expect_answers(117, {
                          {"12345678951", 0},
                          {"12345678940", 0},
                          {"10010405215", 0},
                          {"1234567895", 0},
                          {"123456789500", 0},
                      });
}

// A negative 7A - B still gives a check digit in 0..9, and nothing forbids a
// leading 0.
TEST(TurkeyIdentityNumber, ChecksHoldForNegativeSumsAndLeadingZeros) {
  expect_answers(117, {
                          {"19090909018", 1},  // 7A - B = -29
                          {"19090909098", 0},
                          {"01234567840", 1},
                          {"00000000000", 1},
                      });
}

// Blanks and hyphens are skipped, and the values they leave unfilled at the
// end count 0.
TEST(TurkeyIdentityNumber, SeparatorsShortenTheNumber) {
  expect_answers(117, {
                          {"1234567895-", 1},
                          {"1234567895 ", 1},
                          {"123-4567895", 1},
                          {" 1234567895", 1},
                          {"000000000--", 1},
                          {"123456789--", 0},
                          {"1234567895/", 0},
                      });
}

// Characters count without a digit test, as signed bytes: a letter counts its
// code minus 48, a byte from 176 up counts 256 less.
TEST(TurkeyIdentityNumber, TakesCharactersWithoutADigitTest) {
  expect_answers(117, {
                          {"A0000000096", 1},  // 'A' counts 17
                          {"\xc8"
                           "0000000028",
                           1},  // 200 counts -104
                          {"\xc8"
                           "0000000046",
                           0},  // as 152 it would pass
                          {"\xb0"
                           "0000000046",
                           1},  // 176 counts -128
                      });
}

// The reasons the plain readings give: the kind of fault, the place of the
// character at fault and, for a check character, what the rule expected.
TEST(PolandFinlandTurkey, PlainReadingsSayWhy) {
  using enum Fault;
  testing::expect_verdicts({
      {110, "85130112345", kDate, 0},
      {110, "85010112346", kChecksum, 10, '5'},
      {110, "8501011234", kLength},
      {110, "8501011234x", kFormat, 10},
      {120, "ABC512345", kChecksum, 3, '4'},
      {120, "abc412345", kFormat, 0},
      {111, "310400-123X", kDate, 0},
      {111, "010100B123D", kFormat, 6},
      {111, "010100A123E", kChecksum, 10, 'D'},
      {111, "010100A123", kLength},
      {117, "12345678951", kChecksum, 10, '0'},
      {117, "12345678940", kChecksum, 9, '5'},
      {117, "123456789-6", kChecksum, 10, '5'},
  });
}

}  // namespace
}  // namespace dlpv
