// Western European personal codes: Spanish DNI (108), French NIR (107),
// Italian fiscal code (308), Irish PPS number (109) and Belgian national
// number (302).
#include <gtest/gtest.h>

#include <cstdint>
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

constexpr std::uint32_t kCodes[] = {107, 108, 109, 302, 308};

TEST(WesternEurope, NullTextOrNegativeLengthRejects) {
  for (std::uint32_t code : kCodes) {
    for (std::int32_t len : {-2147483647 - 1, -1, 0, 8, 9, 10, 13, 14, 15, 16, 100})
      EXPECT_EQ(validate_external_entity_value_impl(code, nullptr, len), 0) << code << " " << len;
  }
  char dni[] = "12345678-Z";
  EXPECT_EQ(validate_external_entity_value_impl(108, dni, -10), 0);
  char nir[] = "185057800608491";
  EXPECT_EQ(validate_external_entity_value_impl(107, nir, -15), 0);
  char fiscal[] = "ABCDEF85T10Z123U";
  EXPECT_EQ(validate_external_entity_value_impl(308, fiscal, -16), 0);
}

// Every prefix of a valid candidate, and every one-byte change of it, is
// answered without reading past the candidate or writing into it.
TEST(WesternEurope, PrefixesAndOneByteChangesStayInsideTheCandidate) {
  const testing::Case valid[] = {
      {108, "12345678-Z", 1}, {107, "1850578006084 91", 1}, {308, "ABCDEF 85T10Z123U", 1},
      {109, "1234567TW", 1},  {302, "850101 123 87", 1},
  };
  for (const testing::Case& c : valid) {
    EXPECT_EQ(answer(c.code, c.candidate), 1) << c.code;
    for_each_prefix(c.candidate, [&](std::string_view v) { answer(c.code, v); });
    for_each_substitution(c.candidate, [&](std::string_view v) { answer(c.code, v); });
  }
}

TEST(SpainDNI, AcceptsTheLetterOfTheRemainderMod23) {
  expect_answers(108, {
                          {"12345678-Z", 1},
                          {"00000000-T", 1},
                          {"00000022-E", 1},
                          {"99999999-R", 1},
                      });
}

TEST(SpainDNI, RejectsLayoutAndLetterFaults) {
  expect_answers(108, {
                          {"12345678-z", 0},  // lower-case letter
                          {"12345678 Z", 0},  // blank for the hyphen
                          {"1234567A-Z", 0},
                          {"12345678-A", 0},
                          {"12345678Z", 0},    // length 9: the dispatch rejects
                          {"12345678-ZZ", 0},  // length 11
                          {"\xb1\x32\x33\x34\x35\x36\x37\x38-Z", 0},
                      });
}

// Eight digits and a letter from a 23-letter table detect every change of a
// single byte.
TEST(SpainDNI, EveryOneByteChangeRejects) {
  for_each_substitution("12345678-Z",
                        [](std::string_view v) { EXPECT_EQ(answer(108, v), 0) << printable(v); });
}

TEST(FranceNIR, AcceptsTheKeyOf97MinusTheRemainder) {
  expect_answers(107, {
                          {"185057800608491", 1},
                          {"1850578006084 91", 1},  // the key set apart by a blank
                          {"185057800607897", 1},   // number a multiple of 97: key 97
                          {"285127512345638", 1},
                          // Only the first thirteen and the last two digits count.
                          {"18505780060841234591", 1},
                          {"185057800608400000 91", 1},
                      });
}

TEST(FranceNIR, RejectsWrongKeysAndLayouts) {
  expect_answers(107, {
                          {"185057800608492", 0},
                          {"185057800607800", 0},  // key 00 never passes
                          {"18505780060849", 0},   // 14 digits
                          // Fifteen characters: the blank would fall among the 13 digits
                          // (counted -16 it would even match this key).
                          {"185057800608 14", 0},
                          {"18505780060 8491", 0},
                          {"1850578006084-91", 0},
                          {"1850578006084  91", 0},  // two blanks
                          {"1850578006084 9 1", 0},
                          {"185057800608491 ", 0},
                          {" 185057800608491", 0},
                          {"1850578006084\t91", 0},
                          {"18505780060849\xb1", 0},
                      });
}

TEST(FranceNIR, EveryOneByteChangeRejects) {
  for_each_substitution("185057800608491",
                        [](std::string_view v) { EXPECT_EQ(answer(107, v), 0) << printable(v); });
}

TEST(FranceNIR, LongCandidateIsScannedWhole) {
  std::string digits = "1850578006084" + std::string(9985, '0') + "91";
  EXPECT_EQ(answer(107, digits), 1);
  std::string with_blank = "1850578006084" + std::string(9984, '7') + " 91";
  EXPECT_EQ(answer(107, with_blank), 1);
  digits[5000] = 'x';
  EXPECT_EQ(answer(107, digits), 0);
}

