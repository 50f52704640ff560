// Identity and tax numbers of the United States, Mexico and Brazil: the US
// provider identifier (Luhn behind a fixed prefix) and Medicare claim number
// (a social security number and a beneficiary code), the Mexican taxpayer and
// population registry codes (a date and a weighted check character), and the
// Brazilian individual and company taxpayer numbers (two modulo-11 digits).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "checks/ascii.h"
#include "checks/collect_chars.h"
#include "checks/digits.h"
#include "checks/luhn.h"
#include "checks/weighted.h"
#include "dates/dates.h"
#include "interface/platform.h"
#include "interface/validators.h"

namespace dlpv {

namespace {

// The first place where text differs from a layout of digits ('D') and
// literal separators, or -1 where it follows the layout throughout.
std::int32_t layout_mismatch(Text text, std::string_view layout) {
  for (std::size_t i = 0; i < layout.size(); ++i)
    if (layout[i] == 'D' ? !is_digit(text[i]) : text[i] != layout[i])
      return static_cast<std::int32_t>(i);
  return -1;
}

// What a place of such a layout asks for, as a format fault's detail reads.
constexpr const char* layout_expectation(char c) {
  return c == 'D' ? "a digit" : c == '.' ? "'.'" : c == '/' ? "'/'" : "'-'";
}

}  // namespace

// US National Provider Identifier, NPI (103).
// Layout: ten digits; any other byte is passed over, and the count is not
// tested beyond at most ten.
// Rule: the digits behind the prefix 80840 pass Luhn.
// Accepted: 123-456-7893. Rejected: 1234567890 (check digit).
constexpr std::array<std::uint8_t, 5> kNpiPrefix = {8, 0, 8, 4, 0};
static_assert(kNpiPrefix.size() == 5);

Verdict explain_USNPI(Text text, std::int32_t text_len) {
  if (text == nullptr) return length_fault("1 to 10 digits", -1);
  std::uint8_t digits[kNpiPrefix.size() + 10];
  std::copy(kNpiPrefix.begin(), kNpiPrefix.end(), digits);
  const int count = collect_digits_any_separator(text, text_len, digits + kNpiPrefix.size(), 10);
  if (count < 0) return length_fault("1 to 10 digits", count_of(text, text_len, kDigitChars));
  const int n = static_cast<int>(kNpiPrefix.size()) + count;
  if (luhn_sum(digits, n) % 10 != 0) {
    if (count == 0) return length_fault("1 to 10 digits", 0);
    return checksum_fault(last_place_of(text, text_len, kDigitChars), "check digit",
                          '0' + luhn_check_digit(digits, n - 1));
  }
  return kAccepted;
}

// The prefix's Luhn contribution before ten digits, the common count, and
// the ten digits' layout, whose doubled places Luhn takes from it.
constexpr int kNpiPrefixSumBeforeTen = [] {
  int sum = 0;
  bool doubled = false;
  for (std::size_t i = kNpiPrefix.size(); i-- > 0; doubled = !doubled)
    sum += doubled ? kLuhnDouble[kNpiPrefix[i]] : kNpiPrefix[i];
  return sum;
}();
static_assert(kNpiPrefixSumBeforeTen == 24);
constexpr std::string_view kNpiLayout = "DDDDDDDDDD";
constexpr std::uint64_t kNpiDoubledInHead = luhn_doubled_lanes(kNpiLayout, 0);
constexpr std::uint64_t kNpiDoubledInTail = luhn_doubled_lanes(kNpiLayout, 2);

int validate_USNPI(Text text, std::int32_t text_len) {
  if (text == nullptr) return 0;
  // Most candidates are ten digits alone: two overlapping words, text[0, 8)
  // and text[2, 10), the second adding its top two lanes.
  if (text_len != 10) return explain_USNPI(text, text_len).accepted() ? 1 : 0;
  DigitWords<kNpiLayout> d;
  if (!d.load(text)) return explain_USNPI(text, text_len).accepted() ? 1 : 0;
  const std::uint64_t contributions = luhn_lanes(d.head, kNpiDoubledInHead) +
                                      luhn_lanes(d.tail & ~first_lanes(6), kNpiDoubledInTail);
  return (lane_sum(contributions) + kNpiPrefixSumBeforeTen) % 10 == 0 ? 1 : 0;
}

// US Medicare health insurance claim number, HICN (104).
// Layout: NNN-NN-NNNN-X or NNN-NN-NNNN-XY, or the same without the hyphens
// in ten or eleven characters.
// Rule: nine digits in the layout of a social security number, then a
// beneficiary letter X, alone or followed by a second character Y from the
// letter's own list; characters after Y are not examined.
// Accepted: 123-45-6789-C7. Rejected: 123-45-6789-A1 (A stands alone).
namespace {

// A beneficiary code letter: whether it may stand alone, and the characters
// that may follow it.
struct BeneficiaryCode {
  unsigned char letter;
  bool alone;
  CharSet second;
};

constexpr CharSet upper_letters_and(std::string_view extra) {
  CharSet set{extra};
  for (unsigned char c = 'A'; c <= 'Z'; ++c) set.add(c);
  return set;
}

}  // namespace

constexpr std::array<BeneficiaryCode, 12> kBeneficiaryCodes = {{
    {'A', true, CharSet{}},
    {'B', true, CharSet{"123456789ADGHJKLNPQRTWY"}},
    {'C', false, upper_letters_and("123456789")},
    {'D', true, CharSet{"123456789ACDGHJKLMNPQRSTVWXYZ"}},
    {'E', true, CharSet{"123456789ABCDFGHJKM"}},
    {'F', false, CharSet{"12345678"}},
    {'H', false, CharSet{"ABC"}},
    {'J', false, CharSet{"1234"}},
    {'K', false, CharSet{"123456789ABCDEFGHJLM"}},
    {'M', true, CharSet{"1"}},
    {'T', true, CharSet{"23456789ABCDEFGHJKLMNPQRSTUVWXYZ"}},
    {'W', true, CharSet{"123456789BCFGJRT"}},
}};
static_assert(kBeneficiaryCodes.size() == 12);
// For each byte, 1 + the index of the beneficiary code it is the letter of,
// or 0.
constexpr std::array<std::uint8_t, 256> kBeneficiaryCodeOf = [] {
  std::array<std::uint8_t, 256> of{};
  for (std::size_t i = 0; i < kBeneficiaryCodes.size(); ++i)
    of[kBeneficiaryCodes[i].letter] = static_cast<std::uint8_t>(i + 1);
  return of;
}();
static_assert(kBeneficiaryCodeOf.size() == 256);
constexpr std::string_view kHicnLayout = "DDD-DD-DDDD-";

Verdict explain_USMedicareHICN(Text text, std::int32_t text_len) {
  // Chosen: longer candidates are rejected rather than judged on a prefix.
  if (text == nullptr || text_len < 10 || text_len > 16)
    return length_fault("10 to 16 characters", text_len);
  // The separated form: ten or eleven characters gain their hyphens.
  const bool bare = text_len <= 11;
  unsigned char form[16];
  const std::int32_t form_len = bare ? text_len + 3 : text_len;
  for (std::int32_t i = 0, from = 0; i < form_len; ++i)
    form[i] = bare && (i == 3 || i == 6 || i == 11) ? '-' : text[from++];
  // The place in the text of place i of the form.
  const auto place = [bare](std::int32_t i) { return bare ? i - (i > 3) - (i > 6) - (i > 11) : i; };
  if (const std::int32_t at = layout_mismatch(form, kHicnLayout); at >= 0)
    return format_fault(place(at), layout_expectation(kHicnLayout[static_cast<std::size_t>(at)]));
  if (form_len < 13) return length_fault("a beneficiary letter after the number", form_len);
  const int index = kBeneficiaryCodeOf[form[12]];
  if (index == 0) return component_fault(place(12), "beneficiary letter");
  const BeneficiaryCode& code = kBeneficiaryCodes[static_cast<std::size_t>(index - 1)];
  if (form_len == 13)
    return code.alone ? kAccepted : format_fault(-1, "a second character after this letter");
  if (!code.second.contains(form[13]))
    return component_fault(place(13), "second beneficiary character");
  return kAccepted;
}

int validate_USMedicareHICN(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len < 10 || text_len > 16) return 0;
  // The beneficiary code: its letter, and the characters after it.
  Text code = nullptr;
  std::int32_t code_len = 0;
  if (text_len <= 11) {
    // Written without hyphens: nine digits, in the words text[0, 8) and
    // text[1, 9), then the code.
    if (!all_digit_lanes(load_word(text)) || !all_digit_lanes(load_word(text + 1))) return 0;
    code = text + 9;
    code_len = text_len - 9;
  } else {
    // The separated form, its digits in the words text[0, 8) and text[3, 11).
    if (text[3] != '-' || text[6] != '-' || text[11] != '-') return 0;
    constexpr std::uint64_t kDigitsInHead = layout_lanes(kHicnLayout, "D", 0);
    constexpr std::uint64_t kDigitsInTail = layout_lanes(kHicnLayout, "D", 3);
    if (!all_digit_lanes(load_word(text), kDigitsInHead) ||
        !all_digit_lanes(load_word(text + 3), kDigitsInTail))
      return 0;
    if (text_len < 13) return 0;  // no beneficiary letter
    code = text + 12;
    code_len = text_len - 12;
  }
  const int index = kBeneficiaryCodeOf[code[0]];
  if (index == 0) return 0;
  const BeneficiaryCode& beneficiary = kBeneficiaryCodes[static_cast<std::size_t>(index - 1)];
  // Characters after the second are not examined.
  return code_len >= 2 ? beneficiary.second.contains(code[1]) : beneficiary.alone;
}

