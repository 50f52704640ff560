// Personal codes of Western Europe: the Spanish DNI (eight digits and a letter
// for the remainder mod 23), the French NIR (thirteen digits and a mod-97
// key), the Italian fiscal code and a 14-character code that borrows its
// odd/even check letter, the Irish PPS number (weighted mod 23) and the
// Belgian national number (a YYMMDD date and a mod-97 key, with a second
// reading for those born from 2000).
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

// The value of a digit or a letter of either case: 0..9 and 0..25.
constexpr int alnum_value(unsigned char c) { return is_digit(c) ? c - '0' : to_upper(c) - 'A'; }

}  // namespace

// Spanish DNI: eight digits, a hyphen, and the letter that the number's
// remainder mod 23 selects (upper case only).
constexpr std::string_view kDniLetters = "TRWAGMYFPDXBNJZSQVHLCKE";
static_assert(kDniLetters.size() == 23);

int validate_SpainDNI(Text text) {
  if (text == nullptr) return 0;  // chosen: the dispatch tests only the length
  std::uint32_t number = 0;
  if (!eight_digits_number(text, number)) return 0;
  if (text[8] != '-') return 0;
  return text[9] == kDniLetters[number % 23] ? 1 : 0;
}

// French NIR: thirteen digits N and a two-digit key K at the end, optionally
// set apart by one blank; K + N mod 97 must be 97. Weighted by the powers of
// ten mod 97, the digits sum to N mod 97 without forming it.
constexpr std::array<int, 13> kNirWeights = decimal_weights_mod<13>(97);
static_assert(kNirWeights[0] == 50 && kNirWeights[12] == 1);
// The weights of text[0, 8), and of text[5, 13) for its last five.
constexpr std::array<int, 8> kNirHeadWeights = lane_weights(kNirWeights, 0);
constexpr std::array<int, 8> kNirTailWeights = {
    0, 0, 0, kNirWeights[8], kNirWeights[9], kNirWeights[10], kNirWeights[11], kNirWeights[12]};

int validate_FranceNIR(Text text, std::int32_t text_len) {
  if (text_len < 15) return 0;
  if (text == nullptr) return 0;  // chosen: a null text is not read
  // The only non-digit allowed is one blank right before the key, and never
  // among the thirteen digits of the number.
  const std::int32_t key_blank = text_len - 3;
  if (key_blank >= 13 && text[key_blank] == ' ') {
    if (!all_digits_by_words(text, key_blank) || !all_digits(text + key_blank + 1, 2)) return 0;
  } else if (!all_digits_by_words(text, text_len)) {
    return 0;
  }
  // The sum from the words of the first eight digits and the last eight.
  constexpr std::uint64_t kZeros = 0x3030303030303030ULL;
  const int sum = lane_weighted_sum<kNirHeadWeights>(load_word(text) - kZeros) +
                  lane_weighted_sum<kNirTailWeights>(load_word(text + 5) - kZeros);
  const int key = (text[text_len - 2] - '0') * 10 + (text[text_len - 1] - '0');
  return key + sum % 97 == 97 ? 1 : 0;
}

// Italian fiscal code: the 16 letters and digits of the text, wherever its
// separators stand; the odd positions 1..15 count by a table, the even ones by
// value, and the sum mod 26 names the upper-case check letter.
constexpr int kFiscalOdd[] = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                              20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
static_assert(std::size(kFiscalOdd) == 26);

// What a character adds to the sum at an odd position, by byte: the table
// entry of a digit or an upper-case letter. Any other byte adds
// kNotAllowedHere, far above any sum of allowed values, so that one test of
// the sum rejects it: a lower-case letter (chosen: the odd table values
// upper-case letters only) or, in a text of sixteen, a separator.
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

// At an even position: a digit's value, a letter's code minus that of 'A'
// (a lower-case letter adds 32 to 57).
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

// The check of sixteen characters, every one a letter or a digit except
// where the tables reject it.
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
  if (text == nullptr || text_len <= 0) return 0;
  // Written without separators, as usual: the text itself is the code, and
  // the tables test that its sixteen are letters and digits.
  if (text_len == 16) return fiscal_code_ok(text);
  if (text_len < 16) return 0;  // too short to hold sixteen
  unsigned char collected[16];
  if (text_len == 17) {
    // One separator, as some write it, found in two words and the last byte;
    // the code closes up over it.
    const unsigned others = ~(marked_bytes(alnum_bytes(load_word(text))) |
                              marked_bytes(alnum_bytes(load_word(text + 8))) << 8 |
                              (kAlnumChars.contains(text[16]) ? 1U << 16 : 0U)) &
                            0x1ffffU;
    if (others == 0 || (others & (others - 1)) != 0) return 0;
    const int separator = std::countr_zero(others);
    store_word(collected, word_without(text, 0, separator));
    store_word(collected + 8, word_without(text, 8, separator));
    return fiscal_code_ok(collected);
  }
  if (collect_chars_in(text, text_len, kAlnumChars, collected, 16) != 16) return 0;
  return fiscal_code_ok(collected);
}