TEST(ItalyFiscalCode, AcceptsRealCodes) {
  expect_answers(308, {
                          {"MRTNTN23M02D969P", 1},
                          {"RCCMNL83S18D969H", 1},
                          {"MRSMSR81D60Z611H", 1},
                          {"CNTCHR83T41D969D", 1},
                          {"FOXDRA26C24H872Y", 1},
                          {"MAILCU91A25F839D", 1},
                          {"RSSMRA45C12F205C", 1},
                          {"RSSMRA45C12F20RX", 1},  // digits replaced by letters
                          {"RSSMRA45C12F2L5N", 1},
                          {"RSSMRA45C12F2LRI", 1},
                          {"RSSMRAQRCMNFNLRG", 1},
                          {"ABCDEF85T10Z123U", 1},
                      });
}

TEST(ItalyFiscalCode, SkipsEverythingButLettersAndDigits) {
  expect_answers(308, {
                          {"ABCDEF 85T10Z123U", 1},
                          {"ABC-DEF.85/T10Z 123U", 1},
                          {"  ABCDEF85T10Z123U\r\n", 1},
                          {"ABCDEF\xc3\xa9"
                           "85T10Z123U",
                           1},  // bytes of 128 and above are not letters
                          {"ABCDEF\x00"
                           "85T10Z123U"sv,
                           1},
                      });
  const std::string long_text =
      std::string(5000, ' ') + "ABCDEF85T10Z123U" + std::string(5000, '.');
  EXPECT_EQ(answer(308, long_text), 1);
  EXPECT_EQ(answer(308, std::string(10000, 'A')), 0);
}

TEST(ItalyFiscalCode, CountsLettersAndDigitsByPosition) {
  expect_answers(308, {
                          {"123456789012345A", 1},  // no layout test
                          {"1234567890123456", 0},  // the check is always a letter
                          // At an even place a lower-case letter counts 32 more than
                          // its upper-case one.
                          {"AbCDEF85T10Z123A", 1},
                          {"AbCDEF85T10Z123U", 0},
                      });
}

TEST(ItalyFiscalCode, RejectsWrongCountCheckOrCase) {
  expect_answers(308, {
                          {"ABCDEF85T10Z123", 0},    // 15
                          {"ABCDEF85T10Z123UX", 0},  // 17
                          {"ABCDEF85T10Z123u", 0},   // lower-case check letter
                          {"ABCDEF85T10Z123V", 0},
                          // A lower-case letter at an odd place is rejected, even where
                          // its upper-case letter would pass.
                          {"ABCDEF85T10Z12AO", 1},
                          {"ABCDEF85T10Z12aO", 0},
                          {"aBCDEF85T10Z123U", 0},
                          {"", 0},
                      });
}

TEST(IrelandPPSN, AcceptsTheLetterOfTheRemainderMod23) {
  expect_answers(109, {
                          {"1234567T", 1},
                          {"1234567TW", 1},
                          {"0000001B", 1},
                          {"1000007V", 1},  // remainder 22
                          {"1234566R", 1},
                          // From ten characters on, nothing after the letter is read.
                          {"1234567TAB", 1},
                          {"1234567T\xff\x00"sv, 1},
                      });
  EXPECT_EQ(answer(109, "1234567T" + std::string(9992, '?')), 1);
}

TEST(IrelandPPSN, RejectsLengthLetterAndRemainderZero) {
  expect_answers(109, {
                          {"1234567", 0},
                          {"1234567TA", 0},  // nine characters without W
                          {"1234567Tw", 0},
                          {"1234567t", 0},
                          {"1234567U", 0},
                          {"123456AT", 0},
                          {"1234567 T", 0},
                      });
  // Remainder 0 has no letter, W included.
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    EXPECT_EQ(answer(109, "1000016"s + letter), 0) << letter;
}

TEST(BelgiumNationalNumber, AcceptsBothSeriesWithTwoSeparatorsAnywhere) {
  expect_answers(302, {
                          {"850101 123 87", 1},
                          {"850101-123.87", 1},
                          {"85.0101123.87", 1},
                          {".850101123:87", 1},
                          {"85010112387\r\n", 1},
                          {"\t\f85010112387", 1},
                          {"050101 123 85", 1},  // born from 2000
                          {"170101 123 46", 1},
                          {"150101 123 72", 1},
                          // The 2000 series beyond the signed 32-bit range.
                          {"150101 123 04", 1},
                          {"991231 999 69", 1},
                          {"010229 123 12", 1},  // February 29 in any year
                      });
}

