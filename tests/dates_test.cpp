// Calendar checks, against the standard library's calendar where the input
// space is small enough to try whole.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "dates/dates.h"
#include "tests/support/cases.h"
#include "tests/support/verdicts.h"

namespace dlpv {
namespace {

using testing::expect_answers;

// Tests date checking at three levels: numeric checks, fixed-width digit windows, and whole
// candidate texts judged under code 105. Expected values come from the chrono calendar through
// real_date(), from rules written out in the loops, or from listed cases. bytes() only hands out a
// pointer into a string, so that string must outlive the call it is passed to. The packed word
// forms are compared with the window functions, so that test proves no more than the window tests
// themselves do.
const unsigned char* bytes(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

// Pads to two digits, so 7 becomes 07; the loops pass 0 to 99, which keeps every field exactly two
// characters wide.
std::string two(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

// The standard library's proleptic Gregorian calendar, for positive month and day.
bool real_date(int year, int month, int day) {
  using namespace std::chrono;
  // A negative month or day would become a huge unsigned number that chrono does not store as
  // given, so callers check for at least 1 first.
  return year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                        std::chrono::day{static_cast<unsigned>(day)}}
      .ok();
}

TEST(NumericDateChecks, MatchTheirExamples) {
  // month_day_ok() gets no year, so February may run to 29; whether that day exists in a given
  // year is left to feb_day_ok().
  EXPECT_EQ(month_day_ok(2, 29), 1);
  EXPECT_EQ(month_day_ok(2, 30), 0);
  EXPECT_EQ(month_day_ok(4, 31), 0);
  EXPECT_EQ(month_day_ok(0, 1), 0);
  EXPECT_EQ(month_day_ok(13, 1), 0);
  EXPECT_EQ(month_day_ok(1, 0), 0);
  // Century years are leap years only when they divide by 400: 2000 does, 1900 and 2100 do not.
  EXPECT_EQ(feb_day_ok(29, 2000), 1);
  EXPECT_EQ(feb_day_ok(29, 1900), 0);
  EXPECT_EQ(feb_day_ok(29, 2100), 0);
  EXPECT_EQ(feb_day_ok(29, 2020), 1);
  EXPECT_EQ(feb_day_ok(29, 2019), 0);
  EXPECT_EQ(feb_day_ok(0, 2020), 0);
  // Year -4 is a multiple of 4, so the rejection has to come from the day being below 1.
  EXPECT_EQ(feb_day_ok(-1, -4), 0);
}

TEST(NumericDateChecks, DateOkYmdAgreesWithTheGregorianCalendar) {
  // No year limit enters the expected value: 1799-12-31 must pass here, although
  // date_ok_yyyymmdd() refuses it.
  for (int year = 1790; year <= 2110; ++year)
    for (int month = -1; month <= 14; ++month)
      for (int day = -1; day <= 33; ++day) {
        // The order matters: month and day are known to be positive before real_date() converts
        // them to unsigned.
        const bool expected = month >= 1 && month <= 12 && day >= 1 && real_date(year, month, day);
        ASSERT_EQ(date_ok_ymd(year, month, day), expected ? 1 : 0)
            << year << "-" << month << "-" << day;
      }
}

// Every two-digit month and day field, with February 29 allowed in every
// year (2000 serves as the leap year).
TEST(WindowDateChecks, AllFieldsAgreeWithTheCalendar) {
  // The pair a = 2, b = 29 gives 770229 and 290277. Both must pass although 77 is not a multiple
  // of 4, because these checks ignore the year digits. Read as DDMM, the same pair is day 2 of
  // month 29 and fails.
  for (int a = 0; a <= 99; ++a)
    for (int b = 0; b <= 99; ++b) {
      const bool md = a >= 1 && a <= 12 && b >= 1 && real_date(2000, a, b);  // MMDD
      const bool dm = b >= 1 && b <= 12 && a >= 1 && real_date(2000, b, a);  // DDMM
      const std::string yymmdd = "77" + two(a) + two(b);
      const std::string ddmmyy = two(b) + two(a) + "77";
      EXPECT_EQ(date_ok_yymmdd(bytes(yymmdd)), md) << yymmdd;
      EXPECT_EQ(date_ok_ddmmyy(bytes(ddmmyy)), md) << ddmmyy;
      EXPECT_EQ(date_ok_ddmm(bytes(two(a) + two(b))), dm) << a << " " << b;
      // The month may carry an added 50: 62 counts as 12, while 50 stays 50 and 63 becomes 13, so
      // those two fail.
      const int offset_month = a > 50 ? a - 50 : a;
      const bool offset =
          offset_month >= 1 && offset_month <= 12 && b >= 1 && real_date(2000, offset_month, b);
      EXPECT_EQ(date_ok_mmdd_offset(bytes(two(a) + two(b))), offset) << a << " " << b;
    }
}

TEST(WindowDateChecks, LeapVariantAllowsFebruary29AfterEvenYearsOnly) {
  for (int yy = 0; yy <= 99; ++yy)
    for (int day = 0; day <= 31; ++day) {
      const std::string window = two(day) + "02" + two(yy);
      // The rule is an even year, not a multiple of four: 290222 passes, 290221 fails.
      const bool expected = day >= 1 && day <= (yy % 2 == 0 ? 29 : 28);
      EXPECT_EQ(date_ok_ddmmyy_leap(bytes(window)), expected) << window;
    }
  for (const char* w : {"300499", "311299", "010100"}) EXPECT_EQ(date_ok_ddmmyy_leap(bytes(w)), 1);
  // In turn: April 31, day 0, month 13, and February 29 of an odd year.
  for (const char* w : {"310499", "000100", "011300", "290201"})
    EXPECT_EQ(date_ok_ddmmyy_leap(bytes(w)), 0) << w;
}

TEST(WindowDateChecks, YyyymmddAppliesTheYearRangeAndGregorianFebruary) {
  for (const char* w : {"20200229", "20000229", "18000101", "21001231"})
    EXPECT_EQ(date_ok_yyyymmdd(bytes(w)), 1) << w;
  // 2100-02-29 lies inside the year range and fails on the century rule alone; 1799-12-31 and
  // 2101-01-01 are the nearest days outside the range.
  for (const char* w : {"20190229", "21000229", "19000229", "17991231", "21010101", "20201301"})
    EXPECT_EQ(date_ok_yyyymmdd(bytes(w)), 0) << w;
}

// A non-digit at any offset of any window rejects, whatever the byte.
TEST(WindowDateChecks, EveryNonDigitByteRejectsAtEveryOffset) {
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int byte = 0; byte < 256; ++byte) {
    if (is_digit(static_cast<unsigned char>(byte))) continue;
    for (int offset = 0; offset < 8; ++offset) {
      // Starts from a valid date for each offset, so the one replaced byte is the sole cause of
      // rejection.
      std::string w = "20200115";
      w[static_cast<std::size_t>(offset)] = static_cast<char>(byte);
      EXPECT_EQ(date_ok_yyyymmdd(bytes(w)), 0);
      if (offset < 6) {
        // Valid in either order, as 15 January of year 20 or 20 January of year 15, so the
        // replaced byte decides all three checks.
        std::string six = "150120";
        six[static_cast<std::size_t>(offset)] = static_cast<char>(byte);
        EXPECT_EQ(date_ok_ddmmyy(bytes(six)), 0);
        EXPECT_EQ(date_ok_ddmmyy_leap(bytes(six)), 0);
        EXPECT_EQ(date_ok_yymmdd(bytes(six)), 0);
      }
      if (offset < 4) {
        std::string four = "1501";
        four[static_cast<std::size_t>(offset)] = static_cast<char>(byte);
        EXPECT_EQ(date_ok_ddmm(bytes(four)), 0);
        EXPECT_EQ(date_ok_mmdd_offset(bytes(four)), 0);
      }
    }
  }
}

// The word forms against the windows, over every six-digit window and every
// YYYYMMDD around the year range.
TEST(WindowDateChecks, WordFormsAgreeWithTheWindows) {
  for (int n = 0; n < 1000000; ++n) {
    char text[9];
    // Two zeros fill the six-digit window up to eight characters, the width of the 64-bit word: n
    // = 290200 gives 29020000. The ninth byte holds the terminator.
    std::snprintf(text, sizeof text, "%06d00", n);
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const std::uint64_t values = digit_values(load_word(p));
    // ASSERT ends the test at the first mismatch, where EXPECT could report a million of them.
    ASSERT_EQ(date_ok_yymmdd_values(values), date_ok_yymmdd(p) != 0) << text;
    ASSERT_EQ(date_ok_ddmmyy_values(values), date_ok_ddmmyy(p) != 0) << text;
    ASSERT_EQ(date_ok_ddmmyy_leap_values(values), date_ok_ddmmyy_leap(p) != 0) << text;
    // The offset form takes no notice of the first two digits, so its four-character counterpart
    // starts at p + 2.
    ASSERT_EQ(date_ok_yymmdd_offset_values(values), date_ok_mmdd_offset(p + 2) != 0) << text;
    // The same window two lanes up.
    std::snprintf(text, sizeof text, "00%06d", n);
    // p still points at text, which now reads 00290200 for n = 290200. The lane argument 2 and the
    // pointer p + 2 have to name the same start.
    const std::uint64_t shifted = digit_values(load_word(p));
    ASSERT_EQ(date_ok_yymmdd_values(shifted, 2), date_ok_yymmdd(p + 2) != 0) << text;
    ASSERT_EQ(date_ok_ddmmyy_values(shifted, 2), date_ok_ddmmyy(p + 2) != 0) << text;
  }
  // Goes ten years past either end of the accepted range, and month_day also takes impossible
  // values such as 0000 and 1399.
  for (int year = 1790; year <= 2110; ++year)
    for (int month_day = 0; month_day < 10000; ++month_day) {
      char text[9];
      std::snprintf(text, sizeof text, "%04d%04d", year, month_day);
      const auto* p = reinterpret_cast<const unsigned char*>(text);
      ASSERT_EQ(date_ok_yyyymmdd_values(digit_values(load_word(p))), date_ok_yyyymmdd(p) != 0)
          << text;
    }
}

TEST(ValidateDate, AcceptsTheThreeForms) {
  // Either a year of two or four digits, then month and day of one or two, parted by the same
  // non-digit byte both times, or YYYYMMDD run together.
  expect_answers(105, {
                          {"2020-02-29", 1},
                          {"2019/2/28", 1},
                          {"2020.1.5", 1},
                          {"99-12-31", 1},
                          {"20-02-29", 1},
                          {"2020x12x31", 1},
                          {"2020 12 31", 1},
                          {"20200229", 1},
                          {"2020010599", 1},  // only the first eight digits are read
                          {"1800-1-1", 1},
                          {"2100-12-31", 1},
                      });
}

TEST(ValidateDate, RejectsImpossibleDates) {
  // Two-digit years are held to the leap rule as well: 21-02-29 fails here, while 20-02-29 is
  // accepted.
  expect_answers(105, {
                          {"2019-2-29", 0},
                          {"21-02-29", 0},
                          {"1900-02-29", 0},
                          {"2020-13-01", 0},
                          {"20-2-30", 0},
                          {"1799-12-31", 0},
                          {"2101-01-01", 0},
                          {"2020-00-10", 0},
                          {"2020-01-00", 0},
                          {"20190229", 0},
                      });
}

TEST(ValidateDate, RejectsMalformedText) {
  // The last literal is split because a hex escape swallows all hex digits that follow it, so the
  // digits of 01 and 05 would become part of the escape.
  expect_answers(105, {
                          {"2020-01/05", 0},    // two different separators
                          {"2020--1", 0},       // no digit between the separators
                          {"2020-1-", 0},       // no day
                          {"202001", 0},        // six digits, no separator
                          {"0-1-1", 0},         // one-digit year
                          {"123-1-1", 0},       // three-digit year
                          {"20201-1-1", 0},     // five-digit year
                          {"-1-1", 0},          // no year
                          {"2020-01-05-1", 0},  // three separators
                          {"2020-01", 0},       // one separator
                          {"", 0},
                          {"2020\xc3"
                           "01\xc3"
                           "05",
                           1},  // any single non-digit byte separates
                      });
}

// Fields of three or more digits would otherwise count by their first digit
// (31-12-2020 would pass as December 2 of YY 31).
TEST(ValidateDate, RejectsWideMonthOrDayFields) {
  // Width decides, not value: 012 is numerically month 12 and still fails.
  expect_answers(105, {
                          {"31-12-2020", 0},
                          {"2020-123-5", 0},
                          {"2020-1-123", 0},
                          {"2020-012-05", 0},
                      });
}

// Texts under eight characters are read byte by byte, the others a word at a
// time: both sides of the change.
TEST(ValidateDate, ShortAndLongForms) {
  // 20-12-1 has seven characters, 2020-1-1 and 20-12-31 have eight. Further digits after YYYYMMDD
  // are ignored, as in 2020010599, but a non-digit there is not, so 20201231x fails.
  expect_answers(105, {
                          {"20-1-1", 1},
                          {"20-12-1", 1},
                          {"21-2-29", 0},
                          {"20-2-29", 1},
                          {"2020-1-1", 1},
                          {"20-12-31", 1},
                          {"2020-12-1", 1},
                          {"2020-12-31", 1},
                          {"2020-12-310", 0},
                          {"2020-12-3a", 0},
                          {"20201-1-1", 0},
                          {"2020-1-1-", 0},
                          {"1-1-2020", 0},
                          {"20.1.1", 1},
                          {"20.1-1", 0},
                          {"2020x1", 0},
                          {"20201231x", 0},
                          {"2020123", 0},
                      });
}

TEST(ValidateDate, NullOrNegativeLengthRejects) {
  EXPECT_EQ(validate_Date(nullptr, 10), 0);
  const unsigned char text[] = "2020-02-29";
  // The text is a valid date, so only the length can cause these two rejections.
  EXPECT_EQ(validate_Date(text, -1), 0);
  EXPECT_EQ(validate_Date(text, 0), 0);
}

// The reasons of the plain reading, on the cases a reader checks first.
TEST(ValidateDate, VerdictsNameTheFaultAndWhereItIs) {
  // The number is the zero-based offset of the fault. An impossible February 29 points at the
  // month after a four-digit year (5 in 1900-02-29) but at the day after a two-digit one (6 in
  // 21-02-29). Format faults point at the byte that breaks the form, such as the slash at 7 in
  // 2020-01/05.
  testing::expect_verdicts(105, {
                                    {"2020-02-29", Fault::kNone},
                                    {"20-02-29", Fault::kNone},
                                    {"2019-2-29", Fault::kDate, 5},
                                    {"1900-02-29", Fault::kDate, 5},
                                    {"1799-01-01", Fault::kDate, 0},
                                    {"21-02-29", Fault::kDate, 6},
                                    {"20200230", Fault::kDate, 0},
                                    {"202001", Fault::kLength},
                                    {"2020-01/05", Fault::kFormat, 7},
                                    {"2020-01-05-1", Fault::kFormat, 10},
                                    {"2020-123-5", Fault::kFormat, 7},
                                    {"123-1-1", Fault::kFormat, 3},
                                    {"", Fault::kLength},
                                });
}

}  // namespace
}  // namespace dlpv