// A 14-character code: eight letters, two digits, a letter, two digits and a
// check letter, all at the start of the text with no other letter or digit
// after them. Odd positions count by a table that differs from the fiscal
// code's at 23 and 25, even positions by value; letters of either case.
constexpr int kAlnum14Odd[] = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                               20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 23, 24, 25};
static_assert(std::size(kAlnum14Odd) == 26);
constexpr std::string_view kAlnum14Layout = "AAAAAAAA99A99A";  // A letter, 9 digit
static_assert(kAlnum14Layout.size() == 14);

// What a character adds at each place of the layout, by byte: a letter or a
// digit as its place wants, counted by the odd table or by value; any other
// byte adds kNotAllowedHere, so that one test of the sum checks the layout.
constexpr auto alnum14_table(bool letter, bool odd_place) {
  std::array<std::int32_t, 256> by_byte{};
  for (int c = 0; c < 256; ++c) {
    const auto b = static_cast<unsigned char>(c);
    const bool allowed = letter ? is_alpha(b) : is_digit(b);
    const int value = alnum_value(b);
    by_byte[b] = !allowed ? kNotAllowedHere : odd_place ? kAlnum14Odd[value] : value;
  }
  return by_byte;
}
constexpr auto kAlnum14LetterOdd = alnum14_table(true, true);
constexpr auto kAlnum14LetterEven = alnum14_table(true, false);
constexpr auto kAlnum14DigitOdd = alnum14_table(false, true);
constexpr auto kAlnum14DigitEven = alnum14_table(false, false);
// The table of each of the first thirteen places, after kAlnum14Layout.
constexpr auto kAlnum14Places = [] {
  std::array<const std::array<std::int32_t, 256>*, 13> places{};
  for (std::size_t i = 0; i < places.size(); ++i) {
    const bool odd_place = i % 2 == 0;
    places[i] = kAlnum14Layout[i] == 'A' ? (odd_place ? &kAlnum14LetterOdd : &kAlnum14LetterEven)
                                         : (odd_place ? &kAlnum14DigitOdd : &kAlnum14DigitEven);
  }
  return places;
}();

int validate_Alnum14OddEvenCheck(Text text, std::int32_t text_len) {
  if (text_len <= 0) return 0;
  if (text == nullptr) return 0;  // chosen: a null text is not read
  // Exactly fourteen letters and digits in the whole text, laid out from its
  // first character: the layout makes the first fourteen characters letters
  // and digits, so the count holds when no letter or digit follows them.
  if (text_len < 14) return 0;
  int sum = 0;
  for (std::size_t i = 0; i < kAlnum14Places.size(); ++i) sum += (*kAlnum14Places[i])[text[i]];
  if (sum >= kNotAllowedHere || !is_alpha(text[13])) return 0;
  for (std::int32_t i = 14; i < text_len; ++i)
    if (is_alnum(text[i])) return 0;
  return alnum_value(text[13]) == sum % 26 ? 1 : 0;
}

// Irish PPS number: seven digits weighted 8 down to 2, and the letter whose
// alphabet number is the sum mod 23 (a remainder of 0 has no letter). A ninth
// character, when the text has exactly nine, must be 'W'.
constexpr std::array<int, 8> kPpsnWeights = {8, 7, 6, 5, 4, 3, 2, 0};  // the letter weighs 0
static_assert(kPpsnWeights.size() == 8);
constexpr std::array<int, 8> kPpsnLaneWeights = lane_weights(kPpsnWeights, 0);

int validate_IrelandPPSN(Text text, std::int32_t text_len) {
  if (text_len < 8) return 0;
  if (text == nullptr) return 0;  // chosen: a null text is not read
  const std::uint64_t word = load_word(text);
  constexpr std::uint64_t kDigits = 0x00ffffffffffffffULL;  // text[0, 7)
  if ((non_digit_bytes(word) & kDigits) != 0) return 0;
  if (text_len == 9 && text[8] != 'W') return 0;
  const int remainder =
      lane_weighted_sum<kPpsnLaneWeights>((word - 0x3030303030303030ULL) & kDigits) % 23;
  if (remainder == 0) return 0;
  return text[7] == 'A' + remainder - 1 ? 1 : 0;
}

