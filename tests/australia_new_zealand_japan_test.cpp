// Australian tax file numbers, New Zealand health index and IRD numbers, and
// Japanese individual and corporate numbers.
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

TEST(AustraliaTFN, AcceptsWeightedSumsDivisibleBy11) {
  expect_answers(315, {
                          {"876543210", 1},  // S = 154
                          {"12345679", 1},   // eight digits, S = 242
                          {"112474082", 1},
                          {"459599230", 1},
                          {"565051603", 1},
                          {"812239321", 1},
                          {"865414088", 1},
                          {"907974668", 1},
                      });
}

TEST(AustraliaTFN, Rejects) {
  expect_answers(315, {
                          // weighted sum not a multiple of 11
                          {"876543211", 0},
                          {"12345678", 0},
                          // lengths other than 8 and 9
                          {"1234567", 0},
                          {"8765432100", 0},
                          {"", 0},
                          // anything but digits
                          {"12345678A", 0},
                          {"812 239 321", 0},
                          {"8765432\0000"sv, 0},
                          {"87654321\xb0", 0},
                      });
}

TEST(NewZealandNHI, AcceptsCheckDigitOfTheRemainder) {
  expect_answers(316, {
                          {"ABC1235", 1},  // remainder 6
                          {"ABC1090", 1},  // remainder 1: 11 - 1 = 10 stands as 0
                          {"ZZZ0016", 1},  // the last letters count 24
                          {"JPN0016", 1},  // J and P follow the omitted I and O
                      });
}

TEST(NewZealandNHI, Rejects) {
  // A remainder of 0 has no check digit.
  for (char d = '0'; d <= '9'; ++d) EXPECT_EQ(answer(316, "ABC103"s + d), 0) << d;
  expect_answers(316, {
                          {"ABC1236", 0},  // check digit
                          // I and O are not in the alphabet; lower case is not
                          {"IBC1235", 0},
                          {"AOC1235", 0},
                          {"abc1235", 0},
                          {"AB11235", 0},
                          {"ABCD235", 0},
                          {"ABC12\2655", 0},
                          // lengths
                          {"ABC123", 0},
                          {"ABC12350", 0},
                      });
}

TEST(NewZealandIRD, AcceptsBothWeightings) {
  expect_answers(317, {
                          {"23456702", 1},  // primary, r1 = 9
                          {"23456710", 1},  // primary, r1 = 0
                          {"23456771", 1},  // secondary, r2 = 10
                          {"23457750", 1},  // secondary, r2 = 0
                          {"047179025", 1},
                          {"136410132", 1},
                          {"35901981", 1},
                          {"49098576", 1},
                          {"053710220", 1},
                          {"10000009", 1},  // near both ends of the range
                          {"149999995", 1},
                      });
}

TEST(NewZealandIRD, Rejects) {
  // Both remainders 1: no check digit is acceptable.
  for (char d = '0'; d <= '9'; ++d) EXPECT_EQ(answer(317, "2345713"s + d), 0) << d;
  expect_answers(317, {
                          {"23456703", 0},   // check digit
                          {"09999999", 0},   // below the range
                          {"160000000", 0},  // above it
                          {"09999996", 0},   // outside the range, though the check digit fits
                          {"150000009", 0},
                          {"047-179-025", 0},
                          {"4909857", 0},
                          {"0490985760", 0},
                          {"4909857A", 0},
                      });
}

TEST(JapanMyNumber, JudgesItsFirstTwelveDigits) {
  expect_answers(335, {
                          {"123456789018", 1},
                          {"1234 5678 9018", 1},  // other bytes skipped
                          {"1234567890189", 1},   // a thirteenth digit is not examined
                          {"1234567890180000", 1},
                          {"100000000030", 1},  // remainder 1 gives 0
                          {"100000000080", 1},  // remainder 0 gives 0
                          {"19", 1},            // fewer digits: S = 2, check 9
                          {"x1\3779", 1},
                          {"123456789019", 0},
                          {"12345678903", 1},  // eleven digits, the last the check
                          {"12345678901", 0},
                      });
}

TEST(JapanMyNumber, RejectsNumbersWithoutANonZeroDigit) {
  expect_answers(335, {
                          {"000000000000", 0},
                          {"0", 0},
                          {"", 0},
                          {"abc-def", 0},
                      });
}

TEST(JapanCorporateNumber, AcceptsTheLeadingCheckDigit) {
  expect_answers(336, {
                          {"7123456789012", 1},
                          {"7-1234-5678-9012", 1},
                          {"9100000000007", 1},  // remainder 0 gives 9
                          {"9", 1},              // S = 0
                          {"1020281079130", 1},
                          {"2014614971152", 1},
                          {"4133937187596", 1},
                          {"7360581582900", 1},
                          {"9863806292730", 1},
                          {"71234567890129", 1},  // a fourteenth digit is not examined
                      });
}

