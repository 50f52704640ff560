// Identity and tax numbers known by their form alone, without a date, that
// stand or fall by one weighted check: alphanumeric codes of 14, 9 and 7
// characters, digit strings of 8 to 14 digits under fixed weights, weights
// that descend from the candidate's length, and a list of leading-digit
// categories. They are kept by form rather than by country because their
// names say only their form; those with a date are in
// numbers_by_form_with_dates.cpp.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "checks/ascii.h"
#include "checks/collect_chars.h"
#include "checks/digits.h"
#include "checks/luhn.h"
#include "checks/weighted.h"
#include "interface/validators.h"

namespace dlpv {

namespace {

// The value of a digit or a letter of either case: 0..9 and 0..25.
constexpr int alnum_value(unsigned char c) { return is_digit(c) ? c - '0' : to_upper(c) - 'A'; }

// The bytes codes 116, 118 and 119 take: digits, and the blanks and hyphens
// they skip. Only these are taken (chosen rather than weighing other bytes as
// digit values).
constexpr CharSet kDigitsBlanksHyphens{"0123456789 -"};

// A check digit at `place` (-1 where the text left it unfilled) that is not
// the expected one.
constexpr Verdict check_digit_fault(std::int32_t place, int expected) {
  return checksum_fault(place, "check digit", '0' + expected);
}

}  // namespace

// Fourteen-character code, code 101.
// Layout: LLLLLLLLDDLDDL at the start of the text, letters of either case;
// after it, no other letter or digit (trailing blanks and punctuation pass).
// Rule: positions 1, 3, ..., 13 count by the odd table (the fiscal code's
// but for 23 and 25), 2, 4, ..., 12 by value (a letter its alphabet index);
// the check letter's index equals the sum mod 26.
// Accepted: abcdefgh85t10i. Rejected: ABCDEFGH85T10Ix.
constexpr int kAlnum14Odd[] = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                               20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 23, 24, 25};
static_assert(std::size(kAlnum14Odd) == 26);
constexpr std::string_view kAlnum14Layout = "LLLLLLLLDDLDDL";  // L letter, D digit
static_assert(kAlnum14Layout.size() == 14);

Verdict explain_Alnum14OddEvenCheck(Text text, std::int32_t text_len) {
  if (text_len < 14) return length_fault("14 letters and digits", text_len < 0 ? 0 : text_len);
  if (text == nullptr) return length_fault("a text", -1);  // chosen: not read
  for (std::size_t i = 0; i < 14; ++i) {
    const bool letter = kAlnum14Layout[i] == 'L';
    if (letter ? !is_alpha(text[i]) : !is_digit(text[i]))
      return format_fault(static_cast<std::int32_t>(i), letter ? "a letter" : "a digit");
  }
  for (std::int32_t i = 14; i < text_len; ++i)
    if (is_alnum(text[i])) return format_fault(i, "no letter or digit after the code");
  int sum = 0;
  for (int i = 0; i < 13; ++i)
    sum += i % 2 == 0 ? kAlnum14Odd[alnum_value(text[i])] : alnum_value(text[i]);
  if (alnum_value(text[13]) != sum % 26) return checksum_fault(13, "check letter", 'A' + sum % 26);
  return kAccepted;
}

// The same by tables of what a character adds at each place of the layout,
// by byte: a letter or a digit as its place wants, counted by the odd table
// or by value; any other byte adds kNotAllowedHere, so that one test of the
// sum checks the layout.
constexpr int kNotAllowedHere = 1 << 10;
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
    places[i] = kAlnum14Layout[i] == 'L' ? (odd_place ? &kAlnum14LetterOdd : &kAlnum14LetterEven)
                                         : (odd_place ? &kAlnum14DigitOdd : &kAlnum14DigitEven);
  }
  return places;
}();

int validate_Alnum14OddEvenCheck(Text text, std::int32_t text_len) {
  if (text_len < 14 || text == nullptr) return 0;
  int sum = 0;
  for (std::size_t i = 0; i < kAlnum14Places.size(); ++i) sum += (*kAlnum14Places[i])[text[i]];
  if (sum >= kNotAllowedHere || !is_alpha(text[13])) return 0;
  for (std::int32_t i = 14; i < text_len; ++i)
    if (is_alnum(text[i])) return 0;
  return alnum_value(text[13]) == sum % 26 ? 1 : 0;
}