// Belgian national number: 13 characters of which two are separators, leaving
// a YYMMDD date, a 3-digit serial and a 2-digit key K. K must be 97 minus the
// first nine kept characters mod 97, or, for births from 2000, minus the same
// number with a 2 in front. Both numbers and K are read the way the standard
// string-to-integer conversion reads them.
constexpr CharSet kBelgianSeparators{" \t\r\n\f:.-"};

// The first nine kept digits weighted so that they sum to their number mod 97.
constexpr std::array<int, 9> kBelgianWeights = decimal_weights_mod<9>(97);
constexpr std::array<int, 8> kBelgianLaneWeights = lane_weights(kBelgianWeights, 0);

namespace {

// The rule for text[0, 13) holding eleven digits and two separators at first
// and second: the digits close up into two words, kept[0, 8) and kept[3, 11),
// and every number is a plain decimal reading of them.
int belgian_digits_ok(Text text, int first, int second) {
  constexpr std::uint64_t kZeros = 0x3030303030303030ULL;
  const std::uint64_t low = word_without_two(text, 0, first, second) - kZeros;
  const std::uint64_t high = word_without_two(text, 3, first, second) - kZeros;
  const int month = byte_of(low, 2) * 10 + byte_of(low, 3);
  if (!month_day_fields_ok(month, byte_of(low, 4) * 10 + byte_of(low, 5))) return 0;
  const int remainder =
      (lane_weighted_sum<kBelgianLaneWeights>(low) + byte_of(high, 5) * kBelgianWeights[8]) % 97;
  const int key = byte_of(high, 6) * 10 + byte_of(high, 7);
  if (key == 97 - remainder) return 1;
  constexpr int kSeries2000 = 2'000'000'000 % 97;  // the 2 in front, as a tenth digit
  return key == 97 - (remainder + kSeries2000) % 97 ? 1 : 0;
}

}  // namespace

int validate_BelgiumNationalNumber(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 13) return 0;
  // Most candidates are eleven digits and two separators, found in two words.
  const unsigned non_digits = marked_bytes(non_digit_bytes(load_word(text))) |
                              marked_bytes(non_digit_bytes(load_word(text + 5))) << 5;
  const unsigned after_first = non_digits & (non_digits - 1);
  if (after_first != 0 && (after_first & (after_first - 1)) == 0) {
    const int first = std::countr_zero(non_digits);
    const int second = std::countr_zero(after_first);
    if (kBelgianSeparators.contains(text[first]) && kBelgianSeparators.contains(text[second]))
      return belgian_digits_ok(text, first, second);
  }
  unsigned char kept[11];
  if (collect_chars_except(text, text_len, kBelgianSeparators, kept, 11) != 11) return 0;
  if (!date_ok_yymmdd(kept)) return 0;
  const std::int64_t key = leading_integer(kept + 9, 2);
  const std::int64_t number = leading_integer(kept, 9);
  if (key == 97 - number % 97) return 1;
  // Up to 2999999999: read in 64 bits, so the value is exact.
  unsigned char series_2000[10] = {'2'};
  for (int i = 0; i < 9; ++i) series_2000[i + 1] = kept[i];
  const std::int64_t number_2000 = leading_integer(series_2000, 10);
  return key == 97 - number_2000 % 97 ? 1 : 0;
}

// Until this family has plain readings of its own, a verdict from the
// entry's answer.
Verdict explain_Alnum14OddEvenCheck(Text text, std::int32_t text_len) {
  return interim_verdict(validate_Alnum14OddEvenCheck(text, text_len));
}
Verdict explain_FranceNIR(Text text, std::int32_t text_len) {
  return interim_verdict(validate_FranceNIR(text, text_len));
}
Verdict explain_SpainDNI(Text text) { return interim_verdict(validate_SpainDNI(text)); }
Verdict explain_IrelandPPSN(Text text, std::int32_t text_len) {
  return interim_verdict(validate_IrelandPPSN(text, text_len));
}
Verdict explain_BelgiumNationalNumber(Text text, std::int32_t text_len) {
  return interim_verdict(validate_BelgiumNationalNumber(text, text_len));
}
Verdict explain_ItalyFiscalCode(Text text, std::int32_t text_len) {
  return interim_verdict(validate_ItalyFiscalCode(text, text_len));
}

}  // namespace dlpv