// Mexican taxpayer registry code, RFC, and population registry code, CURP
// (121).
// Layout: by length, 10 an RFC of four letters and YYMMDD; 12 an RFC of
// three letters, YYMMDD and three characters; 13 an RFC of four letters,
// YYMMDD and three characters; 18 a CURP of four letters, YYMMDD and eight
// characters. Lower case reads as upper case.
// Rule: ten characters need letters (or '&') and the date only; the others
// need the date and a last check character '1' to '9', 'A' or 'B' equal to
// the one from S, the sum of the character values weighted from the length
// down to 2 (481 added for 12 characters): 11 - S mod 11 for the RFC, 10 -
// S mod 10 for the CURP, 10 written 'A' and 11 'B'. Every candidate of a
// length the rule knows announces itself on the debug channel first.
// Accepted: GOMA750315AB8. Rejected: GOMA750315AF0 ('0' is never a check
// character).
// Indexed by byte, a lower-case letter valued as its upper-case one: the rule
// reads an upper-cased copy. NUL, which ends that copy, is marked instead, so
// that a single test after the sum finds it.
constexpr std::uint8_t kRfcNul = 0x80;
constexpr std::array<std::uint8_t, 256> kRfcCharValue = [] {
  std::array<std::uint8_t, 256> values{};
  values.fill(38);
  values[0] = kRfcNul;
  constexpr std::string_view kAlphabet = "0123456789ABCDEFGHIJKLMN&OPQRSTUVWXYZ";
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    const auto c = static_cast<unsigned char>(kAlphabet[i]);
    values[c] = static_cast<std::uint8_t>(i);
    if (is_upper(c))
      values[static_cast<unsigned char>(c - 'A' + 'a')] = static_cast<std::uint8_t>(i);
  }
  return values;
}();
static_assert(kRfcCharValue.size() == 256);
// The weights of the longest form; shorter forms meet its last ones.
constexpr std::array kRfcWeights{18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
static_assert(kRfcWeights.size() == 17);
// A twelve-character RFC is weighted as if a character of value 37 stood first.
constexpr int kRfcLegalPersonSum = 37 * 13;
// The value v that each check character stands for: '1'..'9', 'A' for 10 and
// 'B' for 11; 0 marks a byte that is no check character ('0' included).
// 'a' and 'b' stand for 10 and 11 as well, once upper-cased.
constexpr std::array<std::uint8_t, 256> kRfcCheckValue = [] {
  std::array<std::uint8_t, 256> values{};
  constexpr std::string_view kCheckChars = "123456789ABab";
  for (std::size_t i = 0; i < kCheckChars.size(); ++i)
    values[static_cast<unsigned char>(kCheckChars[i])] =
        static_cast<std::uint8_t>(i < 11 ? i + 1 : i - 1);
  return values;
}();
static_assert(kRfcCheckValue.size() == 256);
// The diagnostic line of each accepted length; other lengths have none.
constexpr std::array<const char*, 19> kRfcCurpLines = [] {
  std::array<const char*, 19> lines{};
  lines[10] = "DLP validate_MexicoRFCCURP: candidate of length 10";
  lines[12] = "DLP validate_MexicoRFCCURP: candidate of length 12";
  lines[13] = "DLP validate_MexicoRFCCURP: candidate of length 13";
  lines[18] = "DLP validate_MexicoRFCCURP: candidate of length 18";
  return lines;
}();
static_assert(kRfcCurpLines.size() == 19);

Verdict explain_MexicoRFCCURP(Text text, std::int32_t text_len) {
  if (text_len != 10 && text_len != 12 && text_len != 13 && text_len != 18)
    return length_fault("10, 12, 13 or 18 characters", text_len);
  debug_output(kRfcCurpLines[static_cast<std::size_t>(text_len)]);
  if (text == nullptr) return length_fault("10, 12, 13 or 18 characters", -1);
  // The rule reads a copy that a NUL byte ends, NUL to its end: every form
  // then lacks a letter, a date digit or its check character.
  if (const void* nul = std::memchr(text, 0, static_cast<std::size_t>(text_len)); nul != nullptr)
    return format_fault(static_cast<std::int32_t>(static_cast<Text>(nul) - text), "no NUL byte");
  unsigned char copy[18];
  for (std::int32_t i = 0; i < text_len; ++i) copy[i] = to_upper(text[i]);
  if (text_len == 10) {
    for (int i = 0; i < 4; ++i)
      if (!is_upper(copy[i]) && copy[i] != '&') return format_fault(i, "a letter or '&'");
    if (!date_ok_yymmdd(copy + 4)) return date_fault(4, "YYMMDD date");
    return kAccepted;
  }
  const std::int32_t last = text_len - 1;
  if (kRfcCheckValue[copy[last]] == 0)
    return format_fault(last, "a check character 1 to 9, A or B");
  const std::int32_t date = text_len == 12 ? 3 : 4;
  if (!date_ok_yymmdd(copy + date)) return date_fault(date, "YYMMDD date");
  int s = text_len == 12 ? kRfcLegalPersonSum : 0;
  for (std::int32_t i = 0; i < last; ++i) s += kRfcCharValue[copy[i]] * (text_len - i);
  const int v = text_len == 18 ? 10 - s % 10 : 11 - s % 11;
  const int expected = v <= 9 ? '0' + v : 'A' + (v - 10);
  if (copy[last] != expected) return checksum_fault(last, "check character", expected);
  return kAccepted;
}

namespace {

// The check of a twelve-, thirteen- or eighteen-character code whose check
// character stands for check_value. The date's six digits count their digit
// values, gathered from one word; the other characters count by table, which
// marks a NUL among them.
template <int kLength>
DLPV_OUT_OF_LINE int rfc_curp_check(Text text, int check_value) {
  constexpr int kDate = kLength == 12 ? 3 : 4;
  // Character i meets kRfcWeights[kFirstWeight + i].
  constexpr int kFirstWeight = 18 - kLength;
  constexpr std::array<int, 8> kDateWeights = [] {
    std::array<int, 8> lanes{};
    for (int l = 0; l < 6; ++l)
      lanes[static_cast<std::size_t>(l)] =
          kRfcWeights[static_cast<std::size_t>(kFirstWeight + kDate + l)];
    return lanes;
  }();
  const std::uint64_t date = load_word(text + kDate);
  if (!all_digit_lanes(date, first_lanes(6))) return 0;
  const std::uint64_t date_values = digit_values(date);
  if (!date_ok_yymmdd_values(date_values)) return 0;
  int s = lane_weighted_sum<kDateWeights>(date_values);
  unsigned seen = 0;
  for (int i = 0; i + 1 < kLength; ++i) {
    if (i >= kDate && i < kDate + 6) continue;
    const unsigned value = kRfcCharValue[text[i]];
    seen |= value;
    s += static_cast<int>(value) * kRfcWeights[static_cast<std::size_t>(kFirstWeight + i)];
  }
  if ((seen & kRfcNul) != 0) return 0;
  if (kLength == 12) s += kRfcLegalPersonSum;
  // v runs 1..11, or 1..10 for the CURP.
  const int v = kLength == 18 ? 10 - s % 10 : 11 - s % 11;
  return check_value == v;
}

}  // namespace

int validate_MexicoRFCCURP(Text text, std::int32_t text_len) {
  if (text_len < 0 || text_len > 18) return 0;
  const char* line = kRfcCurpLines[static_cast<std::size_t>(text_len)];
  if (line == nullptr) return 0;
  // Every call of an accepted length announces itself before any other test.
  debug_output(line);
  if (text == nullptr) return 0;
  // The rule reads an upper-cased copy that a NUL byte ends, NUL to its end.
  // A NUL therefore leaves the check character NUL (or, in the ten-character
  // form, a letter or a date digit) and rejects, whatever else the candidate
  // holds; without one, the copy is the text upper-cased, so the text is read
  // in place and upper-cased where letters count (the tables take both cases).
  // Every test below rejects a NUL in the place it reads, and every place is
  // read: the letters, the date's digits, the check character, and the table
  // values of the others.
  if (text_len == 10) {
    for (int i = 0; i < 4; ++i) {
      const unsigned char c = to_upper(text[i]);
      if (!is_upper(c) && c != '&') return 0;
    }
    // The date: the top six lanes of the word that ends the text.
    const std::uint64_t date = load_word(text + 2) >> 16;
    if (!all_digit_lanes(date, first_lanes(6))) return 0;
    return date_ok_yymmdd_values(digit_values(date)) ? 1 : 0;
  }
  const int check_value = kRfcCheckValue[text[text_len - 1]];
  if (check_value == 0) return 0;
  if (text_len == 12) return rfc_curp_check<12>(text, check_value);
  if (text_len == 13) return rfc_curp_check<13>(text, check_value);
  return rfc_curp_check<18>(text, check_value);
}

// Brazilian individual taxpayer number, CPF (301).
// Layout: NNN.NNN.NNN-NN, fourteen characters; the two dots may be any
// non-digits anywhere among the first eleven, the '-' may not.
// Rule: the first check digit is 11 - (S1 mod 11) over the nine digits
// weighted 10 down to 2, the second 11 - (S2 mod 11) over them weighted 11
// down to 3 and the first check digit weighted 2; remainders 0 and 1 give 0.
// Accepted: 111444777xy-35. Rejected: 111.444.777-36 (second check digit).
constexpr std::array kCpfFirstWeights{10, 9, 8, 7, 6, 5, 4, 3, 2};
static_assert(kCpfFirstWeights.size() == 9);
constexpr std::array kCpfSecondWeights{11, 10, 9, 8, 7, 6, 5, 4, 3};
static_assert(kCpfSecondWeights.size() == 9);

Verdict explain_BrazilCPF(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 14) return length_fault("14 characters", text_len);
  if (const std::int32_t at = first_place_outside(text + 12, 2, kDigitChars); at >= 0)
    return format_fault(12 + at, "a digit");
  if (text[11] != '-') return format_fault(11, "'-'");
  std::uint8_t d[11];
  if (collect_digits_any_separator(text, 11, d, 11) != 9)
    return format_fault(-1, "nine digits and two separators before the '-'");
  const int first = mod11_complement_or_zero(weighted_sum(d, kCpfFirstWeights) % 11);
  if (text[12] - '0' != first) return checksum_fault(12, "first check digit", '0' + first);
  const int second =
      mod11_complement_or_zero((weighted_sum(d, kCpfSecondWeights) + 2 * first) % 11);
  if (text[13] - '0' != second) return checksum_fault(13, "second check digit", '0' + second);
  return kAccepted;
}

