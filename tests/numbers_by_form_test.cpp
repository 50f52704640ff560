// Weighted check-digit codes without a date: 116, 118, 119, 124, 125, 126.
#include <gtest/gtest.h>

#include <string>

#include "dlpvalidate.h"
#include "tests/support/cases.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/junk.h"

namespace dlpv {
namespace {

using testing::answer;
using testing::expect_answers;
using testing::GuardedBuffer;
using namespace std::literals;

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
TEST(WeightedCodes, UsualFormsReadAsWordsAndTheirNearMisses) {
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

TEST(WeightedCodes, NullTextAndBadLengthsReject) {
  for (std::uint32_t code : {116u, 118u, 119u, 124u, 125u, 126u})
    for (std::int32_t len : {-1, 0, 7, 8, 10, 11, 13, 14, 2147483647})
      EXPECT_EQ(validate_external_entity_value_impl(code, nullptr, len), 0) << code << " " << len;
  char text[] = "12345678903";
  for (std::uint32_t code : {116u, 118u, 124u, 125u, 126u})
    for (std::int32_t len : {-1, -11, -2147483647 - 1})
      EXPECT_EQ(validate_external_entity_value_impl(code, text, len), 0) << code << " " << len;
}

TEST(WeightedCodes, ArbitraryBytesStayInsideTheCandidate) {
  for (std::uint32_t code : {116u, 118u, 119u, 124u, 125u, 126u}) testing::run_junk(code);
}

}  // namespace
}  // namespace dlpv
