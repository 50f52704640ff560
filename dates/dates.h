// Calendar checks for the dates embedded in identifiers, and the stand-alone
// date validator (code 105).
//
// The window checks take a pointer to a fixed window of 4, 6 or 8 characters
// that the caller guarantees lies inside its candidate; they read it left to
// right and stop at the first non-digit. Only date_ok_yyyymmdd, date_ok_ymd and
// feb_day_ok apply the Gregorian leap rule; date_ok_ddmmyy_leap allows
// 29 February after every even two-digit year; the others allow it always.
#pragma once

#include <cstdint>

#include "checks/ascii.h"

namespace dlpv {

namespace date_detail {

inline constexpr int kMonthLength[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr bool digits_ok(const unsigned char* p, int n) {
  for (int i = 0; i < n; ++i)
    if (!is_digit(p[i])) return false;
  return true;
}

constexpr int field(const unsigned char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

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

constexpr int date_ok_ymd(int year, int month, int day) {
  if (!month_day_ok(month, day)) return 0;
  return month == 2 ? feb_day_ok(day, year) : 1;
}

// YYMMDD; the year takes no part beyond being two digits.
constexpr int date_ok_yymmdd(const unsigned char* p) {
  if (!date_detail::digits_ok(p, 6)) return 0;
  return month_day_ok(date_detail::field(p + 2), date_detail::field(p + 4));
}

// DDMMYY; the year takes no part beyond being two digits.
constexpr int date_ok_ddmmyy(const unsigned char* p) {
  if (!date_detail::digits_ok(p, 6)) return 0;
  return month_day_ok(date_detail::field(p + 2), date_detail::field(p));
}

// DDMMYY with 29 February after an even YY only.
constexpr int date_ok_ddmmyy_leap(const unsigned char* p) {
  if (!date_detail::digits_ok(p, 6)) return 0;
  const int day = date_detail::field(p);
  const int month = date_detail::field(p + 2);
  const int year = date_detail::field(p + 4);
  if (month == 2) return day >= 1 && day <= (year % 2 == 0 ? 29 : 28) ? 1 : 0;
  return month_day_ok(month, day);
}

// DDMM.
constexpr int date_ok_ddmm(const unsigned char* p) {
  if (!date_detail::digits_ok(p, 4)) return 0;
  return month_day_ok(date_detail::field(p + 2), date_detail::field(p));
}

// MMDD where the month may be raised by 50 (51..62 stand for 1..12).
constexpr int date_ok_mmdd_offset(const unsigned char* p) {
  if (!date_detail::digits_ok(p, 4)) return 0;
  int month = date_detail::field(p);
  if (month > 50) month -= 50;
  return month_day_ok(month, date_detail::field(p + 2));
}

// YYYYMMDD with a year from 1800 to 2100.
constexpr int date_ok_yyyymmdd(const unsigned char* p) {
  if (!date_detail::digits_ok(p, 8)) return 0;
  const int year = date_detail::field(p) * 100 + date_detail::field(p + 2);
  if (year < 1800 || year > 2100) return 0;
  return date_ok_ymd(year, date_detail::field(p + 4), date_detail::field(p + 6));
}

// Code 105: YYYYMMDD, or YYYY, YY followed by month and day of one or two
// digits, the three fields parted by the same single non-digit byte twice.
int validate_Date(const unsigned char* text, std::int32_t text_len);

}  // namespace dlpv