// The common layout and the weights by place that it gives the nine digits.
constexpr std::string_view kCpfLayout = "DDD.DDD.DDD-DD";
constexpr auto kCpfFirstByPlace =
    layout_weights<14>(kCpfLayout, std::array{10, 9, 8, 7, 6, 5, 4, 3, 2, 0, 0});
constexpr auto kCpfSecondByPlace =
    layout_weights<14>(kCpfLayout, std::array{11, 10, 9, 8, 7, 6, 5, 4, 3, 0, 0});

int validate_BrazilCPF(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 14) return 0;
  if (text[11] != '-') return 0;
  // Most candidates are laid out NNN?NNN?NNN-NN, the two ? not digits: their
  // digits and sums come from the words text[0, 8) and text[6, 14). Any
  // other layout takes the plain reading.
  const std::uint64_t head = load_word(text);
  const std::uint64_t tail = load_word(text + 6);
  constexpr std::uint64_t kDotsInHead = layout_marks(kCpfLayout, ".", 0);
  constexpr std::uint64_t kDigitsInTail = layout_lanes(kCpfLayout, "D", 6);
  if (non_digit_lanes(head) != kDotsInHead || !all_digit_lanes(tail, kDigitsInTail))
    return explain_BrazilCPF(text, text_len).accepted() ? 1 : 0;
  const std::uint64_t head_values = digit_values(head);
  const std::uint64_t tail_values = digit_values(tail);
  const int first = mod11_complement_or_zero(
      (lane_weighted_sum<lane_weights(kCpfFirstByPlace, 0)>(head_values) +
       lane_weighted_sum<lane_weights(kCpfFirstByPlace, 6, 8)>(tail_values)) %
      11);
  const int second = mod11_complement_or_zero(
      (lane_weighted_sum<lane_weights(kCpfSecondByPlace, 0)>(head_values) +
       lane_weighted_sum<lane_weights(kCpfSecondByPlace, 6, 8)>(tail_values) + 2 * first) %
      11);
  return byte_of(tail_values, 6) == first && byte_of(tail_values, 7) == second ? 1 : 0;
}

