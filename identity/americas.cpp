// Identity and tax numbers of the United States, Mexico and Brazil: the US
// provider identifier (Luhn behind a fixed prefix) and Medicare claim number
// (a social security number and a beneficiary code), the Mexican taxpayer and
// population registry codes (a date and a weighted check character), and the
// Brazilian individual and company taxpayer numbers (two modulo-11 digits).
#include <array>
#include <cstdint>
#include <string_view>

#include "checks/ascii.h"
#include "checks/digits.h"
#include "checks/luhn.h"
#include "checks/weighted.h"
#include "dates/dates.h"
#include "interface/platform.h"
#include "interface/validators.h"

namespace dlpv {

// US National Provider Identifier: at most ten digits, any other byte skipped,
// that pass Luhn behind the prefix 80840.
constexpr std::array<std::uint8_t, 5> kNpiPrefix = {8, 0, 8, 4, 0};
static_assert(kNpiPrefix.size() == 5);

// The prefix's Luhn contribution before an even and an odd count of digits;
// and for ten digits, the lanes of the doubled ones (the first and every
// second after it) in the words at characters 0 and 2, the second adding only
// its top two lanes.
constexpr int npi_prefix_sum(bool last_doubled) {
  int sum = 0;
  bool doubled = last_doubled;
  for (std::size_t i = kNpiPrefix.size(); i-- > 0; doubled = !doubled)
    sum += doubled ? kLuhnDouble[kNpiPrefix[i]] : kNpiPrefix[i];
  return sum;
}
constexpr int kNpiPrefixSumBeforeEven = npi_prefix_sum(false);
constexpr int kNpiPrefixSumBeforeOdd = npi_prefix_sum(true);
static_assert(kNpiPrefixSumBeforeEven == 24 && kNpiPrefixSumBeforeOdd == 18);
constexpr std::uint64_t kNpiHeadDoubled = 0x00ff00ff00ff00ffULL;
constexpr std::uint64_t kNpiTailLanes = 0xffff000000000000ULL;
constexpr std::uint64_t kNpiTailDoubled = 0x00ff000000000000ULL;

namespace {

// Any other candidate: its digits wherever they stand, at most ten, behind the
// prefix, whose digits follow the number's leftmost.
DLPV_OUT_OF_LINE int npi_general(Text text, std::int32_t text_len) {
  std::uint8_t digits[10];
  const int count = collect_digits_any_separator(text, text_len, digits, 10);
  if (count < 0) return 0;  // an eleventh digit
  const int prefix = count % 2 == 0 ? kNpiPrefixSumBeforeEven : kNpiPrefixSumBeforeOdd;
  return (luhn_sum(digits, count) + prefix) % 10 == 0;
}

}  // namespace

int validate_USNPI(Text text, std::int32_t text_len) {
  if (text == nullptr) return 0;
  // Most candidates are ten digits alone.
  if (text_len == 10) {
    const std::uint64_t head = load_word(text);
    const std::uint64_t tail = load_word(text + 2);
    if (all_digit_bytes(head) && all_digit_bytes(tail)) {
      const std::uint64_t contributions =
          luhn_lanes(lane_values(head), kNpiHeadDoubled) +
          luhn_lanes(lane_values(tail) & kNpiTailLanes, kNpiTailDoubled);
      return (lane_sum(contributions) + kNpiPrefixSumBeforeEven) % 10 == 0;
    }
  }
  return npi_general(text, text_len);
}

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

// US Medicare claim number NNN-NN-NNNN-X or NNN-NN-NNNN-XY, separators
// optional for the ten- and eleven-character forms: a social security number
// layout and a beneficiary letter, alone or with a second character from the
// letter's own list.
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
// The digits of the separated form NNN-NN-NNNN: the lanes of the words at
// characters 0 and 3 that hold them (the hyphens between, once tested, carry
// into no digit's lane).
constexpr std::uint64_t kHicnHeadDigitLanes = 0xff00ffff00ffffffULL;
constexpr std::uint64_t kHicnTailDigitLanes = 0xffffff0000000000ULL;

int validate_USMedicareHICN(Text text, std::int32_t text_len) {
  // Longer candidates are rejected rather than judged on a prefix.
  if (text == nullptr || text_len < 10 || text_len > 16) return 0;
  // The beneficiary code: its letter, and the characters after it.
  Text code = nullptr;
  std::int32_t code_len = 0;
  if (text_len <= 11) {
    // Written without separators: nine digits, then the code.
    if (!all_digit_bytes(load_word(text)) || !all_digit_bytes(load_word(text + 1))) return 0;
    code = text + 9;
    code_len = text_len - 9;
  } else {
    if (text[3] != '-' || text[6] != '-' || text[11] != '-') return 0;
    if (!lanes_are_digits(load_word(text), kHicnHeadDigitLanes) ||
        !lanes_are_digits(load_word(text + 3), kHicnTailDigitLanes))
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

// Mexican RFC (10, 12 or 13 characters) and CURP (18): letters, a YYMMDD
// date, and for all but the ten-character form a check character from the
// sum of the character values weighted from the length down to 2.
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
  if (!lanes_are_digits(date, first_lanes(6))) return 0;
  const std::uint64_t date_values = lane_values(date);
  if (!month_day_ok(lane_pair(date_values, 2), lane_pair(date_values, 4))) return 0;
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
    if (!lanes_are_digits(date, first_lanes(6))) return 0;
    const std::uint64_t date_values = lane_values(date);
    return month_day_ok(lane_pair(date_values, 2), lane_pair(date_values, 4));
  }
  const int check_value = kRfcCheckValue[text[text_len - 1]];
  if (check_value == 0) return 0;
  if (text_len == 12) return rfc_curp_check<12>(text, check_value);
  if (text_len == 13) return rfc_curp_check<13>(text, check_value);
  return rfc_curp_check<18>(text, check_value);
}

// Brazilian CPF NNN.NNN.NNN-NN: nine digits among the first eleven characters
// (the other two anything), '-', and two modulo-11 check digits.
constexpr std::array kCpfFirstWeights{10, 9, 8, 7, 6, 5, 4, 3, 2};
static_assert(kCpfFirstWeights.size() == 9);
constexpr std::array kCpfSecondWeights{11, 10, 9, 8, 7, 6, 5, 4, 3};
static_assert(kCpfSecondWeights.size() == 9);

// The first weights by character in the common layout NNN.NNN.NNN, where the
// separators weigh nothing; the second weights are one more on each digit.
constexpr std::array kCpfLayoutWeights{10, 9, 8, 0, 7, 6, 5, 0, 4, 3, 2};
static_assert(kCpfLayoutWeights.size() == 11);
// The lanes of the nine digits in the words at characters 0 and 6 (the
// second also holds the check digits, in its top two lanes).
constexpr std::uint64_t kCpfHeadDigitLanes = 0x00ffffff00ffffffULL;
constexpr std::uint64_t kCpfSeparatorLanes = 0xff000000ff000000ULL;
constexpr std::uint64_t kCpfTailDigitLanes = 0x000000ffffff0000ULL;
constexpr std::uint64_t kCpfCheckLanes = 0xffff000000000000ULL;

namespace {

// Any two bytes among the first eleven that are not digits.
DLPV_OUT_OF_LINE int cpf_general(Text text) {
  if (!all_digits(text + 12, 2)) return 0;
  std::uint8_t digits[9];
  if (collect_digits_any_separator(text, 11, digits, 9) != 9) return 0;
  const int first = mod11_complement_or_zero(weighted_sum(digits, kCpfFirstWeights) % 11);
  const int second =
      mod11_complement_or_zero((weighted_sum(digits, kCpfSecondWeights) + 2 * first) % 11);
  return text[12] - '0' == first && text[13] - '0' == second;
}

}  // namespace

int validate_BrazilCPF(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 14) return 0;
  if (text[11] != '-') return 0;
  // Most candidates are laid out NNN?NNN?NNN-NN, the two ? not digits: their
  // digits and sums come from two words (a word that fails here, perhaps
  // wrongly after a byte that is not tested, takes the general path).
  const std::uint64_t head = load_word(text);
  const std::uint64_t tail = load_word(text + 6);
  // The two ? are judged exactly: the lanes below each hold digits.
  if ((non_digit_marks(head) & (kCpfHeadDigitLanes | kCpfSeparatorLanes)) ==
          (kCpfSeparatorLanes & 0x8080808080808080ULL) &&
      lanes_are_digits(tail, kCpfTailDigitLanes | kCpfCheckLanes)) {
    const std::uint64_t head_values = lane_values(head);
    const std::uint64_t tail_values = lane_values(tail);
    const int s = lane_weighted_sum<lane_weights(kCpfLayoutWeights, 0)>(head_values) +
                  small_lane_weighted_sum<lane_weights(kCpfLayoutWeights, 6, 8)>(tail_values);
    const int digit_sum =
        lane_sum((head_values & kCpfHeadDigitLanes) + (tail_values & kCpfTailDigitLanes));
    const int first = mod11_complement_or_zero(s % 11);
    const int second = mod11_complement_or_zero((s + digit_sum + 2 * first) % 11);
    return byte_of(tail_values, 6) == first && byte_of(tail_values, 7) == second;
  }
  return cpf_general(text);
}

