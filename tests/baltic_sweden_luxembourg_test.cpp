// Latvian (309), Estonian (305), Estonian/Lithuanian (310), Swedish (314)
// and Luxembourg (368) personal codes.
#include <gtest/gtest.h>

#include <string>

#include "dlpvalidate.h"
#include "tests/support/cases.h"
#include "tests/support/junk.h"
#include "tests/support/verdicts.h"

namespace dlpv {
namespace {

using testing::answer;
using testing::expect_answers;

// A candidate here is twelve bytes: six date digits, then five more digits with one non-digit
// among or after them. The check digit is worked out with the separator left out, so moving it
// does not change the result. For 010190-1234 the weights 1, 6, 3, 7, 9, 10, 5, 8, 4, 2 give 135,
// and (1101 - 135) mod 11 = 9. For 010190-0009 the sum is 112 and the remainder 10, which is
// written as 0.
TEST(LatviaPersonalCode, AcceptsOneSeparatorAnywhereAfterTheDate) {
  expect_answers(309, {
                          {"010190-12349", 1},
                          {"010190-00090", 1},  // remainder 10 gives 0
                          {"0101901-2349", 1},
                          {"01019012349-", 1},
                          {"010190/12349", 1},
                          {"010190A12349", 1},
                          {"290296-12342", 1},  // 29 February after an even year
                      });
}

// 290297-12343 and 310490-12347 carry the check digit their sums call for (3 and 7), so the date
// test alone can turn them away. In 010190-12359 the last weighted digit went from 4 to 5, which
// moves the expected check digit from 9 to 7. Twelve digits in a row fail although the length is
// right, because one byte must be a separator.
TEST(LatviaPersonalCode, Rejects) {
  expect_answers(309, {
                          {"010190-12348", 0},
                          {"010190-12359", 0},
                          {"290297-12343", 0},  // 29 February after an odd year
                          {"310490-12347", 0},
                          {"01019A-12349", 0},
                          {"010190123490", 0},  // no separator
                          {"010190--2349", 0},
                          {"01019012349", 0},
                          {"0101901234901", 0},
                      });
}

TEST(EstoniaPersonalCode, AcceptsRealCodes) {
  expect_answers(305, {
                          {"36205030034", 1},
                          {"36606130166", 1},
                          {"38002090113", 1},
                          {"36703010079", 1},
                          {"36412140053", 1},
                          {"37105250048", 1},
                          {"35806110178", 1},
                          {"38411280151", 1},
                          {"38004160054", 1},
                          {"37406220030", 1},
                          {"37207010076", 1},
                          {"46104090101", 1},
                          {"47306160017", 1},
                          {"35712020095", 1},
                          // Lithuanian codes follow the same rule.
                          {"33309240064", 1},
                          {"35002125431", 1},
                          {"48504140959", 1},
                          {"61205010081", 1},
                      });
}

// The first pass weighs the ten digits 1 to 9 and then 1; the second weighs them 3 to 9 and then
// 1, 2, 3. 3850101123 sums to 75, remainder 9, and stops there. 3850101008 sums to 54, remainder
// 10, so the second pass decides: 106 mod 11 = 7. 3850101161 gives 109 and then 98, both remainder
// 10, and the check digit becomes 0.
TEST(EstoniaPersonalCode, SecondWeightsOnlyAfterARemainderOf10) {
  expect_answers(305, {
                          {"38501011239", 1},  // first remainder 9
                          {"38501010087", 1},  // 10, then 7
                          {"38501010080", 0},  // 10 must not count as 0 at once
                          {"38501011610", 1},  // 10 twice: check 0
                          {"38501011611", 0},
                          {"38501011238", 0},
                      });
}

// Not every row rejects: the first digits 1 and 6 pass and so mark the ends of the accepted range,
// while 0 and 7 to 9 fail. The row for 29 February passes although 01 is no leap year in either
// century, so this code accepts that day without regard to the year.
TEST(EstoniaPersonalCode, RejectsFirstDigitDateAndNonDigits) {
  expect_answers(305, {
                          // Each with the check digit its sum would give.
                          {"18501011237", 1},
                          {"68501011231", 1},
                          {"08501011236", 0},
                          {"78501011232", 0},
                          {"88501011233", 0},
                          {"98501011234", 0},
                          {"38513011231", 0},  // month 13
                          {"38502301233", 0},  // 30 February
                          {"30102291237", 1},  // 29 February 2001
                          {"3850101123a", 0},
                          {"38501011:39", 0},
                          {"3850101123", 0},
                          {"385010112390", 0},
                      });
}

// The two passes work as for 305. 3900101023 sums to 54, remainder 10, and then to 74, remainder
// 8. 3900101059 gives 87 and then 98, remainder 10 both times, hence the final 0.
TEST(EstoniaLithuaniaPersonalCode, AcceptsIssuedCodes) {
  expect_answers(310, {
                          {"36205030034", 1},
                          {"35512240278", 1},
                          {"46104090101", 1},
                          {"36703010079", 1},  // second stage
                          {"33309240064", 1},  // second stage
                          {"48504140959", 1},
                          {"35002125431", 1},
                          {"39001010000", 1},
                          {"39001010238", 1},  // first stage 10, second 8
                          {"39001010590", 1},  // both stages 10: check 0
                      });
}

// Only the date is tested for digits; the other nine characters are weighed
// by their byte value, and the check character is the last one whatever the
// length.
TEST(EstoniaLithuaniaPersonalCode, WeighsUntestedCharactersAndReadsTheLastAsCheck) {
  // Each weighed byte counts as its value less '0'. In 3900101A233 the A counts 17, so the sum is
  // 33 + 136 + 18 + 3 = 190, remainder 3. Three spaces count -16 each: 33 - 288 = -255, whose
  // remainder in C++ is -2, and '0' - 2 is '.'. In the ten-byte row the last byte is both the
  // tenth weighed digit and the check character.
  expect_answers(310, {
                          {"390010102308", 1},
                          {"3900101000", 1},
                          {"3900101A233", 1},
                          {"3900101   .", 1},  // a negative remainder matches '.'
                          {"4900101ABC9", 1},
                      });
  // The candidate is 10000 bytes long. The ten weighed characters still call for 8, so changing
  // the final byte alone flips the verdict, and neither the eleventh byte nor the filler has a
  // say.
  std::string long_code = "39001010238" + std::string(9988, 'x') + "8";
  EXPECT_EQ(answer(310, long_code), 1);
  long_code.back() = '7';
  EXPECT_EQ(answer(310, long_code), 0);
}

// 39001310000 has a valid date, but its sum is 51 and the expected character is 7. Nine characters
// are too few even where the date is good, since the tenth weight would have nothing to read.
TEST(EstoniaLithuaniaPersonalCode, Rejects) {
  expect_answers(310, {
                          {"39001010001", 0},
                          {"36205030035", 0},
                          {"39001310000", 0},  // 31 January, but the check character
                          {"39013010000", 0},  // month 13
                          {"39002300000", 0},
                          {"3900101A234", 0},
                          {"390010100", 0},  // shorter than the ten weighted characters
                          {"3900101", 0},
                          {"", 0},
                      });
}

// The Luhn sum runs over the last ten digits, doubling the first of them and every second one
// after it. 9001150060 gives 9 + 0 + 0 + 1 + 2 + 5 + 0 + 0 + 3 + 0 = 20, a multiple of ten. A
// century in front leaves that sum alone, though it does take part in the date test.
TEST(SwedenPersonnummer, AcceptsBothLengths) {
  expect_answers(314, {
                          {"900115-0060", 1},
                          {"19900115-0060", 1},
                          {"20900115-0060", 1},  // century digits take no part
                          {"900115+0060", 1},
                          {"9001150-060", 1},
                          {"900115A0060", 1},
                          {"670919-9530", 1},
                          {"811228-9874", 1},
                          {"880320-0016", 1},
                          {"19880320+0420", 1},
                          {"000229-1235", 1},  // YYMMDD allows 29 February always
                      });
}

// 17900115-0060 and 19000229-1235 have ten final digits that pass in the shorter form, so it is
// the century that rejects them: 17 is out of range, and 1900 makes 29 February impossible. The
// separator must come after the whole date, which is why 90011-50060 fails.
TEST(SwedenPersonnummer, Rejects) {
  expect_answers(314, {
                          {"900115-0061", 0},
                          {"670919-9539", 0},
                          {"9001150060", 0},
                          {"90011500600", 0},  // no separator: ten digits
                          {"900115--060", 0},
                          {"900115-006X", 0},
                          {"900161-0060", 0},
                          {"90011-50060", 0},
                          {"19000229-1235", 0},  // 1900 is no leap year
                          {"17900115-0060", 0},
                          {"21010115-0060", 0},
                          {"19900115-00600", 0},
                          {"1990011500600", 0},
                      });
}

// The last two digits are separate checks on the number before them, Luhn first and Verhoeff
// second. For 199001150010 the doubled places add up to 15 and the others to 15, so the Luhn total
// is 30. The twelve-digit row passes because its Verhoeff digit happens to be 0, the value a
// missing digit takes.
TEST(LuxembourgNationalID, AcceptsLuhnAndVerhoeffDigits) {
  expect_answers(368, {
                          {"1990011500101", 1},
                          {"19900115 001 01", 1},
                          {"19900115-001-01", 1},
                          {"1990011500101 ", 1},
                          {"2000022900197", 1},
                          {"2100010100113", 1},
                          {"199001150036", 1},  // the missing thirteenth digit counts 0
                      });
  // Both candidates are 10000 bytes long. Filler after the thirteenth digit is skipped, but a
  // digit at the very end is a fourteenth and rejects, so the scan has to reach the last byte.
  EXPECT_EQ(answer(368, "1990011500101" + std::string(9987, 'x')), 1);
  EXPECT_EQ(answer(368, "1990011500101" + std::string(9986, 'x') + "0"), 0);
}

TEST(LuxembourgNationalID, Rejects) {
  expect_answers(368, {
                          {"1990011500102", 0},  // Verhoeff digit
                          {"1990011500111", 0},  // Luhn digit
                          {"1990011500011", 0},
                          {"1799011500139", 0},   // year before 1800
                          {"1900022900129", 0},   // 1900 is no leap year
                          {"19900115001010", 0},  // fourteen digits
                          {"1990-01-1500101", 0},
                          {"19900115", 0},
                          {"1990011", 0},
                      });
}

// The usual forms are read a word at a time: bytes just outside the digits
// ('/', ':', 0xb0 and up) in every word, and the parting bytes, must judge as
// a byte at a time.
TEST(BalticSwedenLuxembourg, UsualFormsReadAsWordsAndTheirNearMisses) {
  // 0xb0 and 0xba are '0' and ':' with the top bit set, so a digit test that dropped that bit
  // would take 0xb0 for a zero. The literals are split after the escape because a hex escape would
  // otherwise swallow the 4 and 9 that follow.
  expect_answers(309, {
                          {"010190:12349", 1},
                          {"01019/-12349", 0},
                          {"010190-:2349", 0},
                          {"010190-12\xb0"
                           "49",
                           0},
                          {"010190-12\xba"
                           "49",
                           0},
                          {"010190-1234:", 0},
                      });
  // Past the date a stray byte is weighed, not refused, and these rows fail because the check
  // character no longer fits. A ':' counts 10: 39001010:3 sums to 126 and calls for 5, and
  // 390010102: sums to 61 and calls for 6, while both end in 8.
  expect_answers(310, {
                          {"/9001010238", 0},
                          {"39001010:38", 0},
                          {"3900101\xb0"
                           "238",
                           0},
                          {"390010102:8", 0},
                      });
  expect_answers(314, {
                          {"900115:0060", 1},
                          {"900115-/060", 0},
                          {"900115-006:", 0},
                          {"1990011:-0060", 0},
                          {"19900115-006\xb0", 0},
                      });
  // In the first row 0xb0 and 0xb9 must be skipped as separators; read as digits they would make
  // fifteen. A ':' in the last place is skipped too, leaving twelve digits whose absent Verhoeff
  // digit counts 0 where 1 is expected.
  expect_answers(368, {
                          {"19900115\xb0"
                           "001\xb9"
                           "01",
                           1},
                          {"19900115 001:01", 1},  // the groups need not be where they usually are
                          {"19900115 0010 1", 1},
                          {"1990011/ 001 01", 0},
                          {"199001150010:", 0},
                          {"19900115 001 0:", 0},
                      });
}

// The null pointer comes with plausible lengths up to the largest, so it must be refused before
// any byte is read. The lowest length is written as -2147483647 - 1 because 2147483648 does not
// fit in a 32-bit int before the minus sign applies.
TEST(BalticSwedenLuxembourg, NullTextAndNegativeLengthsReject) {
  char text[] = "1990011500101";
  for (std::uint32_t code : {309u, 310u, 314u, 368u}) {
    for (std::int32_t len : {-1, 0, 10, 11, 12, 13, 2147483647})
      EXPECT_EQ(validate_external_entity_value_impl(code, nullptr, len), 0) << code << " " << len;
    for (std::int32_t len : {-1, -13, -2147483647 - 1})
      EXPECT_EQ(validate_external_entity_value_impl(code, text, len), 0) << code << " " << len;
  }
}

TEST(BalticSwedenLuxembourg, ArbitraryBytesStayInsideTheCandidate) {
  for (std::uint32_t code : {309u, 310u, 314u, 368u}) testing::run_junk(code);
}

// The reasons a reader checks first: the kind of fault, its place and, for a
// check digit, the one the rule expected.
TEST(BalticSwedenLuxembourg, ExplainsWhyItRejects) {
  using testing::expect_verdicts;
  expect_verdicts(309, {
                           {"010190-12349", Fault::kNone},
                           {"0101901-2349", Fault::kNone},
                           {"010190-12348", Fault::kChecksum, 11, '9'},
                           {"01019012349-", Fault::kNone},
                           {"0101901234-8", Fault::kChecksum, 11, '9'},
                           {"290297-12343", Fault::kDate, 0},
                           {"01019A-12349", Fault::kFormat, 5},
                           {"010190--2349", Fault::kFormat},
                           {"01019012349", Fault::kLength},
                       });
  // A date fault is placed at 1, where the date starts after the leading digit; for 309 the date
  // opens the candidate and the place is 0.
  expect_verdicts(305, {
                           {"38501010087", Fault::kNone},
                           {"38501011238", Fault::kChecksum, 10, '9'},
                           {"78501011232", Fault::kFormat, 0},
                           {"38513011231", Fault::kDate, 1},
                           {"3850101123a", Fault::kFormat, 10},
                           {"3850101123", Fault::kLength},
                       });
  // 39013010000 is wrong twice: month 13, and a sum of 47 that calls for 3. The expected verdict
  // is the date, so the date must be judged before the check character.
  expect_verdicts(310, {
                           {"39001010238", Fault::kNone},
                           {"39001010001", Fault::kChecksum, 10, '0'},
                           {"3900101   /", Fault::kChecksum, 10, '.'},  // a negative remainder
                           {"39013010000", Fault::kDate, 1},
                           {"3900A010000", Fault::kFormat, 4},
                           {"390010100", Fault::kLength},
                       });
  expect_verdicts(314, {
                           {"19900115-0060", Fault::kNone},
                           {"900115-0061", Fault::kChecksum, 10, '0'},
                           {"19000229-1235", Fault::kDate, 0},
                           {"900115--060", Fault::kFormat},
                           {"900115-006X", Fault::kFormat, 10},
                           {"9001150060", Fault::kLength},
                       });
  // Places count bytes of the candidate, separators included: the Verhoeff digit is at 12 in the
  // unbroken form and at 14 when two spaces come before it. A wrong Luhn digit is reported at its
  // own place, one before the Verhoeff digit.
  expect_verdicts(368, {
                           {"1990011500101", Fault::kNone},
                           {"1990011500102", Fault::kChecksum, 12, '1'},
                           {"1990011500111", Fault::kChecksum, 11, '0'},
                           {"19900115 001 02", Fault::kChecksum, 14, '1'},
                           {"1990023000101", Fault::kDate, 0},
                           {"1990O11500101", Fault::kFormat, 4},
                           {"19900115001010", Fault::kLength},
                           {"199001", Fault::kLength},
                       });
}

}  // namespace
}  // namespace dlpv