// Eleven digits under Luhn, code 116.
// Layout: eleven digits in 11 to 13 characters, blanks and hyphens anywhere
// (DDDD-DDDD-DDD and the like); digits after the eleventh are not counted.
// Rule: the eleventh digit completes the first ten to a Luhn number; digits
// the text lacks count 0.
// Accepted: 1234-5678-903. Rejected: 12345678904.
Verdict explain_Digits11Luhn(Text text, std::int32_t text_len) {
  if (text_len < 11 || text_len > 13) return length_fault("11 to 13 characters", text_len);
  if (text == nullptr) return length_fault("a text", -1);  // chosen: not read
  std::uint8_t d[11] = {};                                 // digits the text lacks count 0
  if (collect_leading_digits(text, text_len, kBlankOrHyphen, d, 11) < 0)
    return format_fault(first_place_outside(text, text_len, kDigitsBlanksHyphens),
                        "a digit, ' ' or '-'");
  const int check = luhn_check_digit(d, 10);
  if (d[10] != check) return check_digit_fault(place_of(text, text_len, kDigitChars, 10), check);
  return kAccepted;
}

// The same a word at a time for eleven digits and for 4-4-3 groups parted
// by blanks or hyphens, the usual forms: the first eight digits in the lanes
// of one word, the last three in another.
constexpr std::string_view kLuhn11Layout = "DDDDDDDDDDD";
constexpr std::string_view kLuhn11Grouped = "DDDD-DDDD-DDD";

int validate_Digits11Luhn(Text text, std::int32_t text_len) {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  if (text_len == 11 && text != nullptr) {
    first = load_word(text);
    last = load_word(text + 3);
    if (!all_digit_lanes(first) || !all_digit_lanes(last))
      return explain_Digits11Luhn(text, text_len).accepted();
    last >>= 40;
  } else if (text_len == 13 && text != nullptr && kBlankOrHyphen.contains(text[4]) &&
             kBlankOrHyphen.contains(text[9])) {
    // text[5, 13) with its blank or hyphen read as '0', as if a digit of 0.
    const std::uint64_t tail =
        zero_lanes(load_word(text + 5), layout_lanes(kLuhn11Grouped, "-", 5));
    first = load_word4(text) | tail << 32;
    if (!all_digit_lanes(first, first_lanes(4)) || !all_digit_lanes(tail))
      return explain_Digits11Luhn(text, text_len).accepted();
    last = tail >> 40;
  } else {
    return explain_Digits11Luhn(text, text_len).accepted();
  }
  first = digit_values(first);
  last = digit_values(last) & first_lanes(3);
  constexpr std::string_view kFirstTen = kLuhn11Layout.substr(0, 10);
  const int sum = lane_sum(
      luhn_lanes(first, luhn_doubled_lanes(kLuhn11Layout, 0)) +
      luhn_lanes(last & layout_lanes(kFirstTen, "D", 8), luhn_doubled_lanes(kLuhn11Layout, 8)));
  return byte_of(last, 2) == luhn_complement(sum) ? 1 : 0;
}

// Eight digits weighted 1, 2, 3, 7, code 118.
// Layout: eight characters, blanks and hyphens skipped (DDD-DDDD shortens the
// number, its missing last digit counting 0).
// Rule: the eighth digit is the complement to 10 of the first seven weighted
// 1, 2, 3, 7, 2, 3, 7.
// Accepted: 12345671. Rejected: 123-4567.
constexpr std::array<int, 7> kWeights1237 = {1, 2, 3, 7, 2, 3, 7};
static_assert(kWeights1237.size() == 7);

Verdict explain_Digits8Weighted1237(Text text, std::int32_t text_len) {
  if (text_len != 8) return length_fault("8 characters", text_len);
  if (text == nullptr) return length_fault("a text", -1);  // chosen: not read
  std::uint8_t d[8] = {};                                  // digits the text lacks count 0
  if (collect_leading_digits(text, text_len, kBlankOrHyphen, d, 8) < 0)
    return format_fault(first_place_outside(text, text_len, kDigitsBlanksHyphens),
                        "a digit, ' ' or '-'");
  const int check = (10 - weighted_sum(d, kWeights1237) % 10) % 10;
  if (d[7] != check) return check_digit_fault(place_of(text, text_len, kDigitChars, 7), check);
  return kAccepted;
}

// The same for eight digits, the usual case, as one word; the check digit of
// each sum by one load.
constexpr auto kCheck1237 = check_digit_table<max_digit_sum(kWeights1237) + 1>(
    [](int sum) { return (10 - sum % 10) % 10; });

