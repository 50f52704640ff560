// Calendar checks for the dates embedded in identifiers, and the stand-alone
// date validator (code 105).
//
// The window checks take a pointer to a fixed window of 4, 6 or 8 characters
// that the caller guarantees lies inside its candidate, and may read all of
// it. Only date_ok_yyyymmdd, date_ok_ymd and feb_day_ok apply the Gregorian
// leap rule; date_ok_ddmmyy_leap allows 29 February after every even two-digit
// year; the others allow it always.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "checks/ascii.h"
#include "checks/digits.h"
#include "checks/verdict.h"

namespace dlpv {

namespace date_detail {

inline constexpr int kMonthLength[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The last day of the month that a two-digit field names, by its value 00 to
// 99, and 0 where it names none: the month test and the day's bound in one
// load.
inline constexpr std::array<std::uint8_t, 100> kLastDayByField = [] {
  std::array<std::uint8_t, 100> last{};
  for (int month = 1; month <= 12; ++month)
    last[static_cast<std::size_t>(month)] = static_cast<std::uint8_t>(kMonthLength[month]);
  return last;
}();

// The same where a field of 51 to 62 stands for the months 1 to 12.
inline constexpr std::array<std::uint8_t, 100> kLastDayByOffsetField = [] {
  std::array<std::uint8_t, 100> last = kLastDayByField;
  for (int month = 1; month <= 12; ++month)
    last[static_cast<std::size_t>(month + 50)] = static_cast<std::uint8_t>(kMonthLength[month]);
  return last;
}();

constexpr int field(const unsigned char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

// A day of 1 to last, by one unsigned comparison (a last of 0 admits none).
constexpr int day_within(int day, int last) {
  return static_cast<unsigned>(day - 1) < static_cast<unsigned>(last) ? 1 : 0;
}

// p[0, 6) all digits: the two words p[0, 4) and p[2, 6) tested as one.
inline bool six_digits(const unsigned char* p) {
  return all_digit_lanes(load_word4(p) | load_word4(p + 2) << 32);
}

constexpr bool gregorian_leap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace date_detail

// Month 1..12 and day 1..length of the month, February having 29 days.
constexpr int month_day_ok(int month, int day) {
  if (month < 1 || month > 12) return 0;
  return day >= 1 && day <= date_detail::kMonthLength[month] ? 1 : 0;
}

// A February day of the given year, under the Gregorian leap rule.
constexpr int feb_day_ok(int day, int year) {
  return day >= 1 && day <= (date_detail::gregorian_leap(year) ? 29 : 28) ? 1 : 0;
}

// As month_day_ok for a month and a day read from two-digit fields (0 to 99
// each), by one table load.
constexpr int month_day_fields_ok(int month, int day) {
  return date_detail::day_within(day,
                                 date_detail::kLastDayByField[static_cast<std::size_t>(month)]);
}

// As month_day_fields_ok where a month field of 51 to 62 stands for 1 to 12.
constexpr int offset_month_day_fields_ok(int month, int day) {
  return date_detail::day_within(
      day, date_detail::kLastDayByOffsetField[static_cast<std::size_t>(month)]);
}

constexpr int date_ok_ymd(int year, int month, int day) {
  if (!month_day_ok(month, day)) return 0;
  return month == 2 ? feb_day_ok(day, year) : 1;
}

// YYMMDD; the year takes no part beyond being two digits.
inline int date_ok_yymmdd(const unsigned char* p) {
  using namespace date_detail;
  if (!six_digits(p)) return 0;
  return day_within(field(p + 4), kLastDayByField[static_cast<std::size_t>(field(p + 2))]);
}

// DDMMYY; the year takes no part beyond being two digits.
inline int date_ok_ddmmyy(const unsigned char* p) {
  using namespace date_detail;
  if (!six_digits(p)) return 0;
  return day_within(field(p), kLastDayByField[static_cast<std::size_t>(field(p + 2))]);
}

// DDMMYY with 29 February after an even YY only.
inline int date_ok_ddmmyy_leap(const unsigned char* p) {
  using namespace date_detail;
  if (!six_digits(p)) return 0;
  const int month = field(p + 2);
  // An odd year ends in an odd digit, and '0' is even.
  const int last = month == 2 ? 29 - (p[5] & 1) : kLastDayByField[static_cast<std::size_t>(month)];
  return day_within(field(p), last);
}

// DDMM. Its one caller tests the same digits again with the rest of its
// number, and byte tests let the compiler share them.
inline int date_ok_ddmm(const unsigned char* p) {
  using namespace date_detail;
  for (int i = 0; i < 4; ++i)
    if (!is_digit(p[i])) return 0;
  return day_within(field(p), kLastDayByField[static_cast<std::size_t>(field(p + 2))]);
}

// MMDD where the month may be raised by 50 (51..62 stand for 1..12).
inline int date_ok_mmdd_offset(const unsigned char* p) {
  using namespace date_detail;
  if (!all_digit_lanes(load_word4(p), first_lanes(4))) return 0;
  return day_within(field(p + 2), kLastDayByOffsetField[static_cast<std::size_t>(field(p))]);
}

// YYYYMMDD with a year from 1800 to 2100.
inline int date_ok_yyyymmdd(const unsigned char* p) {
  using namespace date_detail;
  if (!all_digit_lanes(load_word(p))) return 0;
  const int year = field(p) * 100 + field(p + 2);
  if (year < 1800 || year > 2100) return 0;
  const int month = field(p + 4);
  const int last = month == 2 ? (gregorian_leap(year) ? 29 : 28)
                              : kLastDayByField[static_cast<std::size_t>(month)];
  return day_within(field(p + 6), last);
}

// Word forms of the windows, for a fast path that has loaded a window's digit
// values as the lanes of a word (see checks/words.h) and tested them as
// digits: the same answers as the windows above.

// date_ok_yyyymmdd for the values of YYYYMMDD in lanes 0 to 7.
DLPV_ALWAYS_INLINE bool date_ok_yyyymmdd_values(std::uint64_t values) {
  const int year = lane_pair(values, 0) * 100 + lane_pair(values, 2);
  if (year < 1800 || year > 2100) return false;
  return date_ok_ymd(year, lane_pair(values, 4), lane_pair(values, 6)) != 0;
}

// date_ok_ddmmyy_leap for the values of DDMMYY in lanes 0 to 5.
DLPV_ALWAYS_INLINE bool date_ok_ddmmyy_leap_values(std::uint64_t values) {
  const int day = lane_pair(values, 0);
  const int month = lane_pair(values, 2);
  if (month == 2) return day >= 1 && day <= (lane_pair(values, 4) % 2 == 0 ? 29 : 28);
  return month_day_ok(month, day) != 0;
}

// date_ok_yymmdd for the values of YYMMDD in lanes at to at + 5.
DLPV_ALWAYS_INLINE bool date_ok_yymmdd_values(std::uint64_t values, int at = 0) {
  return month_day_fields_ok(lane_pair(values, at + 2), lane_pair(values, at + 4)) != 0;
}

// date_ok_ddmmyy for the values of DDMMYY in lanes at to at + 5.
DLPV_ALWAYS_INLINE bool date_ok_ddmmyy_values(std::uint64_t values, int at = 0) {
  return month_day_fields_ok(lane_pair(values, at + 2), lane_pair(values, at)) != 0;
}

// YYMMDD in lanes at to at + 5 where the month may be raised by 50, as
// date_ok_mmdd_offset reads it.
DLPV_ALWAYS_INLINE bool date_ok_yymmdd_offset_values(std::uint64_t values, int at = 0) {
  return offset_month_day_fields_ok(lane_pair(values, at + 2), lane_pair(values, at + 4)) != 0;
}

// Code 105: YYYYMMDD, or YYYY, YY followed by month and day of one or two
// digits, the three fields parted by the same single non-digit byte twice.
int validate_Date(const unsigned char* text, std::int32_t text_len);
Verdict explain_Date(const unsigned char* text, std::int32_t text_len);

}  // namespace dlpv
