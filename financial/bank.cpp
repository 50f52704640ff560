// Bank identifiers. An IBAN is a country code, two check digits and the
// domestic account number, up to 32 letters and digits checked together by
// ISO 7064 MOD 97-10. A BIC names a bank: four characters of bank code, the
// country, two of location and an optional three of branch. A Chinese bank
// account number is told by the issuer ranges of its first six digits.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "checks/ascii.h"
#include "checks/collect_chars.h"
#include "checks/digits.h"
#include "checks/mod97.h"
#include "interface/platform.h"
#include "interface/validators.h"

namespace dlpv {

// IBAN: the letters and digits, separators skipped, rearranged with the first
// four moved to the end and read as one number (letters as 10 to 35), must
// leave a remainder of 1 modulo 97.
int validate_IBAN(Text text, std::int32_t text_len) {
  constexpr int kMaxCharacters = 32;
  if (text == nullptr || text_len <= 0) return 0;
  // The first four go to the end: they are read as one piece of the number
  // (at most eight decimal digits), and the remainder runs over the
  // characters after them as they come, then takes that piece.
  std::uint64_t first_four = 0;
  std::uint64_t first_four_scale = 1;
  int n = 0;
  std::int32_t i = 0;
  for (; i < text_len && n < 4; ++i) {
    const unsigned char c = text[i];
    if (!kAlnumChars.contains(c)) continue;
    first_four = first_four * mod97_alnum_scale(c) + kMod97AlnumValue[c];
    first_four_scale *= mod97_alnum_scale(c);
    ++n;
  }
  // Chosen: fewer than four characters cannot be rearranged and are rejected.
  if (n < 4) return 0;
  Mod97Running number;
  while (i < text_len) {
    const unsigned char c = text[i];
    // Most of an IBAN is runs of digits, in groups of four when written with
    // blanks: eight or four digits are one piece.
    if (is_digit(c)) {
      std::uint32_t piece = 0;
      const std::int32_t left = text_len - i;
      if (left >= 8 && is_digit(text[i + 4]) && eight_digits_number(text + i, piece)) {
        n += 8;
        if (n > kMaxCharacters) return 0;
        number.append(piece, 100000000);
        i += 8;
        continue;
      }
      if (left >= 4 && four_digits_number(text + i, piece)) {
        n += 4;
        if (n > kMaxCharacters) return 0;
        number.append(piece, 10000);
        i += 4;
        continue;
      }
    }
    ++i;
    if (!kAlnumChars.contains(c)) continue;
    if (++n > kMaxCharacters) return 0;
    number.append_alnum(c);
  }
  number.append(first_four, first_four_scale);
  return number.remainder() == 1;
}

// The country codes a BIC may carry, each followed by a blank. None begins
// with O, Q, W or X.
constexpr std::string_view kBicCountryCodes =
    "AD AE AR AT AU AZ "
    "BD BE BG BM BO BR BS BY "
    "CA CF CG CH CL CM CN CO CR CV CY CZ "
    "DE DK DM DO DZ "
    "EE EG ES "
    "FI FJ FR "
    "GB GE GL GR "
    "HK HR HU "
    "ID IE IL IN IQ IS IT "
    "JM JO JP "
    "KE KG KR KW KY KZ "
    "LA LB LT LU LV "
    "MA MC MD ME MK MO MX MY MZ "
    "NL NO NZ "
    "PA PE PH PK PL PR PT "
    "RO RS RU "
    "SA SB SE SG SI SK SO SV SY SZ "
    "TG TH TJ TM TN TO TR TW TZ "
    "UA US UZ "
    "VE VN "
    "YE "
    "ZA ZM ZW ";
static_assert(kBicCountryCodes.size() == 115 * 3, "BIC country table must hold 115 codes");

namespace {

// One bit per accepted second letter, in the row of the first letter.
constexpr std::array<std::uint32_t, 26> country_bits() {
  std::array<std::uint32_t, 26> rows{};
  for (std::size_t i = 0; i < kBicCountryCodes.size(); i += 3)
    rows[static_cast<std::size_t>(kBicCountryCodes[i] - 'A')] |= std::uint32_t{1}
                                                                 << (kBicCountryCodes[i + 1] - 'A');
  return rows;
}

constexpr int bits_set(const std::array<std::uint32_t, 26>& rows) {
  int count = 0;
  for (std::uint32_t row : rows) count += std::popcount(row);
  return count;
}

}  // namespace

constexpr std::array<std::uint32_t, 26> kBicCountries = country_bits();
static_assert(bits_set(kBicCountries) == 115, "a BIC country code is listed twice");

// BIC: 8 or 11 letters and digits, separators skipped, whose fifth and sixth
// are an upper-case country code of the table; the rest is not examined.
int validate_BIC(Text text, std::int32_t text_len) {
  if (text_len <= 0) return 0;
  constexpr int kMaxCharacters = 11;
  unsigned char chars[kMaxCharacters];
  const int n = collect_chars_in(text, text_len, kAlnumChars, chars, kMaxCharacters);
  if (n != 8 && n != 11) return 0;
  const unsigned char first = chars[4];
  const unsigned char second = chars[5];
  if (!is_upper(first) || !is_upper(second)) return 0;
  return (kBicCountries[first - 'A'] >> (second - 'A')) & 1;
}

namespace {

struct PrefixRange {
  std::uint32_t first;
  std::uint32_t last;
};

}  // namespace

// Issuer ranges of the first six digits, single values as ranges of one.
constexpr std::array<PrefixRange, 11> kChinaAccountPrefixes = {{
    {103000, 103000},
    {185720, 185720},
    {984301, 984301},
    {350000, 359999},
    {370000, 379999},
    {440000, 629999},
    {650000, 659999},
    {680000, 699999},
    {840000, 849999},
    {870000, 889999},
    {950000, 959999},
}};
static_assert(std::ranges::all_of(kChinaAccountPrefixes,
                                  [](PrefixRange r) {
                                    return r.first >= 100000 && r.first <= r.last &&
                                           r.last <= 999999;
                                  }),
              "a prefix range is missing or reversed");

// Chinese bank account: 15 to 19 bytes whose first six digits (other bytes
// skipped, a NUL ending the search) fall into an issuer range. Announces every
// call on the debug channel.
int validate_ChinaBankAccount(Text text, std::int32_t text_len) {
  debug_output("DLP validate_ChinaBankAccount");
  if (text_len < 15 || text_len > 19) return 0;
  std::uint8_t digits[6];
  const int n = collect_first_digits_before_nul(text, text_len, digits, 6);
  const std::uint32_t v = number_of(digits, n);
  for (const PrefixRange& range : kChinaAccountPrefixes)
    if (v >= range.first && v <= range.last) return 1;
  return 0;
}

}  // namespace dlpv
