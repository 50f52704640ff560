// Romanian CNP (311), Czech/Slovak birth number (312), JMBG (313, 325 to 329)
// and Croatian OIB (323).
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
using namespace std::literals;

TEST(RomaniaCNP, Accepts) {
  expect_answers(311, {
                          {"1900101401233", 1},
                          {"1900101400081", 1},  // remainder 10 gives 1
                          {"1900101990125", 1},  // county 99
                          {"1900101520126", 1},
                          {"1900101010126", 1},
                          {"2900229012347", 1},  // 29 February in any year
                          {"5900101401230", 1},
                      });
}

// Each rejected number below carries the check digit its first twelve digits
// call for, so only the named test can reject it.
TEST(RomaniaCNP, Rejects) {
  expect_answers(311, {
                          {"1900101000129", 0},  // county 00
                          {"1900101530123", 0},  // county 53
                          {"1900230400124", 0},  // 30 February
                          {"1900101401234", 0},
                          {"1900101400080", 0},
                          {"A900101401233", 0},
                          {"19001014012X3", 0},
                          {"190010140123", 0},
                          {"19001014012330", 0},
                      });
}

TEST(CzechSlovakBirthNumber, AcceptsWithAnySeparators) {
  expect_answers(312, {
                          {"900115/1236", 1},
                          {"9001151236", 1},
                          {"90-01-15/123-6", 1},
                          {"RC 900115 1236.", 1},
                          {"905115/1230", 1},  // January, women's month
                          {"906115/1231", 1},  // November
                          {"906215/1230", 1},  // December
                          {"900229/1232", 1},  // 29 February in any year
                      });
  std::string spread(10000, '.');
  const std::string digits = "9001151236";
  for (std::size_t i = 0; i < digits.size(); ++i) spread[i * 999 + 3] = digits[i];
  EXPECT_EQ(answer(312, spread), 1);
  spread[9999] = '0';
  EXPECT_EQ(answer(312, spread), 0);
}

TEST(CzechSlovakBirthNumber, Rejects) {
  expect_answers(312, {
                          {"900115/1237", 0},
                          {"900115/12360", 0},  // eleven digits
                          {"900115/123", 0},    // nine digits
                          {"90011", 0},
                          {"", 0},
                          {"901315/1236", 0},  // month 13
                          {"907115/1232", 0},  // month 71 stands for 21
                          {"900132/1236", 0},
                      });
}

// Nine digits whose remainder is 10 have no acceptable tenth digit, although
// such numbers are issued with a check digit of 0.
TEST(CzechSlovakBirthNumber, RemainderTenRejectsEveryCheckDigit) {
  for (char check = '0'; check <= '9'; ++check) {
    EXPECT_EQ(answer(312, "900115/006"s + check), 0) << check;
    EXPECT_EQ(answer(312, "880125/168"s + check), 0) << check;
  }
}

constexpr std::uint32_t kJmbgCodes[] = {313, 325, 326, 327, 328, 329};

TEST(JMBG, EveryCodeGivesTheSameAnswers) {
  for (std::uint32_t code : kJmbgCodes) {
    SCOPED_TRACE(code);
    expect_answers(
        code, {
                  {"0101990500127", 1}, {"0101990500020", 1},  // remainder 1 gives 0
                  {"0101990500070", 1},                        // remainder 0 gives 0
                  {"2902999500120", 1},                        // 29 February in any year
                  {"0101006500006", 1}, {"1211981500126", 1}, {"1508995500237", 1},
                  {"2001939010010", 1}, {"2902932505526", 1}, {"3104900823453", 0},  // 31 April
                  {"3201999500125", 0}, {"0101990500128", 0}, {"0101990500126", 0},
                  {"1101990500127", 0}, {"A101990500127", 0}, {"01019905001A7", 0},
                  {"010199050012A", 0}, {"010199050012", 0},  {"01019905001270", 0},
              });
  }
}

TEST(CroatiaOIB, AcceptsWithOrWithoutPrefix) {
  expect_answers(323, {
                          {"12345678903", 1},
                          {"94000000005", 1},
                          {"HR12345678903", 1},
                          {"XX12345678903", 1},  // the prefix is not examined
                          {"\0\xff"
                           "12345678903"sv,
                           1},
                      });
}