int validate_Digits8Weighted1237(Text text, std::int32_t text_len) {
  if (text_len != 8 || text == nullptr || !all_digit_lanes(load_word(text)))
    return explain_Digits8Weighted1237(text, text_len).accepted();
  const std::uint64_t values = digit_values(load_word(text));
  const int sum = lane_weighted_sum<lane_weights(kWeights1237, 0)>(values);
  return byte_of(values, 7) == kCheck1237[static_cast<std::size_t>(sum)] ? 1 : 0;
}

// Eight digits weighted 7 to 1, code 119.
// Layout: up to ten characters, blanks and hyphens skipped (DDDDDDDD,
// DDDD-DDDD); a ninth and tenth digit are taken but not used.
// Rule: the eighth digit is the first seven weighted 7, 6, ..., 1, mod 10;
// digits the text lacks count 0, so the empty text passes.
// Accepted: 1234-5674. Rejected: 1234567.
constexpr std::array<int, 7> kWeights7To1 = {7, 6, 5, 4, 3, 2, 1};
static_assert(kWeights7To1.size() == 7);

Verdict explain_Digits8Weighted7To1(Text text, std::int32_t text_len) {
  if (text_len > 10) return length_fault("at most 10 characters", text_len);
  if (text == nullptr) return length_fault("a text", -1);  // chosen: not read
  std::uint8_t d[8] = {};                                  // digits the text lacks count 0
  if (collect_leading_digits(text, text_len, kBlankOrHyphen, d, 8) < 0)
    return format_fault(first_place_outside(text, text_len, kDigitsBlanksHyphens),
                        "a digit, ' ' or '-'");
  const int check = weighted_sum(d, kWeights7To1) % 10;
  if (d[7] != check) return check_digit_fault(place_of(text, text_len, kDigitChars, 7), check);
  return kAccepted;
}

// The same for eight digits and for 4-4 groups parted by a blank or hyphen,
// the usual forms, as one word; the check digit of each sum by one load.
constexpr auto kCheck7To1 =
    check_digit_table<max_digit_sum(kWeights7To1) + 1>([](int sum) { return sum % 10; });

int validate_Digits8Weighted7To1(Text text, std::int32_t text_len) {
  std::uint64_t word = 0;
  if (text_len == 8 && text != nullptr) {
    word = load_word(text);
  } else if (text_len == 9 && text != nullptr && kBlankOrHyphen.contains(text[4])) {
    word = load_word4(text) | load_word4(text + 5) << 32;
  } else {
    return explain_Digits8Weighted7To1(text, text_len).accepted();
  }
  if (!all_digit_lanes(word)) return explain_Digits8Weighted7To1(text, text_len).accepted();
  const std::uint64_t values = digit_values(word);
  const int sum = lane_weighted_sum<lane_weights(kWeights7To1, 0)>(values);
  return byte_of(values, 7) == kCheck7To1[static_cast<std::size_t>(sum)] ? 1 : 0;
}

// Fourteen digits with a check in one of two places, code 124.
// Layout: fourteen digits anywhere in the text, every other byte passed over
// (DDDD-DDDD-DDDD-DD and the like).
// Rule: the twelfth digit is (11 - S mod 11) mod 10 of the others weighted
// 7, 5, 3, 1, ... 1, 9, or else the third is, of the others weighted 9, 7,
// 3, 1, 9, 7, ...
// Accepted: 12245678901223. Rejected: 12345678901124.
// A zero weight marks the check digit's own place.
constexpr std::array<int, 14> kDualCheckAtTwelve = {7, 5, 3, 1, 7, 5, 3, 1, 7, 5, 3, 0, 1, 9};
constexpr std::array<int, 14> kDualCheckAtThree = {9, 7, 0, 3, 1, 9, 7, 3, 1, 9, 7, 3, 1, 9};
static_assert(kDualCheckAtTwelve.size() == 14 && kDualCheckAtThree.size() == 14);

Verdict explain_Digits14DualMod11(Text text, std::int32_t text_len) {
  if (text == nullptr) return length_fault("a text", -1);
  std::uint8_t d[14];
  // chosen: fewer than 14 digits leave places with no digit to weigh, rejected
  const int count = collect_digits_any_separator(text, text_len, d, 14);
  if (count != 14) return length_fault("14 digits", count);  // -1: more
  const int at_twelve = mod11_complement_mod10(weighted_sum(d, kDualCheckAtTwelve) % 11);
  if (d[11] == at_twelve) return kAccepted;
  if (d[2] == mod11_complement_mod10(weighted_sum(d, kDualCheckAtThree) % 11)) return kAccepted;
  return check_digit_fault(place_of(text, text_len, kDigitChars, 11), at_twelve);
}

