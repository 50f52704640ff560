// South African, Singapore, Indian and Thai identity numbers.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "dlpvalidate.h"
#include "tests/support/cases.h"
#include "tests/support/variants.h"
#include "tests/support/verdicts.h"

namespace dlpv {
namespace {

using testing::answer;
using testing::expect_answers;
using testing::for_each_non_digit_in_a_digit_place;
using testing::printable;
using namespace std::literals;

// The Luhn sum doubles each second digit from the right, leaving out the check digit, and takes 9
// from a product above 9. For 8001015009087 the sum is 40, a multiple of ten. The eleventh digit
// is the citizenship; these rows hold both 0 and 1 there.
TEST(SouthAfricaID, AcceptsDateCitizenshipAndLuhn) {
  expect_answers(122, {
                          {"8001015009087", 1},
                          {"5306060050180", 1},
                          {"6302285896084", 1},
                          {"7503305044089", 1},
                          {"8012185201081", 1},
                          {"9708205014086", 1},
                          {"7701275868087", 1},
                      });
}

// The 30 February row also has a Luhn sum of 40, so only the date test can reject it. The last
// rows keep digits but miss the thirteen places, by a blank, one digit fewer or one more.
TEST(SouthAfricaID, Rejects) {
  expect_answers(122, {
                          {"8001015009086", 0},  // check digit
                          {"8001015009285", 0},  // citizenship 2, though Luhn passes
                          {"8002305009084", 0},  // 30 February
                          {"8013015009080", 0},  // month 13
                          {"800101500908A", 0},
                          {"80010150O9087", 0},
                          {"8001 015009087", 0},
                          {"800101500908", 0},
                          {"80010150090870", 0},
                      });
}

// Weights 2, 7, 6, 5, 4, 3, 2 over 1234567 sum to 106, remainder 7 modulo 11: D in the row of S, N
// in the row of F. T and G add 4 first, which makes 110, remainder 0: J and X.
TEST(SingaporeNRIC, AcceptsTheCheckLetterOfEachSeries) {
  expect_answers(300, {
                          {"S1234567D", 1},
                          {"T1234567J", 1},
                          {"F1234567N", 1},
                          {"G1234567X", 1},
                          {"S0000000J", 1},  // remainder 0
                          {"T0000000G", 1},  // 4 added
                          {"S1234567E", 0},
                          {"F1234567D", 0},  // the letter of the other row
                          {"s1234567D", 0},  // lower case
                          {"S1234567d", 0},
                          {"M1234567K", 0},  // another series letter
                          {"S12345A7D", 0},
                          {"S123456D", 0},
                          {"S12345678D", 0},
                      });
}

// Verhoeff's scheme catches every single wrong digit and every swap of unequal neighbours, hence
// the rows with a changed last digit and with 34 turned into 43.
TEST(IndiaAadhaar, AcceptsVerhoeff) {
  expect_answers(320, {
                          {"234123412346", 1},
                          {"012345678906", 1},  // any first digit
                          {"499118665246", 1},
                          {"234123412347", 0},
                          {"243123412346", 0},  // adjacent digits swapped
                          {"2341 2341 2346", 0},
                          {"23412341234", 0},
                          {"23412341234A", 0},
                      });
}

// Weights run from 13 down to 2, and the check digit is 11 less the remainder modulo 11, last
// digit kept. 110000000004 sums to 33, remainder 0, so 11 gives 1; 110000000013 sums to 34,
// remainder 1, so 10 gives 0.
TEST(ThailandID, AcceptsTheModulo11CheckDigit) {
  expect_answers(337, {
                          {"1234567890121", 1},
                          {"1100000000041", 1},  // remainder 0 gives 1
                          {"1100000000130", 1},  // remainder 1 gives 0
                          {"1101001526411", 1},
                          {"1100900359657", 1},
                          {"3100400648338", 1},
                          {"5900599008311", 1},
                          {"1234567890122", 0},
                          {"1 1101 00152 64 1", 0},
                          {"123456789012", 0},
                          {"123456789012A", 0},
                      });
}

// Each number's digits are tested word by word: a non-digit in any of their
// places rejects.
TEST(AfricaAsia, ANonDigitInADigitPlaceRejects) {
  const std::pair<std::uint32_t, std::string_view> numbers[] = {
      {122, "8001015009087"}, {300, "S1234567D"}, {320, "234123412346"}, {337, "1234567890121"}};
  // Plain names rather than a structured binding, which the lambda could not
  // capture under clang 14.
  for (const auto& entry : numbers) {
    const std::uint32_t code = entry.first;
    const std::string_view number = entry.second;
    // The unaltered number must pass first, or the rejections below would prove nothing about the
    // altered byte.
    ASSERT_EQ(answer(code, number), 1) << number;
    for_each_non_digit_in_a_digit_place(number, [&](std::string_view v, std::size_t) {
      EXPECT_EQ(answer(code, v), 0) << code << " " << printable(v);
    });
  }
}

TEST(AfricaAsia, NullTextAndNegativeLengthsReject) {
  char text[] = "8001015009087";
  for (std::uint32_t code : {122u, 300u, 320u, 337u}) {
    // The minimum is written as a subtraction because 2147483648 does not fit an int. 9, 12 and 13
    // are the lengths these codes accept, so a null text cannot be turned away by its length
    // there.
    for (std::int32_t len : {-2147483647 - 1, -1, 0, 9, 12, 13})
      EXPECT_EQ(validate_external_entity_value_impl(code, nullptr, len), 0) << code << " " << len;
    // The text is a valid number for 122 and 13 its true length, so the sign alone is at fault.
    EXPECT_EQ(validate_external_entity_value_impl(code, text, -13), 0) << code;
    // All digits, so no stray character explains the rejection.
    EXPECT_EQ(answer(code, std::string(10000, '1')), 0) << code;
  }
}

// The reasons a reader checks first: the kind of fault, its place and, for a
// check character, the one the rule expected.
TEST(AfricaAsia, ExplainsWhyItRejects) {
  using testing::expect_verdicts;
  // Places count from 0, and a bad date is reported at the start of the date. The other twelve
  // digits add 33 to the Luhn sum, so 7 is expected.
  expect_verdicts(122, {
                           {"8001015009087", Fault::kNone},
                           {"8001015009086", Fault::kChecksum, 12, '7'},
                           {"8001015009285", Fault::kFormat, 10},
                           {"8002305009084", Fault::kDate, 0},
                           {"80010150090A7", Fault::kFormat, 11},
                           {"800101500908", Fault::kLength},
                       });
  // An unknown series letter is reported as such, not as a wrong check letter.
  expect_verdicts(300, {
                           {"T1234567J", Fault::kNone},
                           {"S1234567E", Fault::kChecksum, 8, 'D'},
                           {"M1234567D", Fault::kComponent, 0},
                           {"S12345A7D", Fault::kFormat, 6},
                           {"S1234567", Fault::kLength},
                       });
  // The blanks make fourteen characters, and the length is reported rather than the first blank.
  expect_verdicts(320, {
                           {"234123412346", Fault::kNone},
                           {"234123412347", Fault::kChecksum, 11, '6'},
                           {"2341 2341 2346", Fault::kLength},
                       });
  // The first twelve digits sum to 352, a multiple of 11, so 1 is expected.
  expect_verdicts(337, {
                           {"1100000000041", Fault::kNone},
                           {"1234567890122", Fault::kChecksum, 12, '1'},
                           {"12345678901A1", Fault::kFormat, 11},
                       });
}

}  // namespace
}  // namespace dlpv