TEST(BelgiumNationalNumber, RejectsSeparatorCountLengthAndDate) {
  expect_answers(302, {
                          {"8501011238700", 0},    // no separator
                          {"850101 123870", 0},    // one
                          {"85 0101 123 8", 0},    // three
                          {"85.01.01-123.87", 0},  // fifteen characters
                          {"850101 123 8", 0},
                          {"850101/123 87", 0},  // '/' is no separator
                          {"851301 123 74", 0},  // month 13, key of its digits
                          {"850230 123 87", 0},
                          {"850101 123 88", 0},
                          {"050101 123 86", 0},
                      });
}

// Numbers and key are read as the standard conversion reads them: leading
// white space and a sign, then digits up to the first other character.
TEST(BelgiumNationalNumber, ReadsNumbersUpToTheFirstNonDigit) {
  expect_answers(302, {
                          {"850101 12A 09", 1},  // number 85010112
                          {"850101 12A 41", 1},  // 285010112: the 2 goes before the digits read
                          {"850101 12A 38", 0},  // 2085010112 is not what is read
                          {"850101 007 09", 1},
                          {"850101 007 +9", 1},
                          {"850101 007 \v9", 1},
                          {"850101 007 9x", 1},
                          {"850101 007 x9", 0},  // reads 0
                          {"850101 007 -9", 0},  // '-' is a third separator
                          {"850101 007 +-", 0},
                      });
}

// The two separators found a word at a time, at every pair of places, and the
// byte-by-byte reading where one of them is kept instead.
TEST(BelgiumNationalNumber, TwoSeparatorsAtEveryPairOfPlaces) {
  for (const std::string digits : {"85010112387", "05010112385", "99123199969"}) {
    for (std::size_t first = 0; first <= 11; ++first) {
      for (std::size_t second = first + 1; second <= 12; ++second) {
        std::string text = digits;
        text.insert(second - 1, 1, first % 2 == 0 ? '.' : '\n');
        text.insert(first, 1, second % 2 == 0 ? '-' : ':');
        EXPECT_EQ(answer(302, text), 1) << printable(text);
        text[second] = '/';  // kept: twelve remain
        EXPECT_EQ(answer(302, text), 0) << printable(text);
      }
    }
  }
}

// Lengths around the words that test the digits, with and without the blank
// before the key: only the first thirteen digits and the key count.
TEST(FranceNIR, EveryLengthAndPlaceOfAStrayByte) {
  for (std::size_t length = 15; length <= 40; ++length) {
    for (const bool blank : {false, true}) {
      if (blank && length < 16) continue;
      std::string text = "1850578006084" + std::string(length - 15, '3') + "91";
      if (blank) text[length - 3] = ' ';
      EXPECT_EQ(answer(107, text), 1) << text;
      for (std::size_t place = 0; place < length; ++place) {
        if (blank && place == length - 3) continue;
        std::string stray = text;
        stray[place] = place % 2 == 0 ? 'x' : '-';
        EXPECT_EQ(answer(107, stray), 0) << stray;
      }
    }
  }
}

// Seventeen characters close up over their one separator a word at a time.
TEST(ItalyFiscalCode, OneSeparatorAtEveryPlace) {
  const std::string code = "RCCMNL83S18D969H";
  for (std::size_t place = 0; place <= code.size(); ++place) {
    std::string text = code;
    text.insert(place, 1, place % 2 == 0 ? ' ' : '\xe9');
    EXPECT_EQ(answer(308, text), 1) << printable(text);
    text[place == 0 ? 1 : 0] = '-';  // two separators: fifteen remain
    EXPECT_EQ(answer(308, text), 0) << printable(text);
  }
  EXPECT_EQ(answer(308, code + "X"), 0);  // seventeen letters and digits
}

// The reasons the plain readings give: the kind of fault, the place of the
// character at fault and, for a check character, what the rule expected.
TEST(WesternEurope, PlainReadingsSayWhy) {
  using enum Fault;
  testing::expect_verdicts({
      {108, "12345678-z", kChecksum, 9, 'Z'},
      {108, "1234567A-Z", kFormat, 7},
      {108, "12345678 Z", kFormat, 8},
      {107, "185057800608492", kChecksum, 14, '1'},
      {107, "18505780060849", kLength},
      {107, "1850578006 08491", kFormat, 10},
      {308, "ABCDEF85T10Z123u", kChecksum, 15, 'U'},
      {308, "ABCDEF 85T10Z123", kLength},
      {308, "aBCDEF85T10Z123U", kFormat, 0},
      {109, "1234567TA", kFormat, 8},
      {109, "1234567A", kChecksum, 7, 'T'},
      {109, "1234567", kLength},
      {302, "851301 123 87", kDate, 0},
      {302, "8501011238700", kLength},
      {302, "850101 123 88", kChecksum, 11},
  });
}

}  // namespace
}  // namespace dlpv
