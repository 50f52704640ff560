// National identity numbers of South Africa, Singapore, India and Thailand:
// a date and Luhn, a weighted sum mapped to a check letter, Verhoeff, and a
// descending-weight modulo-11 check digit.
#include <array>
#include <cstdint>
#include <string_view>

#include "checks/digits.h"
#include "checks/luhn.h"
#include "checks/verhoeff.h"
#include "checks/weighted.h"
#include "dates/dates.h"
#include "interface/validators.h"

namespace dlpv {

// South African identity number YYMMDD SSSS C A Z: a date of birth, a
// citizenship digit 0 or 1, and Luhn over all thirteen digits.
int validate_SouthAfricaID(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 13) return 0;
  if (!date_ok_yymmdd(text)) return 0;
  if (text[10] != '0' && text[10] != '1') return 0;
  std::uint8_t digits[13];
  if (collect_digits(text, 13, kNoSeparators, digits, 13) != 13) return 0;
  return luhn_ok(digits, 13);
}

// Singapore NRIC and FIN: S, T, F or G, seven digits weighted 2, 7, 6, 5, 4,
// 3, 2 (4 added for T and G), and the check letter the remainder modulo 11
// names in the row of the first letter.
constexpr std::array kSingaporeWeights{2, 7, 6, 5, 4, 3, 2};
static_assert(kSingaporeWeights.size() == 7);
constexpr std::string_view kSingaporeCitizenLetters = "JZIHGFEDCBA";  // S and T
static_assert(kSingaporeCitizenLetters.size() == 11);
constexpr std::string_view kSingaporeForeignerLetters = "XWUTRQPNMLK";  // F and G
static_assert(kSingaporeForeignerLetters.size() == 11);

int validate_SingaporeNRIC(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 9) return 0;
  std::uint8_t digits[7];
  if (collect_digits(text + 1, 7, kNoSeparators, digits, 7) != 7) return 0;
  const int s = weighted_sum(digits, kSingaporeWeights);
  // S and T (citizens) or F and G (foreigners); T and G add 4 to the sum.
  const unsigned char prefix = text[0];
  if (prefix != 'S' && prefix != 'T' && prefix != 'F' && prefix != 'G') return 0;
  const std::string_view letters =
      prefix == 'S' || prefix == 'T' ? kSingaporeCitizenLetters : kSingaporeForeignerLetters;
  const int r = (s + (prefix == 'T' || prefix == 'G' ? 4 : 0)) % 11;
  return text[8] == static_cast<unsigned char>(letters[static_cast<std::size_t>(r)]);
}

// Indian Aadhaar number: twelve digits passing Verhoeff.
int validate_IndiaAadhaar(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 12) return 0;
  std::uint8_t digits[12];
  if (collect_digits(text, 12, kNoSeparators, digits, 12) != 12) return 0;
  return verhoeff_ok(digits, 12);
}

// Thai national identity number: thirteen digits, the first twelve weighted 13
// down to 2, the last (11 - S mod 11) mod 10.
constexpr std::array kThailandWeights{13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
static_assert(kThailandWeights.size() == 12);

int validate_ThailandID(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 13) return 0;
  std::uint8_t digits[13];
  if (collect_digits(text, 13, kNoSeparators, digits, 13) != 13) return 0;
  return digits[12] == mod11_complement_mod10(weighted_sum(digits, kThailandWeights) % 11);
}

}  // namespace dlpv
