// Personal codes of Western Europe: the Spanish DNI (eight digits and a letter
// for the remainder mod 23), the French NIR (thirteen digits and a mod-97
// key), the Italian fiscal code (sixteen letters and digits and an odd/even
// check letter), the Irish PPS number (weighted mod 23) and the Belgian
// national number (a YYMMDD date and a mod-97 key, with a second reading for
// those born from 2000).
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "checks/ascii.h"
#include "checks/collect_chars.h"
#include "checks/digits.h"
#include "checks/weighted.h"
#include "dates/dates.h"
#include "interface/validators.h"

namespace dlpv {

namespace {

// White space as the C library's string-to-integer conversion skips it.
constexpr bool is_c_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// p[0, n) read as the standard decimal string-to-integer conversion reads it:
// leading white space, an optional sign, then digits up to the first
// non-digit; no digits read 0. Windows are at most ten bytes, so the value is
// exact.
std::int64_t leading_integer(const unsigned char* p, int n) {
  int i = 0;
  while (i < n && is_c_space(p[i])) ++i;
  bool negative = false;
  if (i < n && (p[i] == '+' || p[i] == '-')) negative = p[i++] == '-';
  std::int64_t value = 0;
  for (; i < n && is_digit(p[i]); ++i) value = value * 10 + (p[i] - '0');
  return negative ? -value : value;
}

// The two-digit key at text[at, at + 2) against the one the rule expects
// (1 to 97): the first digit that differs is the one at fault.
Verdict two_digit_key(Text text, std::int32_t at, int expected) {
  const auto tens = static_cast<unsigned char>('0' + expected / 10);
  const auto units = static_cast<unsigned char>('0' + expected % 10);
  if (text[at] != tens) return checksum_fault(at, "key digit", tens);
  if (text[at + 1] != units) return checksum_fault(at + 1, "key digit", units);
  return kAccepted;
}

}  // namespace

// Spanish DNI, code 108.
// Layout: DDDDDDDD-L, ten characters (the dispatch tests the length).
// Rule: the letter of "TRWAGMYFPDXBNJZSQVHLCKE" at the number mod 23, upper
// case only.
// Accepted: 12345678-Z. Rejected: 12345678-z.
constexpr std::string_view kDniLetters = "TRWAGMYFPDXBNJZSQVHLCKE";
static_assert(kDniLetters.size() == 23);

Verdict explain_SpainDNI(Text text) {
  if (text == nullptr) return length_fault("a text", -1);  // chosen: not read
  for (int i = 0; i < 8; ++i)
    if (!is_digit(text[i])) return format_fault(i, "a digit");
  if (text[8] != '-') return format_fault(8, "'-'");
  const auto letter = static_cast<unsigned char>(kDniLetters[number_of_chars(text, 8) % 23]);
  if (text[9] != letter) return checksum_fault(9, "check letter", letter);
  return kAccepted;
}

int validate_SpainDNI(Text text) { return explain_SpainDNI(text).accepted(); }

// French NIR, code 107.
// Layout: thirteen digits N and a two-digit key K at the end, the key set
// apart by one blank or not: DDDDDDDDDDDDDDD or DDDDDDDDDDDDD DD; digits
// between the thirteenth and the key are passed over.
// Rule: K + (N mod 97) = 97.
// Accepted: 185057800608491. Rejected: 185057800608492.
constexpr std::array<int, 13> kNirWeights = decimal_weights_mod<13>(97);
static_assert(kNirWeights[0] == 50 && kNirWeights[12] == 1);

Verdict explain_FranceNIR(Text text, std::int32_t text_len) {
  if (text_len < 15) return length_fault("at least 15 characters", text_len);
  if (text == nullptr) return length_fault("a text", -1);  // chosen: not read
  // A blank may stand only right before the key, never among N's digits.
  const std::int32_t key_blank = text_len - 3 >= 13 ? text_len - 3 : -1;
  for (std::int32_t i = 0; i < text_len; ++i)
    if (!is_digit(text[i]) && !(i == key_blank && text[i] == ' '))
      return format_fault(i, i == key_blank ? "a digit or ' '" : "a digit");
  // Weighted by the powers of ten mod 97, the digits sum to N mod 97.
  return two_digit_key(text, text_len - 2, 97 - weighted_char_sum(text, kNirWeights) % 97);
}

// The same, the digits tested and weighed a word at a time: the sum from the
// words of the first eight digits and of the last eight of N.
constexpr std::array<int, 8> kNirHeadWeights = lane_weights(kNirWeights, 0);
constexpr std::array<int, 8> kNirTailWeights = lane_weights(kNirWeights, 5, 8);

int validate_FranceNIR(Text text, std::int32_t text_len) {
  if (text_len < 15 || text == nullptr) return 0;
  const std::int32_t key_blank = text_len - 3;
  if (key_blank >= 13 && text[key_blank] == ' ') {
    if (!all_digits_by_words(text, key_blank) || !all_digits(text + key_blank + 1, 2)) return 0;
  } else if (!all_digits_by_words(text, text_len)) {
    return 0;
  }
  const int sum = lane_weighted_sum<kNirHeadWeights>(digit_values(load_word(text))) +
                  lane_weighted_sum<kNirTailWeights>(digit_values(load_word(text + 5)));
  const int key = (text[text_len - 2] - '0') * 10 + (text[text_len - 1] - '0');
  return key + sum % 97 == 97 ? 1 : 0;
}

// Italian fiscal code, code 308.
// Layout: sixteen letters and digits, in any mix; any other character is a
// separator, passed over wherever it stands.
// Rule: positions 1, 3, ..., 15 count by the odd table, 2, 4, ..., 14 by
// value (a letter its code less that of 'A', so lower case counts 32 to 57);
// the sum mod 26 names the upper-case check letter.
// Accepted: ABCDEF85T10Z123U. Rejected: ABCDEF85T10Z123u.
constexpr int kFiscalOdd[] = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                              20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
static_assert(std::size(kFiscalOdd) == 26);

Verdict explain_ItalyFiscalCode(Text text, std::int32_t text_len) {
  unsigned char code[16];
  const int count = collect_chars_in(text, text_len, kAlnumChars, code, 16);
  if (count != 16) return length_fault("16 letters and digits", count);  // -1: more
  int sum = 0;
  for (int k = 0; k < 15; ++k) {
    const unsigned char c = code[k];
    const int value = is_digit(c) ? c - '0' : c - 'A';
    if (k % 2 == 1) {
      sum += value;
    } else if (is_lower(c)) {
      // chosen: the odd table values digits and upper-case letters only
      return format_fault(place_of(text, text_len, kAlnumChars, k),
                          "a digit or an upper-case letter");
    } else {
      sum += kFiscalOdd[value];
    }
  }
  const auto check = static_cast<unsigned char>('A' + sum % 26);
  if (code[15] != check)
    return checksum_fault(place_of(text, text_len, kAlnumChars, 15), "check letter", check);
  return kAccepted;
}

// The same for a text of sixteen characters, or of seventeen with one
// separator, by tables: what a character adds at an odd place and at an even
// one, by byte. A byte the rule does not allow there adds kNotAllowedHere,
// far above any sum of allowed values, so that one test of the sum rejects
// it: a lower-case letter at an odd place or, in a text of sixteen, a
// separator.
constexpr int kNotAllowedHere = 1 << 10;
constexpr std::array<std::int32_t, 256> kFiscalOddByByte = [] {
  std::array<std::int32_t, 256> by_byte{};
  for (int c = 0; c < 256; ++c) {
    const auto b = static_cast<unsigned char>(c);
    by_byte[b] = kNotAllowedHere;
    if (is_digit(b)) by_byte[b] = kFiscalOdd[b - '0'];
    if (is_upper(b)) by_byte[b] = kFiscalOdd[b - 'A'];
  }
  return by_byte;
}();
constexpr std::array<std::int32_t, 256> kFiscalEvenByByte = [] {
  std::array<std::int32_t, 256> by_byte{};
  for (int c = 0; c < 256; ++c) {
    const auto b = static_cast<unsigned char>(c);
    by_byte[b] = kNotAllowedHere;
    if (is_digit(b)) by_byte[b] = b - '0';
    if (is_alpha(b)) by_byte[b] = b - 'A';
  }
  return by_byte;
}();

namespace {

int fiscal_code_ok(const unsigned char* code) {
  int sum = 0;
  for (int i = 0; i < 15; i += 2) sum += kFiscalOddByByte[code[i]];
  for (int i = 1; i < 15; i += 2) sum += kFiscalEvenByByte[code[i]];
  if (sum >= kNotAllowedHere) return 0;
  // The check letter is upper case, so a match is a letter too.
  return code[15] == 'A' + sum % 26 ? 1 : 0;
}

}  // namespace

int validate_ItalyFiscalCode(Text text, std::int32_t text_len) {
  if (text != nullptr && text_len == 16) return fiscal_code_ok(text);
  if (text != nullptr && text_len == 17) {
    // One separator, found in two words and the last byte; the code closes
    // up over it.
    const unsigned others = ~(marked_bytes(alnum_bytes(load_word(text))) |
                              marked_bytes(alnum_bytes(load_word(text + 8))) << 8 |
                              (is_alnum(text[16]) ? 1U << 16 : 0U)) &
                            ((1U << 17) - 1);
    if (others == 0 || (others & (others - 1)) != 0) return 0;
    const int separator = std::countr_zero(others);
    unsigned char collected[16];
    store_word(collected, word_without(text, 0, separator));
    store_word(collected + 8, word_without(text, 8, separator));
    return fiscal_code_ok(collected);
  }
  return explain_ItalyFiscalCode(text, text_len).accepted();
}

// Irish PPS number, code 109.
// Layout: DDDDDDDL, and for a text of exactly nine a 'W' after it; from the
// tenth character on nothing is examined.
// Rule: the digits weighted 8 down to 2, the sum mod 23 the check letter's
// alphabet number ('A' for 1; a remainder of 0 has no letter).
// Accepted: 1234567TW. Rejected: 1234567TA.
constexpr std::array<int, 7> kPpsnWeights = {8, 7, 6, 5, 4, 3, 2};
static_assert(kPpsnWeights.size() == 7);

Verdict explain_IrelandPPSN(Text text, std::int32_t text_len) {
  if (text_len < 8) return length_fault("at least 8 characters", text_len);
  if (text == nullptr) return length_fault("a text", -1);  // chosen: not read
  for (int i = 0; i < 7; ++i)
    if (!is_digit(text[i])) return format_fault(i, "a digit");
  if (text_len == 9 && text[8] != 'W') return format_fault(8, "'W'");
  const int remainder = weighted_char_sum(text, kPpsnWeights) % 23;
  if (remainder == 0) return checksum_fault(7, "check letter", -1);
  const auto letter = static_cast<unsigned char>('A' + remainder - 1);
  if (text[7] != letter) return checksum_fault(7, "check letter", letter);
  return kAccepted;
}

int validate_IrelandPPSN(Text text, std::int32_t text_len) {
  return explain_IrelandPPSN(text, text_len).accepted();
}

// Belgian national number, code 302.
// Layout: thirteen characters of which two are separators (blank, tab, CR,
// LF, FF, ':', '.', '-') anywhere, leaving YYMMDD, a 3-digit serial and a
// 2-digit key: YYMMDD-SSS.KK and the like.
// Rule: the key K is 97 minus the first nine kept characters N mod 97, or,
// for births from 2000, minus the same with a 2 in front; N and K are read
// the way the standard string-to-integer conversion reads them.
// Accepted: 850101 123 87. Rejected: 851301 123 87.
constexpr CharSet kBelgianSeparators{" \t\r\n\f:.-"};

Verdict explain_BelgiumNationalNumber(Text text, std::int32_t text_len) {
  if (text == nullptr) return length_fault("a text", -1);
  if (text_len != 13) return length_fault("13 characters", text_len);
  unsigned char kept[11];
  std::int32_t place[11];
  const int count = collect_placed_chars(text, 13, kBelgianSeparators, kept, place, 11);
  if (count != 11) return length_fault("11 characters besides two separators", count);
  for (int k = 0; k < 6; ++k)
    if (!is_digit(kept[k])) return format_fault(place[k], "a digit");
  if (!date_ok_yymmdd(kept)) return date_fault(place[0], "YYMMDD date");
  const std::int64_t key = leading_integer(kept + 9, 2);
  if (key == 97 - leading_integer(kept, 9) % 97) return kAccepted;
  // Up to 2999999999: read in 64 bits, so the value is exact.
  unsigned char series_2000[10] = {'2'};
  for (int k = 0; k < 9; ++k) series_2000[k + 1] = kept[k];
  if (key == 97 - leading_integer(series_2000, 10) % 97) return kAccepted;
  return checksum_fault(place[9], "key", -1);
}

// The same for eleven digits and two separators, as most are: the separators
// found in two words, the digits closed up over them into kept[0, 8) and
// kept[3, 11), every number a plain decimal reading of them.
constexpr std::array<int, 9> kBelgianWeights = decimal_weights_mod<9>(97);
constexpr std::array<int, 8> kBelgianLaneWeights = lane_weights(kBelgianWeights, 0);

int validate_BelgiumNationalNumber(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 13) return 0;
  const unsigned non_digits = marked_bytes(non_digit_lanes(load_word(text))) |
                              marked_bytes(non_digit_lanes(load_word(text + 5))) << 5;
  const unsigned after_first = non_digits & (non_digits - 1);
  const int first = std::countr_zero(non_digits);
  const int second = std::countr_zero(after_first);
  if (after_first == 0 || (after_first & (after_first - 1)) != 0 ||
      !kBelgianSeparators.contains(text[first]) || !kBelgianSeparators.contains(text[second]))
    return explain_BelgiumNationalNumber(text, text_len).accepted();
  const std::uint64_t low = digit_values(word_without_two(text, 0, first, second));
  const std::uint64_t high = digit_values(word_without_two(text, 3, first, second));
  if (!date_ok_yymmdd_values(low)) return 0;
  const int remainder =
      (lane_weighted_sum<kBelgianLaneWeights>(low) + byte_of(high, 5) * kBelgianWeights[8]) % 97;
  const int key = lane_pair(high, 6);
  if (key == 97 - remainder) return 1;
  constexpr int kSeries2000 = 2'000'000'000 % 97;  // the 2 in front, as a tenth digit
  return key == 97 - (remainder + kSeries2000) % 97 ? 1 : 0;
}

}  // namespace dlpv