// The same a word at a time for fourteen digits and for 4-4-4-2 groups
// parted by single bytes, the usual forms: digits 0 to 7 in the lanes of one
// word, 8 to 13 in another; the check digit of each sum by one load.
constexpr int kDualMaxSum =
    std::max(max_digit_sum(kDualCheckAtTwelve), max_digit_sum(kDualCheckAtThree));
constexpr auto kDualCheckDigit =
    check_digit_table<kDualMaxSum + 1>([](int sum) { return mod11_complement_mod10(sum % 11); });
int validate_Digits14DualMod11(Text text, std::int32_t text_len) {
  std::uint64_t first = 0;
  std::uint64_t second = 0;
  if (text_len == 14 && text != nullptr) {
    first = load_word(text);
    second = load_word(text + 6) >> 16;
  } else if (text_len == 17 && text != nullptr && !is_digit(text[4]) && !is_digit(text[9]) &&
             !is_digit(text[14])) {
    first = load_word4(text) | load_word4(text + 5) << 32;
    // text[15, 17) in lanes 4 and 5, after text[10, 14).
    second = load_word4(text + 10) | (load_word4(text + 13) >> 16) << 32;
  } else {
    return explain_Digits14DualMod11(text, text_len).accepted();
  }
  if (!all_digit_lanes(first) || !all_digit_lanes(second, first_lanes(6)))
    return explain_Digits14DualMod11(text, text_len).accepted();
  first = digit_values(first);
  second = digit_values(second) & first_lanes(6);
  const auto at_twelve =
      static_cast<std::size_t>(two_word_weighted_sum<kDualCheckAtTwelve>(first, second));
  if (byte_of(second, 3) == kDualCheckDigit[at_twelve]) return 1;
  const auto at_three =
      static_cast<std::size_t>(two_word_weighted_sum<kDualCheckAtThree>(first, second));
  return byte_of(first, 2) == kDualCheckDigit[at_three] ? 1 : 0;
}

// Seven characters weighted by powers of two, code 125.
// Layout: seven characters, the first two possibly letters (AB12343,
// XY12341, 1234563).
// Rule: the first two are upper-cased in the caller's text before anything
// else. A digit counts its value plus 1; after the prefix AA, AB or AD a
// letter counts 1, else its byte value, and a letter first weighs the first
// two places 1; every other place weighs 2^(7 - i). The check digit is
// 9 - (sum of (weight * value) mod 11) mod 10.
// Accepted: ab12343 (left as AB12343). Rejected: ab12344.
constexpr std::array<int, 6> kPowersOfTwo = {64, 32, 16, 8, 4, 2};
static_assert(kPowersOfTwo.size() == 6);

Verdict explain_Code7PowersOfTwo(MutableText text, std::int32_t text_len) {
  if (text_len != 7) return length_fault("7 characters", text_len);
  if (text == nullptr) return length_fault("a text", -1);  // chosen: not read
  text[0] = to_upper(text[0]);
  text[1] = to_upper(text[1]);
  const bool prefix_form = text[0] == 'A' && (text[1] == 'A' || text[1] == 'B' || text[1] == 'D');
  const bool letter_first = !prefix_form && is_upper(text[0]);
  int sum = 0;
  for (std::size_t i = 0; i < 6; ++i) {
    const unsigned char c = text[i];
    const int value = is_digit(c) ? c - '0' + 1 : !is_upper(c) ? 0 : prefix_form ? 1 : c;
    const int weight = letter_first && i < 2 ? 1 : kPowersOfTwo[i];
    sum += weight * value % 11;
  }
  const int check = 9 - sum % 10;
  if (text[6] != '0' + check) return check_digit_fault(6, check);
  return kAccepted;
}

// The same by tables of every term, for the three ways the code weighs its
// first six characters: letters by their byte values, the same with weight 1
// for the first two places (a letter first), and the prefix form AA, AB or AD
// where every letter counts 1.
enum Code7Form : std::uint8_t { kLettersByValue, kLetterFirst, kPrefixForm };

