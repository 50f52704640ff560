// Numbers known by their form alone, without a date: the 14-character
// odd/even code (101), the weighted check-digit codes 116, 118, 119, 124, 125
// and 126, the alphanumeric modulo-11 code (319), the units-digit modulo-10
// strings (338, 339), the twelve-character modulo-11 code (341), descending
// weights (369) and the leading-digit categories (370).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "dlpvalidate.h"
#include "tests/support/cases.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/junk.h"
#include "tests/support/variants.h"
#include "tests/support/verdict_cases.h"

namespace dlpv {
namespace {

using testing::answer;
using testing::expect_answers;
using testing::for_each_non_digit_in_a_digit_place;
using testing::for_each_prefix;
using testing::for_each_substitution;
using testing::GuardedBuffer;
using testing::printable;
using namespace std::literals;

TEST(Alnum14OddEvenCheck, AcceptsTheLayoutInEitherCase) {
  expect_answers(101, {
                          {"ABCDEFGH85T10I", 1},
                          {"abcdefgh85t10i", 1},
                          {"ABCDEFGH85T10i", 1},
                          {"ABCDEFGH85T10I ", 1},  // nothing but non-alphanumerics after
                          {"ABCDEFGH85T10I-./\xff", 1},
                      });
  EXPECT_EQ(answer(101, "ABCDEFGH85T10I" + std::string(9986, ' ')), 1);
}

// Its odd-place table differs from the fiscal code's at X and Z.
TEST(Alnum14OddEvenCheck, UsesItsOwnOddTable) {
  expect_answers(101, {
                          {"XAAAAAAA00A00D", 1},
                          {"XAAAAAAA00A00F", 0},  // the fiscal code's letter
                          {"ZAAAAAAA00A00F", 1},
                          {"ZAAAAAAA00A00D", 0},
                      });
}

TEST(Alnum14OddEvenCheck, RejectsLayoutCountAndCheckFaults) {
  expect_answers(101, {
                          {"ABCDEFGH85T10J", 0},
                          {" ABCDEFGH85T10I", 0},  // must start at the first character
                          {"ABCDEFGH85T10Ix", 0},  // fifteenth letter
                          {"ABCDEFGH85T10I 7", 0},
                          {"ABCDEFGH85T10", 0},
                          // Each with the check letter its sum would give.
                          {"ABCDEFG185T10C", 0},  // digit at 8
                          {"ABCDEFGHI5T10I", 0},  // letter at 9
                          {"ABCDEFGH8AT10D", 0},  // letter at 10
                          {"ABCDEFGH85510H", 0},  // digit at 11
                          {"ABCDEFGH85T1 0I", 0},
                          {"ABCDEFGH85T10\xc9", 0},
                      });
}

TEST(Alnum14OddEvenCheck, NullTextPrefixesAndOneByteChanges) {
  for (std::int32_t len : {-1, 0, 14, 15, 100})
    EXPECT_EQ(validate_external_entity_value_impl(101, nullptr, len), 0) << len;
  const std::string_view valid = "ABCDEFGH85T10I";
  EXPECT_EQ(answer(101, valid), 1);
  for_each_prefix(valid, [&](std::string_view v) { EXPECT_EQ(answer(101, v), 0); });
  for_each_substitution(valid, [&](std::string_view v) { answer(101, v); });
}

TEST(Digits11Luhn, AcceptsLuhnNumbersWithSeparatorsAnywhere) {
  expect_answers(116, {
                          {"12345678903", 1},
                          {"1234-5678-903", 1},
                          {"1234 5678 903", 1},
                          {"-12345678903", 1},
                          {"12345678903  ", 1},
                          {"00000000000", 1},
                          {"10000000090", 1},  // check digit 0
                      });
}

TEST(Digits11Luhn, CountsOnlyTheFirstElevenDigits) {
  expect_answers(116, {
                          {"123456789031", 1},
                          {"1234567890399", 1},
                          {"123456789041", 0},
                      });
}

TEST(Digits11Luhn, MissingDigitsCountZero) {
  expect_answers(116, {
                          {"1234567890-", 0},  // the eleventh value is 0, the check needs 3
                          {"1000000009-", 1},  // the check needs 0
                      });
}

TEST(Digits11Luhn, Rejects) {
  expect_answers(116, {
                          {"12345678904", 0},
                          {"21345678903", 0},
                          {"1234567890", 0},
                          {"12345678903456", 0},
                          {"1234-5678-9034", 0},
                          {"1234/5678/903", 0},  // only blanks and hyphens are separators
                          {"12345678903x", 0},
                          {"1234567890\xc3", 0},
                          {"12345678903\0"sv, 0},
                      });
}

TEST(Digits8Weighted1237, AcceptsTheComplementOfTheWeightedSum) {
  expect_answers(118, {
                          {"12345671", 1},
                          {"98765439", 1},
                          {"00000000", 1},
                          {"1234560-", 1},  // missing eighth digit counts 0, which is the check
                          {"123-4560", 1},
                      });
}

TEST(Digits8Weighted1237, Rejects) {
  expect_answers(118, {
                          {"12345672", 0},
                          {"21345671", 0},
                          {"123-4567", 0},  // seven digits: the check needs 1, not 0
                          {"1234567", 0},
                          {"123456710", 0},
                          {"1234567a", 0},
                          {"1234567:", 0},
                          {"123/4560", 0},  // only blanks and hyphens are separators
                      });
}

TEST(Digits8Weighted7To1, AcceptsTheRemainderOfTheWeightedSum) {
  expect_answers(119, {
                          {"12345674", 1},
                          {"1234-5674", 1},
                          {"76543210", 1},
                          {"1234567499", 1},  // ninth and tenth digits take no part
                          {"1234 56741", 1},
                      });
}

TEST(Digits8Weighted7To1, ShortTextsAreJudgedWithZerosAtTheEnd) {
  expect_answers(119, {
                          {"", 1},
                          {"0", 1},
                          {"-", 1},
                          {"7654321", 1},
                          {"1000003", 1},
                          {"1", 0},
                          {"1234567", 0},  // the check needs 4
                      });
  char text[] = "1";
  EXPECT_EQ(validate_external_entity_value_impl(119, text, -1), 1);
  EXPECT_EQ(validate_external_entity_value_impl(119, text, -2147483647 - 1), 1);
}

TEST(Digits8Weighted7To1, Rejects) {
  expect_answers(119, {
                          {"12345675", 0},
                          {"12345674123", 0},  // eleven characters
                          {"----------1", 0},
                          {"12345674xy", 0},
                          {"1234567\xb4", 0},
                          {"1234567:", 0},
                      });
}

TEST(Digits14DualMod11, AcceptsEitherCheckPlace) {
  expect_answers(124, {
                          {"12345678901123", 1},  // check at position 12
                          {"12245678901223", 1},  // check at position 3
                          {"10000000003134", 1},  // remainder 0 gives 1
                          {"10000000009000", 1},  // remainder 1 gives 0
                      });
}

TEST(Digits14DualMod11, SkipsEveryNonDigit) {
  expect_answers(124, {
                          {"1234-5678-9011-23", 1},
                          {"no. 12345678901123.", 1},
                          {"\xff"
                           "1234567890112\n3",
                           1},
                      });
  std::string spread(10000, 'x');
  const std::string digits = "12345678901123";
  for (std::size_t i = 0; i < digits.size(); ++i) spread[i * 700 + 5] = digits[i];
  EXPECT_EQ(answer(124, spread), 1);
  spread[9999] = '0';
  EXPECT_EQ(answer(124, spread), 0);
}

// The plain and the 4-4-4-2 forms are read a word at a time; bytes just
// outside the digits and digits where the groups part must still count.
TEST(Digits14DualMod11, WordFormsAndTheirNearMisses) {
  expect_answers(124, {
                          {"12245678901223", 1},     // check at 3, from the first word
                          {"1224-5678-9012-23", 1},  // the same in groups
                          {"1234 5678/9011.23", 1},  // any byte parts the groups
                          {"123-45678-9011-23", 1},  // groups of other sizes
                          {"1234567:901123", 0},     // just above '9', first word
                          {"1234567890112/", 0},     // just below '0', second word
                          {"12340567809011023", 0},  // digits where the groups part
                          {"1234-5678-9011-2x", 0},
                          {"1234-56:8-9011-23", 0},
                      });
}

TEST(Digits14DualMod11, Rejects) {
  expect_answers(124, {
                          {"12345678901124", 0},
                          {"123456789011230", 0},  // fifteen digits
                          {"1234567890112", 0},    // thirteen digits
                          {"", 0},
                          {"abcdefghijklmn", 0},
                      });
}

TEST(Code7PowersOfTwo, AcceptsBothForms) {
  expect_answers(125, {
                          {"1234563", 1},
                          {"AB12343", 1},  // prefix form: letters count 1
                          {"AA12343", 1},
                          {"AD99995", 1},
                          {"XY12341", 1},  // letters by their codes, weights 1
                          {"AC12341", 1},
                          {"A123453", 1},
                          {"1A23457", 1},  // a leading digit keeps the power weights
                          {"A-12342", 1},
                          {"-234560", 1},  // neither digit nor letter counts 0
                      });
}

TEST(Code7PowersOfTwo, Rejects) {
  expect_answers(125, {
                          {"1234564", 0},
                          {"AB12344", 0},
                          {"AC12343", 0},  // AB's check under the general form
                          {"123456A", 0},
                          {"123456:", 0},
                          {"123456", 0},
                          {"12345630", 0},
                      });
}

// The first two characters are upper-cased in the caller's text before the
// check, whatever its outcome; nothing else is touched.
TEST(Code7PowersOfTwo, UpperCasesTheFirstTwoCharactersInPlace) {
  struct Row {
    std::string_view before;
    int expected;
    std::string_view after;
  };
  for (const Row& row : {
           Row{"ab12343", 1, "AB12343"},
           Row{"ab12344", 0, "AB12344"},
           Row{"zz12348", 1, "ZZ12348"},
           Row{"xY12341", 1, "XY12341"},
           Row{"1a23457", 1, "1A23457"},
           Row{"a1b2cd3", 0, "A1b2cd3"},
           Row{"\xe1z12340", 0, "\xe1Z12340"},
           Row{"ab1234", 0, "ab1234"},  // wrong length: nothing written
           Row{"ab123433", 0, "ab123433"},
       }) {
    GuardedBuffer buffer(row.before);
    EXPECT_EQ(validate_external_entity_value_impl(125, buffer.data(), buffer.size()), row.expected)
        << row.before;
    EXPECT_EQ(buffer.view(), row.after) << row.before;
  }
}

TEST(Digits11Mod11, AcceptsTheRemainderModTen) {
  expect_answers(
      126, {
               {"12345678904", 1}, {"00000000012", 1}, {"10000000030", 1},  // remainder 10 gives 0
           });
}

TEST(Digits11Mod11, Rejects) {
  expect_answers(126, {
                          {"00000000000", 0},  // all zero
                          {"10000000031", 0},
                          {"12345678905", 0},
                          {"21345678904", 0},
                          {"1234567890A", 0},
                          {"1234567890:", 0},
                          {"123456789O4", 0},
                          {"1234567890", 0},
                          {"123456789040", 0},
                      });
}

// The usual forms are read a word at a time: bytes just outside the digits
// ('/', ':', 0xb0 and up) in every word, and the parting bytes, must judge as
// a byte at a time.
TEST(NumbersByForm, UsualFormsReadAsWordsAndTheirNearMisses) {
  expect_answers(116, {
                          {"1234 5678-903", 1},
                          {"1234-5678 903", 1},
                          {"123/5678903", 0},
                          {"1234x5678-903", 0},
                          {"1234-5678x903", 0},
                          {"1234-567:-903", 0},
                          {"1234-5678-90:", 0},
                          {"1234567890:", 0},
                      });
  expect_answers(118, {
                          {"/2345671", 0},
                          {"123\xb0"
                           "5671",
                           0},
                          {"1234567/", 0},
                      });
  expect_answers(119, {
                          {"1234-5674", 1},
                          {"1234 5674", 1},
                          {"1234x5674", 0},
                          {"1234/5674", 0},
                          {"123:-5674", 0},
                          {"1234 567:", 0},
                      });
  expect_answers(126, {
                          {"00000000103", 1},  // only the ninth digit is not 0
                          {"10000\xb0"
                           "0004",
                           0},
                          {"000000000:1", 0},
                      });
}

TEST(NumbersByForm, NullTextAndBadLengthsReject) {
  for (std::uint32_t code : {116u, 118u, 119u, 124u, 125u, 126u})
    for (std::int32_t len : {-1, 0, 7, 8, 10, 11, 13, 14, 2147483647})
      EXPECT_EQ(validate_external_entity_value_impl(code, nullptr, len), 0) << code << " " << len;
  char text[] = "12345678903";
  for (std::uint32_t code : {116u, 118u, 124u, 125u, 126u})
    for (std::int32_t len : {-1, -11, -2147483647 - 1})
      EXPECT_EQ(validate_external_entity_value_impl(code, text, len), 0) << code << " " << len;
}

TEST(NumbersByForm, ArbitraryBytesStayInsideTheCandidate) {
  for (std::uint32_t code : {116u, 118u, 119u, 124u, 125u, 126u}) testing::run_junk(code);
}

TEST(Alnum9Mod11, AcceptsWeightedSumsWithTheirCheckCharacter) {
  expect_answers(319, {
                          {"A1234563", 1},   // eight characters, a leading '0' understood
                          {"0A1234563", 1},  // the same with the '0' written out
                          {"AB1234568", 1},
                          {"A100004A", 1},   // the check character 'A' counts 10
                          {"IO123454", 1},   // I and O are ordinary letters
                          {"KLVW12340", 1},  // K and V count 11, L and W 1
                          {"XYZ123451", 1},
                      });
}

TEST(Alnum9Mod11, TakesTheCheckCharacterWithoutADigitTest) {
  // A1234563 needs a check value of 3 modulo 11: '>' counts 14, '(' counts -8;
  // only 'A' has a letter value here.
  expect_answers(319, {
                          {"A123456>", 1},
                          {"A123456(", 1},
                          {"A123456B", 0},
                      });
}

TEST(Alnum9Mod11, Rejects) {
  expect_answers(319, {
                          {"A1234564", 0},  // check character
                          {"A123456", 0},   // lengths
                          {"0A12345630", 0},
                          // characters without a value among the first eight
                          {"a1234563", 0},
                          {"A12 4563", 0},
                          {"A12-4563", 0},
                          {"A12\3014563", 0},
                          {"\000A1234563"sv, 0},
                      });
}

TEST(DigitsUnitsMod10, AcceptExactlyTheirCountOfDigits) {
  expect_answers(338, {
                          {"1234567896", 1},  // products 28, 30, 30, 28, 24, 18 count their units
                          {"123-456-789-6", 1},
                          {" 12 34 56 78 96 ", 1},
                          {"9999999996", 1},
                          {"1234567897", 0},
                          {"123456789", 0},     // nine digits
                          {"12345678960", 0},   // eleven digits
                          {"1234567896x1", 0},  // a digit after the tenth
                          {"", 0},
                      });
  expect_answers(339, {
                          {"12345678905", 1},
                          {"1234567890-5", 1},
                          {"99999999991", 1},
                          {"12345678906", 0},
                          {"1234567890", 0},
                          {"123456789050", 0},
                          {"", 0},
                      });
}

TEST(Digits12Mod11, ChecksTheEleventhPlace) {
  expect_answers(341, {
                          {"201234567860", 1},  // remainder 5
                          {"201234567865", 1},  // the twelfth character is not examined
                          {"20123456786x", 1},
                          {"109876543210", 1},  // remainder 0 gives 1
                          {"200000000100", 1},  // remainder 1 gives 0
                          {"201234567870", 0},
                          {"20123456786", 0},  // lengths
                          {"2012345678600", 0},
                      });
}

TEST(Digits12Mod11, CountsANonDigitAsZero) {
  expect_answers(341, {
                          {"2012345678-6", 0},  // '-' in the eleventh place counts 0, not 6
                          {"2000000001-0", 1},  // ... and so stands for an expected 0
                          {"20x234567890", 1},  // judged as 200234567890
                          {"20x234567860", 0},
                      });
}

TEST(DescendingWeightsMod11, ComparesTheRemainderWithTheLastCharacter) {
  expect_answers(369, {
                          {"12345672", 1},   // weights 8 to 2, remainder 2
                          {"111111110", 1},  // remainder 0
                          {"0", 1},          // an empty sum
                          {"5", 0},
                          {"12345673", 0},
                          {"", 0},
                      });
}

TEST(DescendingWeightsMod11, TakesEveryCharacterWithoutADigitTest) {
  // 1234560 leaves a remainder of 10, which no digit matches but ':' does.
  for (char d = '0'; d <= '9'; ++d) EXPECT_EQ(answer(369, "123456"s + "0" + d), 0) << d;
  expect_answers(369, {
                          {"1234560:", 1},
                          // A blank counts -16: S = -32, whose signed remainder -10 is '&'.
                          {" &", 1},
                          {" 1", 0},  // not the floored remainder 1
                      });
}

TEST(DescendingWeightsMod11, SumIsExactBeyondSixtyFourBits) {
  // 700,000,000 NUL bytes (each -48) give S = -48 * (n(n + 1)/2 - 1), about
  // -1.2e19: beyond 64 bits. Its signed remainder is -9, the value of '\''; a
  // sum that wrapped would leave 7.
  constexpr std::int32_t n = 700000000;
  testing::GuardedBuffer candidate(testing::GuardedBuffer::Zeros{n});
  for (const auto& [last, expected] : {std::pair{'\'', 1}, {'7', 0}}) {
    candidate.data()[n - 1] = last;
    EXPECT_EQ(validate_external_entity_value_impl(369, candidate.data(), n), expected) << last;
  }
}

TEST(LeadingDigitCategory, AcceptsTheListedCategories) {
  const std::set<int> single = {1, 2, 3, 5, 6};
  const std::set<int> pairs = {45, 70, 71, 72, 90, 91, 98, 99};
  for (int v = 0; v <= 99; ++v) {
    const std::string candidate = {static_cast<char>('0' + v / 10),
                                   static_cast<char>('0' + v % 10)};
    const int expected = single.count(v / 10) || pairs.count(v) ? 1 : 0;
    EXPECT_EQ(answer(370, candidate), expected) << candidate;
    EXPECT_EQ(answer(370, candidate + "x"), expected) << candidate;
  }
  expect_answers(370, {
                          {"1", 1},  // nothing after a single-digit category is read
                          {"6\xff", 1},
                          // without a digit test: '0' then ']' make 0 + 45
                          {"0]", 1},
                          {"4", 0},  // a second character is needed and missing
                          {"9", 0},
                          {"", 0},
                      });
}

// A candidate of digits alone is read two words at a time. A non-digit among
// them leaves one digit too few for codes 338 and 339 and counts 0 for 341.
TEST(NumbersByForm, ANonDigitInADigitPlace) {
  // Plain names rather than a structured binding, which the lambda could not
  // capture under clang 14.
  for (const auto& entry : {std::pair{338u, "1234567896"sv}, {339u, "12345678905"sv}}) {
    const std::uint32_t code = entry.first;
    const std::string_view number = entry.second;
    for_each_non_digit_in_a_digit_place(number, [&](std::string_view v, std::size_t) {
      EXPECT_EQ(answer(code, v), 0) << code << " " << printable(v);
    });
  }
  for (std::string_view number : {"201234567860"sv, "109876543210"sv, "201234567865"sv}) {
    for_each_non_digit_in_a_digit_place(number, [&](std::string_view v, std::size_t place) {
      std::string zero(v);
      zero[place] = '0';
      EXPECT_EQ(answer(341, v), answer(341, zero)) << printable(v);
    });
  }
}

// Against the sum written out, for every length around the ones read by
// words (8 to 17 characters) and bytes of every kind.
TEST(DescendingWeightsMod11, MatchesTheSumCharacterByCharacter) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int n = 1; n <= 24; ++n) {
    for (int round = 0; round < 300; ++round) {
      std::string text;
      for (int i = 0; i < n; ++i) {
        const int b = round % 3 == 0 ? byte(rng) : '0' + byte(rng) % 10;
        text += static_cast<char>(b);
      }
      long long s = 0;
      for (int i = 0; i + 1 < n; ++i)
        s += (static_cast<unsigned char>(text[static_cast<std::size_t>(i)]) - '0') * (n - i);
      const int remainder = static_cast<int>(s % 11);
      // Half of the rounds end in the character that matches.
      if (round % 2 == 0) text.back() = static_cast<char>('0' + remainder);
      const int expected = remainder == static_cast<unsigned char>(text.back()) - '0' ? 1 : 0;
      ASSERT_EQ(answer(369, text), expected) << printable(text);
    }
  }
}

