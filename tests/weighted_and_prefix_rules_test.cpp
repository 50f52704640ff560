// Form-only rules: the alphanumeric modulo-11 code, the units-digit modulo-10
// strings, the twelve-character modulo-11 code, descending weights and the
// leading-digit categories.
#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>

#include "dlpvalidate.h"
#include "tests/support/cases.h"

namespace dlpv {
namespace {

using testing::answer;
using testing::expect_answers;
using namespace std::literals;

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

TEST(WeightedAndPrefixRules, NullTextAndNegativeLengthsReject) {
  char text[] = "201234567860";
  for (std::uint32_t code : {319u, 338u, 339u, 341u, 369u, 370u}) {
    for (std::int32_t len : {-2147483647 - 1, -1, 0, 1, 8, 9, 10, 11, 12})
      EXPECT_EQ(validate_external_entity_value_impl(code, nullptr, len), 0) << code << " " << len;
    EXPECT_EQ(validate_external_entity_value_impl(code, text, -12), 0) << code;
  }
}

TEST(WeightedAndPrefixRules, LongCandidatesAreReadOnlyToTheirEnd) {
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

}  // namespace
}  // namespace dlpv