// No character is tested to be a digit: each counts its byte value minus '0'.
TEST(CroatiaOIB, WeighsNonDigitsByTheirByteValue) {
  expect_answers(323, {
                          {"12345:78908", 1},
                          {"12345 78900", 1},
                          {"\xff"
                           "2345678906",
                           1},
                      });
}

TEST(CroatiaOIB, Rejects) {
  expect_answers(323, {
                          {"12345678904", 0},
                          {"94000000006", 0},
                          {"HR12345678904", 0},
                          {"1234567890A", 0},
                          {"1234567890", 0},
                          {"123456789033", 0},
                          {"HR123456789033", 0},
                      });
}

// The usual forms are read a word at a time: bytes just outside the digits
// ('/', ':', 0xb0 and up) in every word, and the parting bytes, must judge as
// a byte at a time.
TEST(CentralSoutheastEurope, UsualFormsReadAsWordsAndTheirNearMisses) {
  expect_answers(311, {
                          {"/900101401233", 0},
                          {"19001/1401233", 0},
                          {"1900101\xb9"
                           "1233",
                           0},
                          {"190010140123:", 0},
                      });
  expect_answers(312, {
                          {"900115\xb0"
                           "1236",
                           1},
                          {"9001151236x", 1},
                          {"90011/1236", 0},
                          {"900/15/1236", 0},
                          {"900115/1/36", 0},
                          {"900115/123:", 0},
                          {"900115123:", 0},
                      });
  for (std::uint32_t code : kJmbgCodes) {
    SCOPED_TRACE(code);
    expect_answers(code, {
                             {"/101990500127", 0},
                             {"01019/0500127", 0},
                             {"0101990\xb9"
                              "00127",
                              0},
                             {"010199050012:", 0},
                         });
  }
  expect_answers(323, {
                          {"HR123456789:3", 1},  // a non-digit among the ten: weighed by its value
                          {"HR1234567/903", 0},
                          {"12345678\xb9"
                           "03",
                           0},
                          {"1234567890:", 0},
                      });
}

TEST(CentralSoutheastEurope, NullTextAndNegativeLengthsReject) {
  char text[] = "0101990500127";
  for (std::uint32_t code : {311u, 312u, 313u, 323u, 325u, 326u, 327u, 328u, 329u}) {
    for (std::int32_t len : {-1, 0, 10, 11, 13, 2147483647})
      EXPECT_EQ(validate_external_entity_value_impl(code, nullptr, len), 0) << code << " " << len;
    for (std::int32_t len : {-1, -13, -2147483647 - 1})
      EXPECT_EQ(validate_external_entity_value_impl(code, text, len), 0) << code << " " << len;
  }
}

TEST(CentralSoutheastEurope, ArbitraryBytesStayInsideTheCandidate) {
  for (std::uint32_t code : {311u, 312u, 313u, 323u}) testing::run_junk(code);
}

// The reasons a reader checks first: the kind of fault, its place and, for a
// check digit, the one the rule expected.
TEST(CentralSoutheastEurope, ExplainsWhyItRejects) {
  using testing::expect_verdicts;
  expect_verdicts(311, {
                           {"1900101401233", Fault::kNone},
                           {"1900101401234", Fault::kChecksum, 12, '3'},
                           {"1900101530123", Fault::kComponent, 7},
                           {"1900230400124", Fault::kDate, 1},
                           {"190010140123A", Fault::kFormat, 12},
                           {"190010140123", Fault::kLength},
                       });
  expect_verdicts(312, {
                           {"90-01-15/123-6", Fault::kNone},
                           {"900115/1237", Fault::kChecksum, 10, '6'},
                           {"9001150060", Fault::kChecksum, 9},  // remainder 10: no digit fits
                           {"901315/1236", Fault::kDate, 0},
                           {"900115/12360", Fault::kLength},
                           {"90011", Fault::kLength},
                       });
  expect_verdicts(313, {
                           {"0101990500127", Fault::kNone},
                           {"0101990500128", Fault::kChecksum, 12, '7'},
                           {"3104900823453", Fault::kDate, 0},
                           {"01019905001A7", Fault::kFormat, 11},
                       });
  expect_verdicts(323, {
                           {"HR12345678903", Fault::kNone},
                           {"12345678904", Fault::kChecksum, 10, '3'},
                           {"HR12345678904", Fault::kChecksum, 12, '3'},
                           {"1234567890", Fault::kLength},
                       });
}

}  // namespace
}  // namespace dlpv