TEST(LeadingDigitCategory, EveryPairOfLeadingBytes) {
  const std::set<int> one = {1, 2, 3, 5, 6};
  const std::set<int> two = {45, 70, 71, 72, 90, 91, 98, 99};
  testing::GuardedPage page;
  for (int a = 0; a < 256; ++a) {
    const int leading = one.count(a - '0') != 0 ? 1 : 0;
    const std::string first(1, static_cast<char>(a));
    EXPECT_EQ(validate_external_entity_value_impl(370, page.place(first), 1), leading) << a;
    for (int b = 0; b < 256; ++b) {
      const int expected = leading | (two.count(10 * (a - '0') + (b - '0')) != 0 ? 1 : 0);
      ASSERT_EQ(
          validate_external_entity_value_impl(370, page.place(first + static_cast<char>(b)), 2),
          expected)
          << a << " " << b;
    }
  }
}

TEST(NumbersByForm, NullTextAndNegativeLengthsReject) {
  char text[] = "201234567860";
  for (std::uint32_t code : {319u, 338u, 339u, 341u, 369u, 370u}) {
    for (std::int32_t len : {-2147483647 - 1, -1, 0, 1, 8, 9, 10, 11, 12})
      EXPECT_EQ(validate_external_entity_value_impl(code, nullptr, len), 0) << code << " " << len;
    EXPECT_EQ(validate_external_entity_value_impl(code, text, -12), 0) << code;
  }
}