TEST(JapanCorporateNumber, Rejects) {
  expect_answers(336, {
                          {"7123456789013", 0},
                          {"0123456789012", 0},  // 0 is never a check digit
                          {"0", 0},
                          {"", 0},
                          {"no digits", 0},
                      });
}

// Digits are tested word by word. Where the rule requires digits throughout,
// a non-digit in any place rejects; where it skips other bytes, a non-digit
// among the leading digits is skipped (the candidate is judged as if it were
// not there).
TEST(AustraliaNewZealandJapan, ANonDigitInADigitPlace) {
  const std::pair<std::uint32_t, std::string_view> strict[] = {{315, "876543210"},
                                                               {315, "12345679"},
                                                               {316, "ABC1235"},
                                                               {317, "23456702"},
                                                               {317, "136410132"}};
  // Plain names rather than structured bindings, which the lambdas could not
  // capture under clang 14.
  for (const auto& entry : strict) {
    const std::uint32_t code = entry.first;
    const std::string_view number = entry.second;
    ASSERT_EQ(answer(code, number), 1) << number;
    for_each_non_digit_in_a_digit_place(number, [&](std::string_view v, std::size_t) {
      EXPECT_EQ(answer(code, v), 0) << code << " " << printable(v);
    });
  }
  const std::pair<std::uint32_t, std::string_view> skipping[] = {{335, "123456789018"},
                                                                 {335, "1234567890189"},
                                                                 {336, "7123456789012"},
                                                                 {336, "71234567890129"}};
  for (const auto& entry : skipping) {
    const std::uint32_t code = entry.first;
    const std::string_view number = entry.second;
    for_each_non_digit_in_a_digit_place(number, [&](std::string_view v, std::size_t place) {
      const std::string without =
          std::string(number.substr(0, place)) + std::string(number.substr(place + 1));
      EXPECT_EQ(answer(code, v), answer(code, without)) << code << " " << printable(v);
    });
  }
}

TEST(AustraliaNewZealandJapan, NullTextAndNegativeLengthsReject) {
  char text[] = "123456789018";
  for (std::uint32_t code : {315u, 316u, 317u, 335u, 336u}) {
    for (std::int32_t len : {-2147483647 - 1, -1, 0, 7, 8, 9, 12, 13})
      EXPECT_EQ(validate_external_entity_value_impl(code, nullptr, len), 0) << code << " " << len;
    EXPECT_EQ(validate_external_entity_value_impl(code, text, -12), 0) << code;
  }
}

TEST(AustraliaNewZealandJapan, LongCandidatesAreReadOnlyToTheirEnd) {
  const std::string blanks(10000, ' ');
  EXPECT_EQ(answer(335, blanks + "123456789018"), 1);
  EXPECT_EQ(answer(335, "123456789018" + std::string(10000, '7')), 1);
  EXPECT_EQ(answer(335, blanks + "12345678901"), 0);
  EXPECT_EQ(answer(336, blanks + "7123456789012"), 1);
  EXPECT_EQ(answer(336, blanks), 0);
  for (std::uint32_t code : {315u, 316u, 317u}) EXPECT_EQ(answer(code, blanks), 0) << code;
}

// The reasons a reader checks first: the kind of fault, its place and, for a
// check digit, the one the rule expected.
TEST(AustraliaNewZealandJapan, ExplainsWhyItRejects) {
  using testing::expect_verdicts;
  expect_verdicts(315, {
                           {"876543210", Fault::kNone},
                           {"876543211", Fault::kChecksum},
                           {"12345678A", Fault::kFormat, 8},
                           {"1234567", Fault::kLength},
                       });
  expect_verdicts(316, {
                           {"ABC1235", Fault::kNone},
                           {"ABC1236", Fault::kChecksum, 6, '5'},
                           {"ABC1030", Fault::kChecksum, 6},  // remainder 0: no digit fits
                           {"IBC1235", Fault::kFormat, 0},
                           {"ABC12A5", Fault::kFormat, 5},
                           {"ABC123", Fault::kLength},
                       });
  expect_verdicts(317, {
                           {"23456771", Fault::kNone},
                           {"23456703", Fault::kChecksum, 7, '2'},
                           {"23457130", Fault::kChecksum, 7},  // both remainders 1
                           {"09999999", Fault::kFormat},
                           {"4909857A", Fault::kFormat, 7},
                           {"4909857", Fault::kLength},
                       });
  expect_verdicts(335, {
                           {"1234 5678 9018", Fault::kNone},
                           {"123456789019", Fault::kChecksum, 11, '8'},
                           {"1234 5678 9019", Fault::kChecksum, 13, '8'},
                           {"000000000000", Fault::kFormat},
                           {"abc-def", Fault::kLength},
                           {"", Fault::kLength},
                       });
  expect_verdicts(336, {
                           {"7-1234-5678-9012", Fault::kNone},
                           {"7123456789013", Fault::kChecksum, 0, '6'},
                           {"0123456789012", Fault::kChecksum, 0, '7'},
                           {"no digits", Fault::kLength},
                       });
}

}  // namespace
}  // namespace dlpv
