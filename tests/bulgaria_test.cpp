// Bulgarian unified civil number, EGN (303).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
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
using namespace std::literals;

// Pads to two digits, so month 7 becomes "07" and the number built around it keeps its length. The
// sweep below passes 0 to 99, which fits the buffer with its terminator.
std::string two(int v) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

// The published check digit, so that the month field alone decides.
char egn_check(const std::string& nine) {
  // One weight for each of the nine leading digits, left to right. For 850101123 the products are
  // 16, 20, 0, 5, 0, 9, 7, 6 and 18, which add up to 81.
  static constexpr int kWeights[] = {2, 4, 8, 5, 10, 9, 7, 3, 6};
  int sum = 0;
  for (int i = 0; i < 9; ++i) sum += (nine[static_cast<std::size_t>(i)] - '0') * kWeights[i];
  // 81 leaves 4 modulo 11, so the digit is '4'. The second remainder matters only for 10, which it
  // turns into 0 to keep the result a single digit.
  return static_cast<char>('0' + sum % 11 % 10);
}

TEST(BulgariaEGN, NullTextPrefixesAndOneByteChanges) {
  // The smallest 32-bit value is written as a subtraction because 2147483648 does not fit an int.
  // Length 10 is the telling case: it is the right length, yet a null text must still give 0.
  for (std::int32_t len : {-2147483647 - 1, -1, 0, 10, 11, 100})
    EXPECT_EQ(validate_external_entity_value_impl(303, nullptr, len), 0) << len;
  const std::string_view valid = "8501011234";
  EXPECT_EQ(answer(303, valid), 1);
  // Both sweeps drop the result, so they state no expected answer of their own.
  for_each_prefix(valid, [&](std::string_view v) { answer(303, v); });
  for_each_substitution(valid, [&](std::string_view v) { answer(303, v); });
}

TEST(BulgariaEGN, AcceptsRealNumbersOfEveryCentury) {
  // The month carries the century: 21 to 32 means 18xx and 41 to 52 means 20xx. The coded month is
  // what gets weighed, so turning 01 into 41 adds 4 * 8 to the sum of 81, and 113 modulo 11 gives
  // the 3 that ends 8541011233.
  expect_answers(303, {
                          {"0010100100", 1},
                          {"7501020018", 1},
                          {"7523169263", 1},  // 1875
                          {"7542011030", 1},  // 2075
                          {"7552010005", 1},
                          {"8001010008", 1},
                          {"8032056031", 1},
                          {"8501011234", 1},
                          {"8541011233", 1},  // the sum takes the coded month
                          {"8521011239", 1},
                          {"8531011236", 1},
                          {"8552291239", 1},
                          {"8502291232", 1},  // February 29 in every year
                      });
}

TEST(BulgariaEGN, RemainderTenCountsZero) {
  // The first nine digits of the first row sum to 98, which leaves 10 modulo 11, so the check
  // digit is 0.
  expect_answers(303, {
                          {"8501010080", 1},
                          {"8501010081", 0},
                          {"8501011235", 0},
                      });
}

TEST(BulgariaEGN, AcceptsExactlyTheThreeMonthRanges) {
  for (int month = 0; month <= 99; ++month) {
    // Day 01 exists in every month, so the day can never be the cause of a rejection.
    const std::string nine = "85" + two(month) + "01123";
    const bool expected =
        (month >= 1 && month <= 12) || (month >= 21 && month <= 32) || (month >= 41 && month <= 52);
    EXPECT_EQ(answer(303, nine + egn_check(nine)), expected) << nine;
  }
}

TEST(BulgariaEGN, RejectsDatesNonDigitsAndLengths) {
  expect_answers(303, {
                          {"8504311235", 0},  // 31 April, with its check digit
                          {"8502301233", 0},
                          {"85010112A4", 0},
                          {"850101123A", 0},
                          {"850101123:", 0},
                          {"850101123", 0},
                          {"85010112340", 0},
                      });
}

// The reasons the plain readings give: the kind of fault, the place of the
// character at fault and, for a check character, what the rule expected.
TEST(BulgariaEGN, PlainReadingsSayWhy) {
  using enum Fault;
  // Places count from 0, so the tenth character is place 9. Month 33 lies one past the 18xx range
  // and is reported at place 0, where the date begins.
  testing::expect_verdicts({
      {303, "8533011234", kDate, 0},
      {303, "8501011235", kChecksum, 9, '4'},
      {303, "850101123", kLength},
      {303, "85010112x4", kFormat, 8},
  });
}

}  // namespace
}  // namespace dlpv