// The term (weight * value) mod 11 of character c at place i in a form.
constexpr int code7_term(Code7Form form, std::size_t i, unsigned char c) {
  int value = 0;
  if (is_digit(c)) {
    value = c - '0' + 1;
  } else if (is_upper(c)) {
    value = form == kPrefixForm ? 1 : c;
  }
  const int weight = form == kLetterFirst && i < 2 ? 1 : kPowersOfTwo[i];
  return weight * value % 11;
}

// Every term by form, place and byte, so that a character costs one load.
constexpr auto kCode7Terms = [] {
  std::array<std::array<std::array<std::uint8_t, 256>, 6>, 3> terms{};
  for (std::size_t form = 0; form < terms.size(); ++form)
    for (std::size_t i = 0; i < 6; ++i)
      for (std::size_t c = 0; c < 256; ++c)
        terms[form][i][c] = static_cast<std::uint8_t>(
            code7_term(static_cast<Code7Form>(form), i, static_cast<unsigned char>(c)));
  return terms;
}();
static_assert(kCode7Terms.size() == 3);

// The check digit 9 - (sum mod 10) of every sum of six terms of at most 10.
constexpr auto kCode7Check = check_digit_table<6 * 10 + 1>([](int sum) { return 9 - sum % 10; });

int validate_Code7PowersOfTwo(MutableText text, std::int32_t text_len) {
  if (text_len != 7 || text == nullptr) return 0;
  text[0] = to_upper(text[0]);
  text[1] = to_upper(text[1]);
  const bool prefix_form = text[0] == 'A' && (text[1] == 'A' || text[1] == 'B' || text[1] == 'D');
  const Code7Form form = prefix_form         ? kPrefixForm
                         : is_upper(text[0]) ? kLetterFirst
                                             : kLettersByValue;
  const auto& terms = kCode7Terms[form];
  int sum = 0;
  for (std::size_t i = 0; i < 6; ++i) sum += terms[i][text[i]];
  return is_digit(text[6]) && text[6] - '0' == kCode7Check[static_cast<std::size_t>(sum)] ? 1 : 0;
}

// Eleven digits mod 11, code 126.
// Layout: DDDDDDDDDDC, eleven digits, the first ten not all 0.
// Rule: the check digit is (S mod 11) mod 10 of the first ten weighted 4, 3,
// 2, 8, 7, 6, 5, 4, 3, 2, so a remainder of 10 gives 0.
// Accepted: 10000000030. Rejected: 00000000000.
constexpr std::array<int, 10> kWeights11Mod11 = {4, 3, 2, 8, 7, 6, 5, 4, 3, 2};
static_assert(kWeights11Mod11.size() == 10);

Verdict explain_Digits11Mod11(Text text, std::int32_t text_len) {
  if (text_len != 11) return length_fault("11 characters", text_len);
  if (text == nullptr) return length_fault("a text", -1);  // chosen: not read
  for (int i = 0; i < 11; ++i)
    if (!is_digit(text[i])) return format_fault(i, "a digit");
  if (std::all_of(text, text + 10, [](unsigned char c) { return c == '0'; }))
    return format_fault(-1, "ten first digits not all 0");
  const int check = weighted_char_sum(text, kWeights11Mod11) % 11 % 10;
  if (text[10] != '0' + check) return check_digit_fault(10, check);
  return kAccepted;
}

// The same a word at a time: the digits in the words text[0, 8) and
// text[3, 11), the check digit of each sum by one load.
constexpr auto kCheck11Mod11 =
    check_digit_table<max_digit_sum(kWeights11Mod11) + 1>([](int sum) { return sum % 11 % 10; });

int validate_Digits11Mod11(Text text, std::int32_t text_len) {
  if (text_len != 11 || text == nullptr) return 0;
  DigitWords<kAllDigits<11>> d;
  if (!d.load(text)) return 0;
  if (d.head == 0 && d.pair(8) == 0) return 0;
  const int sum = weighted_sum_of<kWeights11Mod11>(d);
  return d.value(10) == kCheck11Mod11[static_cast<std::size_t>(sum)] ? 1 : 0;
}

// Eight or nine letters and digits mod 11, code 319.
// Layout: XXXXXXXXC or XXXXXXXC, digits and upper-case letters, an
// 8-character code read with a '0' in front.
// Rule: the first eight weighted 9 down to 2, a letter counting its place in
// the alphabet mod 11 from 1 ('A' to 'K' 1 to 11, 'L' 1 again), plus the
// check character ('A' 10, any other byte its code less '0', without a digit
// test) are a multiple of 11.
// Accepted: A100004A. Rejected: A1234564.
constexpr std::array<std::uint8_t, 26> kAlnumLetterValue = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,  // A..K
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,  // L..V
    1, 2, 3, 4,                         // W..Z
};
static_assert(kAlnumLetterValue.size() == 26);
constexpr std::array kAlnum9Weights{9, 8, 7, 6, 5, 4, 3, 2};
static_assert(kAlnum9Weights.size() == 8);