// Brazilian company taxpayer number, CNPJ (334).
// Layout: NN.NNN.NNN/NNNN-NN exactly.
// Rule: the first check digit is 11 - (S1 mod 11) over the twelve digits
// before it weighted 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2; the second 11 - (S2
// mod 11) over them weighted 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3 and the first
// check digit weighted 2; remainders 0 and 1 give 0.
// Accepted: 11.222.333/0001-81. Rejected: 11 222.333/0001-81 (a blank).
constexpr std::string_view kCnpjLayout = "DD.DDD.DDD/DDDD-DD";
constexpr CharSet kCnpjSeparators{"./-"};
constexpr std::array kCnpjFirstWeights{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
static_assert(kCnpjFirstWeights.size() == 12);
constexpr std::array kCnpjSecondWeights{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3};
static_assert(kCnpjSecondWeights.size() == 12);

Verdict explain_BrazilCNPJ(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 18) return length_fault("18 characters", text_len);
  if (const std::int32_t at = layout_mismatch(text, kCnpjLayout); at >= 0)
    return format_fault(at, layout_expectation(kCnpjLayout[static_cast<std::size_t>(at)]));
  std::uint8_t d[14];
  collect_digits(text, 18, kCnpjSeparators, d, 14);
  const int first = mod11_complement_or_zero(weighted_sum(d, kCnpjFirstWeights) % 11);
  if (d[12] != first) return checksum_fault(16, "first check digit", '0' + first);
  const int second =
      mod11_complement_or_zero((weighted_sum(d, kCnpjSecondWeights) + 2 * first) % 11);
  if (d[13] != second) return checksum_fault(17, "second check digit", '0' + second);
  return kAccepted;
}