TEST(NumbersByForm, LongCandidatesAreReadOnlyToTheirEnd) {
  const std::string blanks(10000, ' ');
  EXPECT_EQ(answer(338, blanks + "1234567896" + blanks), 1);
  EXPECT_EQ(answer(339, blanks + "12345678905"), 1);
  EXPECT_EQ(answer(338, std::string(10000, '7')), 0);
  // 9,999 ones weighted 10,000 down to 2: S = 50,004,999, remainder 0.
  EXPECT_EQ(answer(369, std::string(9999, '1') + "0"), 1);
  EXPECT_EQ(answer(369, std::string(9999, '1') + "1"), 0);
  EXPECT_EQ(answer(370, "1" + blanks), 1);
  for (std::uint32_t code : {319u, 341u}) EXPECT_EQ(answer(code, blanks), 0) << code;
}

// The reasons the plain readings give: the kind of fault, the place of the
// character at fault and, for a check character, what the rule expected.
TEST(NumbersByForm, PlainReadingsSayWhy) {
  using enum Fault;
  testing::expect_verdicts({
      {101, "ABCDEFGH85T10J", kChecksum, 13, 'I'},
      {101, "ABCDEFG185T10C", kFormat, 7},
      {101, "ABCDEFGH85T10Ix", kFormat, 14},
      {101, "ABCDEFGH85T10", kLength},
      {116, "12345678904", kChecksum, 10, '3'},
      {116, "1234/5678/903", kFormat, 4},
      {116, "1234567890-", kChecksum, -1, '3'},
      {118, "12345672", kChecksum, 7, '1'},
      {118, "1234567a", kFormat, 7},
      {119, "12345675", kChecksum, 7, '4'},
      {119, "12345674123", kLength},
      {124, "12345678901124", kChecksum, 11, '3'},
      {124, "1234567890112", kLength},
      {125, "ab12344", kChecksum, 6, '3'},
      {125, "ab1234", kLength},
      {126, "00000000000", kFormat, -1},
      {126, "10000000031", kChecksum, 10, '0'},
      {319, "A1234564", kChecksum, 7, '3'},
      {319, "a1234563", kFormat, 0},
      {319, "A123456", kLength},
      {338, "1234567897", kChecksum, 9, '6'},
      {338, "123456789", kLength},
      {339, "12345678906", kChecksum, 10, '5'},
      {341, "2012345678-6", kChecksum, 10, '6'},
      {369, "12345606", kChecksum, 7},
      {369, "12345673", kChecksum, 7, '2'},
      {370, "40", kComponent, 0},
  });
}

}  // namespace
}  // namespace dlpv