Verdict explain_Alnum9Mod11(Text text, std::int32_t text_len) {
  if (text == nullptr) return length_fault("a text", -1);
  if (text_len != 8 && text_len != 9) return length_fault("8 or 9 characters", text_len);
  // An 8-character code meets the weights from the second on.
  const std::int32_t first_weight = 9 - text_len;
  int sum = 0;
  for (std::int32_t i = 0; i + 1 < text_len; ++i) {
    const unsigned char c = text[i];
    // chosen: a byte that is neither a digit nor a capital has no value, rejected
    if (!is_digit(c) && !is_upper(c)) return format_fault(i, "a digit or an upper-case letter");
    const int value = is_digit(c) ? c - '0' : kAlnumLetterValue[c - 'A'];
    sum += value * kAlnum9Weights[static_cast<std::size_t>(first_weight + i)];
  }
  const unsigned char check = text[text_len - 1];
  if ((sum + (check == 'A' ? 10 : char_value(check))) % 11 != 0) {
    const int needed = (11 - sum % 11) % 11;
    return checksum_fault(text_len - 1, "check character", needed == 10 ? 'A' : '0' + needed);
  }
  return kAccepted;
}

// The same by one table of the value of each byte that has one, else
// kNoValue: a single lookup both tests and values a character.
constexpr std::uint8_t kNoValue = 0x80;
constexpr std::array<std::uint8_t, 256> kAlnum9Value = [] {
  std::array<std::uint8_t, 256> values{};
  values.fill(kNoValue);
  for (unsigned char c = '0'; c <= '9'; ++c) values[c] = static_cast<std::uint8_t>(c - '0');
  for (unsigned char c = 'A'; c <= 'Z'; ++c) values[c] = kAlnumLetterValue[c - 'A'];
  return values;
}();
static_assert(kAlnum9Value.size() == 256);

namespace {

template <int kLength>
int alnum9_check(Text text) {
  // An 8-character code meets the weights from the second on.
  constexpr int kFirst = 9 - kLength;
  int s = 0;
  unsigned seen = 0;
  for (int i = 0; i + 1 < kLength; ++i) {
    const unsigned value = kAlnum9Value[text[i]];
    seen |= value;
    s += static_cast<int>(value) * kAlnum9Weights[static_cast<std::size_t>(kFirst + i)];
  }
  // A byte that is neither a digit nor a capital has no value: reject.
  if ((seen & kNoValue) != 0) return 0;
  const unsigned char check = text[kLength - 1];
  const int check_value = check == 'A' ? 10 : char_value(check);  // without a digit test
  return (s + check_value) % 11 == 0;
}

}  // namespace

int validate_Alnum9Mod11(Text text, std::int32_t text_len) {
  if (text == nullptr || (text_len != 8 && text_len != 9)) return 0;
  return text_len == 9 ? alnum9_check<9>(text) : alnum9_check<8>(text);
}

namespace {

// Codes 338 and 339: exactly N + 1 digits anywhere in the text, the last the
// complement to 10 of the units of the first N weighted.
template <std::size_t N>
Verdict units_mod10_verdict(Text text, std::int32_t text_len, const std::array<int, N>& weights,
                            const char* digit_count) {
  if (text == nullptr) return length_fault("a text", -1);
  std::uint8_t d[N + 1];
  // chosen: the rule is defined for exactly N + 1 digits, fewer or more reject
  const int count = collect_digits_any_separator(text, text_len, d, N + 1);
  if (count != static_cast<int>(N) + 1) return length_fault(digit_count, count);  // -1: more
  int sum = 0;
  for (std::size_t i = 0; i < N; ++i) sum += d[i] * weights[i] % 10;
  const int check = (10 - sum % 10) % 10;
  if (d[N] != check)
    return check_digit_fault(place_of(text, text_len, kDigitChars, static_cast<int>(N)), check);
  return kAccepted;
}

// The same a word at a time where the text is its digits alone, as most
// are: the units of the products sum to the products' sum modulo 10, so the
// sum is taken whole. Any other text goes to the plain reading.
template <auto kWeights>
int units_mod10_by_words(Text text, std::int32_t text_len) {
  constexpr int kDigits = static_cast<int>(kWeights.size()) + 1;
  if (text == nullptr || text_len != kDigits)
    return units_mod10_verdict(text, text_len, kWeights, "").accepted();
  DigitWords<kAllDigits<kDigits>> d;
  if (!d.load(text)) return units_mod10_verdict(text, text_len, kWeights, "").accepted();
  const int sum = weighted_sum_of<kWeights>(d);
  return d.value(kDigits - 1) == (10 - sum % 10) % 10;
}

}  // namespace