// Brazilian CNPJ NN.NNN.NNN/NNNN-NN: fourteen digits in that exact layout, the
// last two modulo-11 check digits over the twelve before them.
// The weights by character over the first fifteen (the separators weigh
// nothing), and the lanes of the digits in the words at characters 0, 8 and
// 10 (the last adds only the check digits, in its top two lanes).
constexpr std::array kCnpjFirstWeights{5, 4, 0, 3, 2, 9, 0, 8, 7, 6, 0, 5, 4, 3, 2};
static_assert(kCnpjFirstWeights.size() == 15);
constexpr std::array kCnpjSecondWeights{6, 5, 0, 4, 3, 2, 0, 9, 8, 7, 0, 6, 5, 4, 3};
static_assert(kCnpjSecondWeights.size() == 15);
constexpr std::uint64_t kCnpjHeadDigitLanes = 0xff00ffffff00ffffULL;
constexpr std::uint64_t kCnpjMiddleDigitLanes = 0x00ffffffff00ffffULL;
constexpr std::uint64_t kCnpjCheckLanes = 0xffff000000000000ULL;

int validate_BrazilCNPJ(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 18) return 0;
  // Fourteen digits and the four separators, each in its place: the
  // separators are tested first, as they reject most other texts at once.
  if (text[2] != '.' || text[6] != '.' || text[10] != '/' || text[15] != '-') return 0;
  // No separator carries into the lane above it in the digit test.
  const std::uint64_t head = load_word(text);
  const std::uint64_t middle = load_word(text + 8);
  const std::uint64_t tail = load_word(text + 10);
  if (!lanes_are_digits(head, kCnpjHeadDigitLanes) ||
      !lanes_are_digits(middle, kCnpjMiddleDigitLanes) || !lanes_are_digits(tail, kCnpjCheckLanes))
    return 0;
  const std::uint64_t head_values = lane_values(head);
  const std::uint64_t middle_values = lane_values(middle);
  const std::uint64_t tail_values = lane_values(tail);
  const int first = mod11_complement_or_zero(
      (lane_weighted_sum<lane_weights(kCnpjFirstWeights, 0)>(head_values) +
       small_lane_weighted_sum<lane_weights(kCnpjFirstWeights, 8)>(middle_values)) %
      11);
  if (byte_of(tail_values, 6) != first) return 0;
  const int second = mod11_complement_or_zero(
      (lane_weighted_sum<lane_weights(kCnpjSecondWeights, 0)>(head_values) +
       lane_weighted_sum<lane_weights(kCnpjSecondWeights, 8)>(middle_values) + 2 * first) %
      11);
  return byte_of(tail_values, 7) == second;
}

// Until this family has plain readings of its own, a verdict from the
// entry's answer.
Verdict explain_USNPI(Text text, std::int32_t text_len) {
  return interim_verdict(validate_USNPI(text, text_len));
}
Verdict explain_USMedicareHICN(Text text, std::int32_t text_len) {
  return interim_verdict(validate_USMedicareHICN(text, text_len));
}
Verdict explain_MexicoRFCCURP(Text text, std::int32_t text_len) {
  return interim_verdict(validate_MexicoRFCCURP(text, text_len));
}
Verdict explain_BrazilCPF(Text text, std::int32_t text_len) {
  return interim_verdict(validate_BrazilCPF(text, text_len));
}
Verdict explain_BrazilCNPJ(Text text, std::int32_t text_len) {
  return interim_verdict(validate_BrazilCNPJ(text, text_len));
}

}  // namespace dlpv