// The weights by place of the two sums over the layout.
constexpr auto kCnpjFirstByPlace =
    layout_weights<18>(kCnpjLayout, std::array{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2, 0, 0});
constexpr auto kCnpjSecondByPlace =
    layout_weights<18>(kCnpjLayout, std::array{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 0, 0});

int validate_BrazilCNPJ(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 18) return 0;
  // The separators are tested first, as they reject most other texts at
  // once; then the digits of the words text[0, 8), text[8, 16) and
  // text[10, 18), the last adding the check digits in its top two lanes.
  if (text[2] != '.' || text[6] != '.' || text[10] != '/' || text[15] != '-') return 0;
  const std::uint64_t head = load_word(text);
  const std::uint64_t middle = load_word(text + 8);
  const std::uint64_t tail = load_word(text + 10);
  constexpr std::uint64_t kDigitsInHead = layout_lanes(kCnpjLayout, "D", 0);
  constexpr std::uint64_t kDigitsInMiddle = layout_lanes(kCnpjLayout, "D", 8);
  constexpr std::uint64_t kCheckDigitsInTail = layout_lanes(kCnpjLayout, "D", 10) & ~first_lanes(6);
  if (!all_digit_lanes(head, kDigitsInHead) || !all_digit_lanes(middle, kDigitsInMiddle) ||
      !all_digit_lanes(tail, kCheckDigitsInTail))
    return 0;
  const std::uint64_t head_values = digit_values(head);
  const std::uint64_t middle_values = digit_values(middle);
  const std::uint64_t tail_values = digit_values(tail);
  const int first = mod11_complement_or_zero(
      (lane_weighted_sum<lane_weights(kCnpjFirstByPlace, 0)>(head_values) +
       lane_weighted_sum<lane_weights(kCnpjFirstByPlace, 8)>(middle_values)) %
      11);
  if (byte_of(tail_values, 6) != first) return 0;
  const int second = mod11_complement_or_zero(
      (lane_weighted_sum<lane_weights(kCnpjSecondByPlace, 0)>(head_values) +
       lane_weighted_sum<lane_weights(kCnpjSecondByPlace, 8)>(middle_values) + 2 * first) %
      11);
  return byte_of(tail_values, 7) == second ? 1 : 0;
}

}  // namespace dlpv