// Ten digits, units mod 10, code 338.
// Layout: ten digits anywhere in the text, every other byte passed over
// (DDD-DDD-DDD-D and the like).
// Rule: the units of the first nine times 4, 3, 2, 7, 6, 5, 4, 3, 2 plus the
// check digit make a multiple of 10.
// Accepted: 123-456-789-6. Rejected: 1234567897.
constexpr std::array kDigits10UnitsWeights{4, 3, 2, 7, 6, 5, 4, 3, 2};
static_assert(kDigits10UnitsWeights.size() == 9);

Verdict explain_Digits10UnitsMod10(Text text, std::int32_t text_len) {
  return units_mod10_verdict(text, text_len, kDigits10UnitsWeights, "10 digits");
}

int validate_Digits10UnitsMod10(Text text, std::int32_t text_len) {
  return units_mod10_by_words<kDigits10UnitsWeights>(text, text_len);
}

// Eleven digits, units mod 10, code 339.
// Layout: eleven digits anywhere in the text, every other byte passed over.
// Rule: the units of the first ten times 5, 4, 3, 2, 7, 6, 5, 4, 3, 2 plus
// the check digit make a multiple of 10.
// Accepted: 1234567890-5. Rejected: 12345678906.
constexpr std::array kDigits11UnitsWeights{5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
static_assert(kDigits11UnitsWeights.size() == 10);

Verdict explain_Digits11UnitsMod10(Text text, std::int32_t text_len) {
  return units_mod10_verdict(text, text_len, kDigits11UnitsWeights, "11 digits");
}

int validate_Digits11UnitsMod10(Text text, std::int32_t text_len) {
  return units_mod10_by_words<kDigits11UnitsWeights>(text, text_len);
}

// Twelve characters mod 11, code 341.
// Layout: twelve characters, DDDDDDDDDDCX; a non-digit counts 0 and the
// twelfth is not examined.
// Rule: the first ten weighted 5, 4, 3, 2, 7, 6, 5, 4, 3, 2 give r = S mod
// 11, and the eleventh is (11 - r) mod 10.
// Accepted: 201234567865. Rejected: 2012345678-6.
constexpr std::array kDigits12Weights{5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
static_assert(kDigits12Weights.size() == 10);

Verdict explain_Digits12Mod11(Text text, std::int32_t text_len) {
  if (text == nullptr) return length_fault("a text", -1);
  if (text_len != 12) return length_fault("12 characters", text_len);
  std::uint8_t values[11];
  for (int i = 0; i < 11; ++i) values[i] = static_cast<std::uint8_t>(digit_or_zero(text[i]));
  const int check = mod11_complement_mod10(weighted_sum(values, kDigits12Weights) % 11);
  if (values[10] != check) return check_digit_fault(10, check);
  return kAccepted;
}

int validate_Digits12Mod11(Text text, std::int32_t text_len) {
  return explain_Digits12Mod11(text, text_len).accepted();
}

namespace {

// The remainder of signed division by 11 of S = sum over i < n - 1 of
// value(text[i]) * (n - i). At the largest lengths S needs about 70 bits, so it
// is kept as high * 2^32 + low with 0 <= low < 2^32, which holds its sign and
// remainder exactly; terms are summed in plain 64 bits a chunk at a time.
int descending_weights_remainder(Text text, std::int32_t n) {
  // A chunk sums fewer than 2^23 terms, each below 207 * 2^31 < 2^39 in size.
  constexpr std::int32_t kChunk = std::int32_t{1} << 22;
  constexpr std::int64_t kLowMask = (std::int64_t{1} << 32) - 1;
  constexpr int kTwoTo32Mod11 = static_cast<int>((std::int64_t{1} << 32) % 11);
  std::int64_t high = 0;
  std::int64_t low = 0;
  for (std::int32_t start = 0; start < n - 1;) {
    const std::int32_t end = n - 1 - start > kChunk ? start + kChunk : n - 1;
    std::int64_t chunk = 0;
    for (std::int32_t i = start; i < end; ++i) chunk += std::int64_t{char_value(text[i])} * (n - i);
    low += chunk;
    high += low >> 32;
    low &= kLowMask;
    start = end;
  }
  const int floor_remainder =
      mod_floor(static_cast<int>(high % 11) * kTwoTo32Mod11 + static_cast<int>(low % 11), 11);
  // S is negative exactly when high is; its truncated remainder then has S's sign.
  return high < 0 && floor_remainder != 0 ? floor_remainder - 11 : floor_remainder;
}

}  // namespace

// Weights descending from the length, code 369.
// Layout: any number of characters, the last a check digit.
// Rule: the first character weighs the length n, the last but one 2, each
// counting its code less '0' without a digit test; the remainder of the
// signed sum divided by 11 equals the value of the last character (so ':'
// stands for 10, and a remainder of 10 matches no digit).
// Accepted: 12345672. Rejected: 12345606.
Verdict explain_DescendingWeightsMod11(Text text, std::int32_t text_len) {
  // chosen: a text with no last character is rejected
  if (text == nullptr || text_len <= 0) return length_fault("at least 1 character", 0);
  const int remainder = descending_weights_remainder(text, text_len);
  if (remainder != char_value(text[text_len - 1]))
    return checksum_fault(text_len - 1, "check digit",
                          remainder >= 0 && remainder < 10 ? '0' + remainder : -1);
  return kAccepted;
}

// The same a word at a time for eight to seventeen characters, the weighted
// ones in one word or two: with B the sum of text[i] and C of i * text[i]
// over those, S is n * B - C less '0' times the sum of the weights 2 to n.
constexpr std::array kOnes{1, 1, 1, 1, 1, 1, 1, 1};
static_assert(kOnes.size() == 8);
constexpr std::array kPlaces{0, 1, 2, 3, 4, 5, 6, 7};
static_assert(kPlaces.size() == 8);

int validate_DescendingWeightsMod11(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len < 8 || text_len > 17)
    return explain_DescendingWeightsMod11(text, text_len).accepted();
  const int n = text_len;
  const std::uint64_t head = load_word(text) & first_lanes(n - 1);
  int bytes = lane_weighted_sum<kOnes>(head);
  int places = lane_weighted_sum<kPlaces>(head);
  if (n > 9) {
    // The characters from 8 on, in the top lanes of the word that ends at n - 2.
    const int offset = n - 9;
    const std::uint64_t tail = load_word(text + offset) & ~first_lanes(8 - offset);
    const int tail_bytes = lane_weighted_sum<kOnes>(tail);
    bytes += tail_bytes;
    places += offset * tail_bytes + lane_weighted_sum<kPlaces>(tail);
  }
  const int s = n * bytes - places - '0' * (n * (n + 1) / 2 - 1);
  return s % 11 == char_value(text[n - 1]);
}

// Leading-digit categories, code 370.
// Layout: any text (the dispatch rejects a null one); only the first one or
// two characters are read.
// Rule: the first character counts its code less '0' (without a digit test)
// and is 1, 2, 3, 5 or 6, or else with the second it makes 45, 70, 71, 72,
// 90, 91, 98 or 99.
// Accepted: 1. Rejected: 4 (a second character is needed).
constexpr std::array kLeadingDigitCategories{1, 2, 3, 5, 6};
static_assert(kLeadingDigitCategories.size() == 5);
constexpr std::array kLeadingTwoDigitCategories{45, 70, 71, 72, 90, 91, 98, 99};
static_assert(kLeadingTwoDigitCategories.size() == 8);

Verdict explain_LeadingDigitCategory(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len < 1) return length_fault("at least 1 character", 0);
  const int d = char_value(text[0]);
  for (int category : kLeadingDigitCategories)
    if (d == category) return kAccepted;
  // chosen: a second character is needed and there is none, rejected
  if (text_len < 2) return component_fault(0, "category");
  const int v = 10 * d + char_value(text[1]);
  for (int category : kLeadingTwoDigitCategories)
    if (v == category) return kAccepted;
  return component_fault(0, "category");
}

int validate_LeadingDigitCategory(Text text, std::int32_t text_len) {
  return explain_LeadingDigitCategory(text, text_len).accepted();
}

}  // namespace dlpv
