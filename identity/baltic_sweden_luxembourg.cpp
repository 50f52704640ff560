// Personal codes that carry the holder's date of birth: the Latvian personal
// code, the personal code shared by Estonia and Lithuania, the Swedish
// personnummer and the Luxembourg national identification number. Each checks
// its date, then its check digit (two for Luxembourg: Luhn and Verhoeff).
#include <array>
#include <cstdint>

#include "checks/ascii.h"
#include "checks/digits.h"
#include "checks/luhn.h"
#include "checks/verhoeff.h"
#include "checks/weighted.h"
#include "dates/dates.h"
#include "interface/validators.h"

namespace dlpv {

constexpr std::array<int, 10> kLatviaWeights = {1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
static_assert(kLatviaWeights.size() == 10);

// Code 309: DDMMYY, one separator anywhere after the date, five digits; the
// check digit is (1101 - weighted sum) mod 11, a remainder of 10 giving 0.
int validate_LatviaPersonalCode(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 12) return 0;
  if (!date_ok_ddmmyy_leap(text)) return 0;
  std::uint8_t d[11];
  if (collect_digits_any_separator(text, 12, d, 11) != 11) return 0;
  const int r = (1101 - weighted_sum(d, kLatviaWeights)) % 11;
  return d[10] == (r == 10 ? 0 : r) ? 1 : 0;
}

constexpr std::array<int, 10> kBalticFirstStage = {1, 2, 3, 4, 5, 6, 7, 8, 9, 1};
constexpr std::array<int, 10> kBalticSecondStage = {3, 4, 5, 6, 7, 8, 9, 1, 2, 3};
static_assert(kBalticFirstStage.size() == 10 && kBalticSecondStage.size() == 10);

// Code 310: GYYMMDDSSSC; the check character is the last one and matches the
// first-stage remainder, else the second-stage one, else 0. Characters outside
// the date are weighed by their byte value without a digit test.
int validate_EstoniaLithuaniaPersonalCode(Text text, std::int32_t text_len) {
  if (text == nullptr) return 0;
  // Too short for the ten weighted characters: rejected rather than read past.
  if (text_len < 10) return 0;
  if (!date_ok_yymmdd(text + 1)) return 0;
  // Remainders keep their sign: a negative sum from untested bytes stays negative.
  const int r1 = weighted_char_sum(text, kBalticFirstStage) % 11;
  const int r2 = weighted_char_sum(text, kBalticSecondStage) % 11;
  const int expected = r1 != 10 ? r1 : r2 != 10 ? r2 : 0;
  return char_value(text[text_len - 1]) == expected ? 1 : 0;
}

// Code 314: YYMMDD or YYYYMMDD, a separator, three serial digits and a Luhn
// check digit over YYMMDD and the serial; the century digits take no part.
int validate_SwedenPersonnummer(Text text, std::int32_t text_len) {
  if (text == nullptr) return 0;
  std::int32_t first = 0;
  if (text_len == 11) {
    if (!date_ok_yymmdd(text)) return 0;
  } else if (text_len == 13) {
    if (!date_ok_yyyymmdd(text)) return 0;
    first = 2;
  } else {
    return 0;
  }
  std::uint8_t d[9];
  if (collect_digits_any_separator(text + first, 10, d, 9) != 9) return 0;
  const unsigned char check = text[text_len - 1];
  if (!is_digit(check)) return 0;
  return check - '0' == luhn_check_digit(d, 9) ? 1 : 0;
}

// Code 368: YYYYMMDD, three serial digits, a Luhn check digit over the first
// eleven and a Verhoeff check digit over the same eleven. Non-digits are
// skipped and missing digits count 0.
int validate_LuxembourgNationalID(Text text, std::int32_t text_len) {
  if (text == nullptr) return 0;
  if (text_len < 8 || !date_ok_yyyymmdd(text)) return 0;
  std::uint8_t x[13] = {};
  // More than thirteen digits is no such number: rejected.
  if (collect_digits_any_separator(text, text_len, x, 13) < 0) return 0;
  if (x[11] != luhn_check_digit(x, 11)) return 0;
  return x[12] == verhoeff_check_digit(x, 11) ? 1 : 0;
}

}  // namespace dlpv
