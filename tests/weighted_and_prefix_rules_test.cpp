// Form-only rules: the alphanumeric modulo-11 code, the units-digit modulo-10
// strings, the twelve-character modulo-11 code, descending weights and the
// leading-digit categories.
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "dlpvalidate.h"
#include "tests/support/cases.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/variants.h"

namespace dlpv {
namespace {

using testing::answer;
using testing::expect_answers;
using testing::for_each_non_digit_in_a_digit_place;
using testing::printable;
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

// A candidate of digits alone is read two words at a time. A non-digit among
// them leaves one digit too few for codes 338 and 339 and counts 0 for 341.
TEST(WeightedAndPrefixRules, ANonDigitInADigitPlace) {
  for (const auto& [code, number] : {std::pair{338u, "1234567896"sv}, {339u, "12345678905"sv}}) {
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
