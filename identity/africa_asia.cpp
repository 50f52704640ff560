// National identity numbers of South Africa, Singapore, India and Thailand:
// a date and Luhn, a weighted sum mapped to a check letter, Verhoeff, and a
// descending-weight modulo-11 check digit.
#include <array>
#include <cstdint>
#include <string_view>

#include "checks/collect_chars.h"
#include "checks/digits.h"
#include "checks/luhn.h"
#include "checks/verhoeff.h"
#include "checks/weighted.h"
#include "checks/words.h"
#include "dates/dates.h"
#include "interface/validators.h"

namespace dlpv {

// South African identity number (122).
// Layout: YYMMDDSSSSCAZ, thirteen digits.
// Rule: YYMMDD is a date; the citizenship digit C is 0 or 1; the last digit
// is the Luhn check digit of the twelve before it.
// Accepted: 8001015009087. Rejected: 8001015009285 (citizenship digit 2).
Verdict explain_SouthAfricaID(Text text, std::int32_t text_len) {
  if (const Verdict v = digits_only_verdict(text, text_len, 13, "13 digits"); !v.accepted())
    return v;
  if (!date_ok_yymmdd(text)) return date_fault(0, "YYMMDD date");
  if (text[10] > '1') return format_fault(10, "a citizenship digit 0 or 1");
  std::uint8_t d[13];
  collect_digits_any_separator(text, 13, d, 13);
  const int check = luhn_check_digit(d, 12);
  if (d[12] != check) return checksum_fault(12, "check digit", '0' + check);
  return kAccepted;
}

// The thirteen digits lie in the words text[0, 8) and text[5, 13), the
// second adding characters 8 to 12.
using SouthAfricaDigits = DigitWords<kAllDigits<13>>;
constexpr std::uint64_t kSouthAfricaDoubledInHead = luhn_doubled_lanes(kAllDigits<13>, 0);
constexpr std::uint64_t kSouthAfricaDoubledInTail =
    luhn_doubled_lanes(kAllDigits<13>, SouthAfricaDigits::kTailStart);

int validate_SouthAfricaID(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 13) return 0;
  SouthAfricaDigits d;
  if (!d.load(text)) return 0;
  if (!date_ok_yymmdd_values(d.head)) return 0;
  if (d.value(10) > 1) return 0;
  const std::uint64_t contributions =
      luhn_lanes(d.head, kSouthAfricaDoubledInHead) +
      luhn_lanes(d.tail & ~first_lanes(3), kSouthAfricaDoubledInTail);
  return lane_sum(contributions) % 10 == 0 ? 1 : 0;
}

// Singapore identity card and foreigner numbers, NRIC and FIN (300).
// Layout: a letter S, T, F or G, seven digits and a check letter.
// Rule: S weighs the digits 2, 7, 6, 5, 4, 3, 2, with 4 added for T and G;
// the check letter is the one that S mod 11 names in the row of the first
// letter: JZIHGFEDCBA for S and T, XWUTRQPNMLK for F and G. Upper case only.
// Accepted: T1234567J. Rejected: S1234567E (check letter).
constexpr std::array kSingaporeWeights{2, 7, 6, 5, 4, 3, 2};
static_assert(kSingaporeWeights.size() == 7);
constexpr std::string_view kSingaporeCitizenLetters = "JZIHGFEDCBA";  // S and T
static_assert(kSingaporeCitizenLetters.size() == 11);
constexpr std::string_view kSingaporeForeignerLetters = "XWUTRQPNMLK";  // F and G
static_assert(kSingaporeForeignerLetters.size() == 11);

Verdict explain_SingaporeNRIC(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 9) return length_fault("9 characters", text_len);
  if (const std::int32_t at = first_place_outside(text + 1, 7, kDigitChars); at >= 0)
    return format_fault(1 + at, "a digit");
  const unsigned char prefix = text[0];
  if (prefix != 'S' && prefix != 'T' && prefix != 'F' && prefix != 'G')
    return component_fault(0, "prefix letter");
  const int s = weighted_char_sum(text + 1, kSingaporeWeights);
  const int r = (s + (prefix == 'T' || prefix == 'G' ? 4 : 0)) % 11;
  const std::string_view letters =
      prefix == 'S' || prefix == 'T' ? kSingaporeCitizenLetters : kSingaporeForeignerLetters;
  const auto expected = static_cast<unsigned char>(letters[static_cast<std::size_t>(r)]);
  if (text[8] != expected) return checksum_fault(8, "check letter", expected);
  return kAccepted;
}

int validate_SingaporeNRIC(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 9) return 0;
  // The seven digits in the first lanes of the word text[1, 9).
  const std::uint64_t word = load_word(text + 1);
  if (!all_digit_lanes(word, first_lanes(7))) return 0;
  const int s = lane_weighted_sum<lane_weights(kSingaporeWeights, 0)>(digit_values(word));
  // S and T (citizens) or F and G (foreigners); T and G add 4 to the sum.
  const unsigned char prefix = text[0];
  if (prefix != 'S' && prefix != 'T' && prefix != 'F' && prefix != 'G') return 0;
  const std::string_view letters =
      prefix == 'S' || prefix == 'T' ? kSingaporeCitizenLetters : kSingaporeForeignerLetters;
  const int r = (s + (prefix == 'T' || prefix == 'G' ? 4 : 0)) % 11;
  return text[8] == static_cast<unsigned char>(letters[static_cast<std::size_t>(r)]) ? 1 : 0;
}

// Indian Aadhaar number (320).
// Layout: twelve digits, no blanks.
// Rule: the last digit is the Verhoeff check digit of the eleven before it.
// Accepted: 234123412346. Rejected: 234123412347.
Verdict explain_IndiaAadhaar(Text text, std::int32_t text_len) {
  if (const Verdict v = digits_only_verdict(text, text_len, 12, "12 digits"); !v.accepted())
    return v;
  if (!verhoeff_chars_ok(text, 12)) {
    std::uint8_t d[12];
    collect_digits_any_separator(text, 12, d, 12);
    return checksum_fault(11, "check digit", '0' + verhoeff_check_digit(d, 11));
  }
  return kAccepted;
}

int validate_IndiaAadhaar(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 12) return 0;
  // The words text[0, 8) and text[4, 12) hold the twelve digits.
  if (!all_digit_lanes(load_word(text)) || !all_digit_lanes(load_word(text + 4))) return 0;
  return verhoeff_chars_ok(text, 12) ? 1 : 0;
}

// Thai national identity number (337).
// Layout: thirteen digits.
// Rule: the last digit is (11 - S mod 11) mod 10, where S weighs the twelve
// before it 13 down to 2.
// Accepted: 1100000000041 (remainder 0 gives 1). Rejected: 1234567890122.
constexpr std::array kThailandWeights{13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
static_assert(kThailandWeights.size() == 12);

Verdict explain_ThailandID(Text text, std::int32_t text_len) {
  if (const Verdict v = digits_only_verdict(text, text_len, 13, "13 digits"); !v.accepted())
    return v;
  const int check = mod11_complement_mod10(weighted_char_sum(text, kThailandWeights) % 11);
  if (text[12] - '0' != check) return checksum_fault(12, "check digit", '0' + check);
  return kAccepted;
}

int validate_ThailandID(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 13) return 0;
  DigitWords<kAllDigits<13>> d;
  if (!d.load(text)) return 0;
  const int s = weighted_sum_of<kThailandWeights>(d);
  return d.value(12) == mod11_complement_mod10(s % 11) ? 1 : 0;
}

}  // namespace dlpv
