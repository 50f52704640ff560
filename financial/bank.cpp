// Bank identifiers. An IBAN is a country code, two check digits and the
// domestic account number, up to 32 letters and digits checked together by
// ISO 7064 MOD 97-10. A BIC names a bank: four characters of bank code, the
// country, two of location and an optional three of branch. A Chinese bank
// account number is told by the issuer ranges of its first six digits.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "checks/ascii.h"
#include "checks/collect_chars.h"
#include "checks/digits.h"
#include "checks/mod97.h"
#include "checks/prefix.h"
#include "interface/platform.h"
#include "interface/validators.h"

namespace dlpv {

constexpr int kIbanMaxCharacters = 32;

// IBAN (code 102): an international bank account number.
// Layout: a country code, two check digits and the domestic account number,
//   at most 32 letters and digits in all, letters of either case; any other
//   byte is a separator and skipped.
// Rule: the characters with the first four moved to the end, read as one
//   number (a letter as its two digits 10 to 35), leave 1 modulo 97.
// Accepted: "GB82 WEST 1234 5698 7654 32". Rejected: "DE89370400440532013001"
//   (its check digits should be 62).
Verdict explain_IBAN(Text text, std::int32_t text_len) {
  // Room for the first four again after the last.
  unsigned char chars[kIbanMaxCharacters + 4];
  const int n = collect_chars_in(text, text_len, kAlnumChars, chars, kIbanMaxCharacters);
  if (n < 0)
    return length_fault("at most 32 letters and digits", count_of(text, text_len, kAlnumChars));
  // Chosen: fewer than four characters cannot be rearranged and are rejected.
  if (n < 4) return length_fault("at least 4 letters and digits", n);
  unsigned char* const rearranged = chars + 4;
  std::copy_n(chars, 4, chars + n);
  if (mod97_alnum(rearranged, n) == 1) return kAccepted;
  // The check digits that the rest asks for; the first that differs is at fault.
  rearranged[n - 2] = rearranged[n - 1] = '0';
  const int expected = 98 - static_cast<int>(mod97_alnum(rearranged, n));
  const std::int32_t tens = place_of(text, text_len, kAlnumChars, 2);
  if (text[tens] != '0' + expected / 10)
    return checksum_fault(tens, "check digit", '0' + expected / 10);
  return checksum_fault(place_of(text, text_len, kAlnumChars, 3), "check digit",
                        '0' + expected % 10);
}

// The fast path reads the bytes straight into the remainder, eight digits at
// a time, without collecting or rearranging them.
namespace {

// The steps of reading an IBAN byte by byte, in full words so that each step
// takes its operand straight from the table.
struct IbanByteTables {
  std::array<std::uint64_t, 256> factor;
  std::array<std::uint64_t, 256> value;
  std::array<std::int32_t, 256> counted;
};
constexpr IbanByteTables kIbanBytes = [] {
  IbanByteTables t{};
  for (std::size_t c = 0; c < 256; ++c) {
    t.factor[c] = kMod97SkipFactor[c];
    t.value[c] = kMod97AlnumValue[c];
    t.counted[c] = kAlnumChars.contains(static_cast<unsigned char>(c)) ? 1 : 0;
  }
  return t;
}();

// One byte of an IBAN read onto the end of `number`, modulo 97: a letter or
// digit adds its value and (with kCount) is counted, any other byte leaves
// both as they are.
template <bool kCount>
inline void read_iban_byte(unsigned char c, std::uint64_t& number, int& count) {
  number = number * kIbanBytes.factor[c] + kIbanBytes.value[c];
  if (kCount) count += kIbanBytes.counted[c];
}

// Eight bytes of an IBAN read as read_iban_byte reads them: eight digits as
// one piece (10^8 = 81 mod 97), anything else byte by byte.
template <bool kCount>
inline void read_iban_eight(const unsigned char* bytes, std::uint64_t& number, int& count) {
  std::uint32_t piece = 0;
  if (eight_digits_mod97(bytes, piece)) {
    number = number * kPow10Mod97[8] + piece;
    if (kCount) count += 8;
    return;
  }
  for (int k = 0; k < 8; ++k) read_iban_byte<kCount>(bytes[k], number, count);
}

// The eight bytes at `text` with all but the last `keep` (1 to 7) replaced by
// `filler`, in out.
inline void filled_then_last_bytes(const unsigned char* text, std::int32_t keep,
                                   std::uint64_t filler, unsigned char* out) {
  // The lanes of text[0, 8 - keep), which come first.
  const std::uint64_t first = ~std::uint64_t{0} >> static_cast<unsigned>(8 * keep);
  store_word(out, (load_word(text) & ~first) | (filler & first));
}

// The bytes of an IBAN from text[i] on, after its first four characters,
// read onto the end of `number` modulo 97, eight at a time. With kCount the
// letters and digits are counted on from `count`, and false is returned once
// there are more than kIbanMaxCharacters; a text no longer than that cannot
// hold more, and is read without counting. Eight bytes multiply the number by
// at most 10^8, so reducing it before them once it exceeds 2^37 keeps it
// within 64 bits (2^37 * 10^8 + 10^9 < 2^64); it is left below 2^37.
template <bool kCount>
bool read_iban_rest(const unsigned char* text, std::int32_t text_len, std::int32_t i,
                    std::uint64_t& number, int& count) {
  constexpr std::uint64_t kReduceAt = std::uint64_t{1} << 37;
  for (; text_len - i >= 8; i += 8) {
    if (number >= kReduceAt) number %= 97;
    read_iban_eight<kCount>(text + i, number, count);
    if (kCount && count > kIbanMaxCharacters) return false;
  }
  // Fewer than eight bytes are left: the eight that end the text, those
  // already read replaced by leading zeros where the rest are digits (one
  // piece of `left` digits), and otherwise by NUL bytes, which are skipped.
  if (number >= kReduceAt) number %= 97;
  const std::int32_t left = text_len - i;
  if (left > 0 && text_len >= 8) {
    unsigned char last[8];
    filled_then_last_bytes(text + text_len - 8, left, kZeroDigits, last);
    std::uint32_t piece = 0;
    if (eight_digits_mod97(last, piece)) {
      number = number * kPow10Mod97[static_cast<std::size_t>(left)] + piece;
      if (kCount) count += left;
    } else {
      filled_then_last_bytes(text + text_len - 8, left, 0, last);
      for (unsigned char c : last) read_iban_byte<kCount>(c, number, count);
    }
  } else {
    for (; i < text_len; ++i) read_iban_byte<kCount>(text[i], number, count);
  }
  if (number >= kReduceAt) number %= 97;
  return !kCount || count <= kIbanMaxCharacters;
}

}  // namespace

int validate_IBAN(Text text, std::int32_t text_len) {
  // Chosen: fewer than four characters cannot be rearranged and are rejected.
  if (text == nullptr || text_len < 4) return 0;
  // The number is read modulo 97 throughout: each step multiplies it by
  // 10^(the digits added) mod 97 and adds a value congruent to theirs. The
  // first four go to the end: they are read as one piece with its own
  // factor, and the rest of the number takes that piece last. The first four
  // bytes are read at once, as most IBANs open with their country and check
  // digits, then bytes one at a time until four characters are held.
  std::uint64_t first_four = 0;
  std::uint64_t first_four_factor = 1;
  int n = 0;
  std::int32_t i = 0;
  const auto read_first_four = [&](unsigned char c) {
    read_iban_byte<true>(c, first_four, n);
    first_four_factor *= kIbanBytes.factor[c];
  };
  for (; i < 4; ++i) read_first_four(text[i]);
  for (; n < 4 && i < text_len; ++i) read_first_four(text[i]);
  if (n < 4) return 0;
  std::uint64_t number = 0;
  const bool within_limit = text_len <= kIbanMaxCharacters
                                ? read_iban_rest<false>(text, text_len, i, number, n)
                                : read_iban_rest<true>(text, text_len, i, number, n);
  if (!within_limit) return 0;
  // The piece of the first four has a factor below 10^4 and the number is
  // below 2^37. Congruent to 1: the test for a multiple of 97 needs no
  // division.
  return (number * first_four_factor + first_four + 96) % 97 == 0;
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

// BIC (code 106): a bank identifier code.
// Layout: four characters of bank code, the country code, two characters of
//   location and an optional three of branch: 8 or 11 letters and digits,
//   any other byte a separator and skipped.
// Rule: the fifth and sixth are an upper-case country code of the table; the
//   rest is not examined.
// Accepted: "DEUT-DE-FF-500". Rejected: "DEUTXXFF".
Verdict explain_BIC(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len <= 0) return length_fault("8 or 11 letters and digits", 0);
  unsigned char chars[11];
  const int n = collect_chars_in(text, text_len, kAlnumChars, chars, 11);
  if (n != 8 && n != 11)
    return length_fault("8 or 11 letters and digits", count_of(text, text_len, kAlnumChars));
  if (!is_upper(chars[4]) || !is_upper(chars[5]) ||
      !((kBicCountries[chars[4] - 'A'] >> (chars[5] - 'A')) & 1))
    return component_fault(place_of(text, text_len, kAlnumChars, 4), "country code");
  return kAccepted;
}

// The fast path takes the bytes of a BIC written without separators as its
// characters.
int validate_BIC(Text text, std::int32_t text_len) {
  // Eight characters need at least eight bytes.
  if (text == nullptr || text_len < 8) return 0;
  constexpr int kMaxCharacters = 11;
  // Most BICs are written without separators: their bytes are the
  // characters.
  const unsigned char* chars = text;
  unsigned char collected[kMaxCharacters];
  if ((text_len != 8 && text_len != 11) || !std::all_of(text, text + text_len, [](unsigned char c) {
        return kAlnumChars.contains(c);
      })) {
    const int n = collect_chars_in(text, text_len, kAlnumChars, collected, kMaxCharacters);
    if (n != 8 && n != 11) return 0;
    chars = collected;
  }
  const unsigned char first = chars[4];
  const unsigned char second = chars[5];
  if (!is_upper(first) || !is_upper(second)) return 0;
  return (kBicCountries[first - 'A'] >> (second - 'A')) & 1;
}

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
static_assert(ranges_of_width(kChinaAccountPrefixes, 6), "a prefix range is missing or reversed");

// Chinese bank account number (code 333).
// Layout: 15 to 19 bytes, separators counted.
// Rule: the first six digits (other bytes skipped, a NUL ending the search)
//   fall into an issuer range. Every call is announced on the debug channel.
// Accepted: "6222 0212 3456 789". Rejected: "1030001234567" (13 bytes).
Verdict explain_ChinaBankAccount(Text text, std::int32_t text_len) {
  debug_output("DLP validate_ChinaBankAccount");
  if (text_len < 15 || text_len > 19) return length_fault("15 to 19 characters", text_len);
  std::uint8_t digits[6];
  const int n = collect_first_digits_before_nul(text, text_len, digits, 6);
  if (!in_prefix_ranges(kChinaAccountPrefixes, number_of(digits, n)))
    return component_fault(place_of(text, text_len, kDigitChars, 0), "issuer prefix");
  return kAccepted;
}

// The fast path reads six leading digits at once and tests the ranges that
// cover whole ten thousands by one bit each.
namespace {

constexpr bool covers_whole_ten_thousands(PrefixRange r) {
  return r.first % 10000 == 0 && r.last % 10000 == 9999;
}

// A bit for each ten thousand of six-digit values, v / 10000, that a range
// covers whole.
constexpr std::array<std::uint64_t, 2> kChinaAccountTenThousands = [] {
  std::array<std::uint64_t, 2> bits{};
  for (PrefixRange r : kChinaAccountPrefixes)
    if (covers_whole_ten_thousands(r))
      for (std::uint32_t t = r.first / 10000; t <= r.last / 10000; ++t)
        bits[t / 64] |= std::uint64_t{1} << (t % 64);
  return bits;
}();

// The other ranges, tested one by one.
constexpr std::size_t kChinaAccountPartCount = static_cast<std::size_t>(std::ranges::count_if(
    kChinaAccountPrefixes, [](PrefixRange r) { return !covers_whole_ten_thousands(r); }));
constexpr std::array<PrefixRange, kChinaAccountPartCount> kChinaAccountParts = [] {
  std::array<PrefixRange, kChinaAccountPartCount> parts{};
  std::size_t n = 0;
  for (PrefixRange r : kChinaAccountPrefixes)
    if (!covers_whole_ten_thousands(r)) parts[n++] = r;
  return parts;
}();

}  // namespace

int validate_ChinaBankAccount(Text text, std::int32_t text_len) {
  debug_output("DLP validate_ChinaBankAccount");
  if (text_len < 15 || text_len > 19) return 0;
  // Most accounts open with their six digits.
  std::uint32_t v = 0;
  if (text != nullptr && all_digits(text, 6)) {
    v = number_of_chars(text, 6);
  } else {
    std::uint8_t digits[6];
    const int n = collect_first_digits_before_nul(text, text_len, digits, 6);
    v = number_of(digits, n);
  }
  const std::uint32_t ten_thousands = v / 10000;
  if ((kChinaAccountTenThousands[ten_thousands / 64] >> (ten_thousands % 64)) & 1) return 1;
  for (const PrefixRange& range : kChinaAccountParts)
    if (v >= range.first && v <= range.last) return 1;
  return 0;
}

}  // namespace dlpv
