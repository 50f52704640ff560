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
// The thirteen digits lie in the words at characters 0 and 5; the second adds
// characters 8 to 12. Luhn doubles the characters at odd places.
constexpr std::uint64_t kSouthAfricaHeadDoubled = 0xff00ff00ff00ff00ULL;
constexpr std::uint64_t kSouthAfricaTailLanes = 0xffffffffff000000ULL;
constexpr std::uint64_t kSouthAfricaTailDoubled = 0x00ff00ff00000000ULL;

int validate_SouthAfricaID(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 13) return 0;
  const std::uint64_t head = load_word(text);
  const std::uint64_t tail = load_word(text + 5);
  if (!all_digit_bytes(head) || !all_digit_bytes(tail)) return 0;
  const std::uint64_t head_values = lane_values(head);
  const std::uint64_t tail_values = lane_values(tail);
  // YYMMDD, then the citizenship digit (character 10).
  if (!month_day_ok(lane_pair(head_values, 2), lane_pair(head_values, 4))) return 0;
  if (byte_of(tail_values, 5) > 1) return 0;
  const std::uint64_t contributions =
      luhn_lanes(head_values, kSouthAfricaHeadDoubled) +
      luhn_lanes(tail_values & kSouthAfricaTailLanes, kSouthAfricaTailDoubled);
  return lane_sum(contributions) % 10 == 0;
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
  // The seven digits in the first lanes of the word at character 1.
  const std::uint64_t word = load_word(text + 1);
  if (!lanes_are_digits(word, first_lanes(7))) return 0;
  const int s = lane_weighted_sum<lane_weights(kSingaporeWeights, 0)>(lane_values(word));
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
  // The words at characters 0 and 4 hold the twelve digits.
  if (!all_digit_bytes(load_word(text)) || !all_digit_bytes(load_word(text + 4))) return 0;
  return verhoeff_chars_ok(text, 12);
}

// Thai national identity number: thirteen digits, the first twelve weighted 13
// down to 2, the last (11 - S mod 11) mod 10.
constexpr std::array kThailandWeights{13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
static_assert(kThailandWeights.size() == 12);

int validate_ThailandID(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 13) return 0;
  // The words at characters 0 and 5 hold the thirteen digits.
  const std::uint64_t head = load_word(text);
  const std::uint64_t tail = load_word(text + 5);
  if (!all_digit_bytes(head) || !all_digit_bytes(tail)) return 0;
  const std::uint64_t tail_values = lane_values(tail);
  const int s = lane_weighted_sum<lane_weights(kThailandWeights, 0)>(lane_values(head)) +
                small_lane_weighted_sum<lane_weights(kThailandWeights, 5, 8)>(tail_values);
  return byte_of(tail_values, 7) == mod11_complement_mod10(s % 11);
}

// Until this family has plain readings of its own, a verdict from the
// entry's answer.
Verdict explain_SouthAfricaID(Text text, std::int32_t text_len) {
  return interim_verdict(validate_SouthAfricaID(text, text_len));
}
Verdict explain_SingaporeNRIC(Text text, std::int32_t text_len) {
  return interim_verdict(validate_SingaporeNRIC(text, text_len));
}
Verdict explain_IndiaAadhaar(Text text, std::int32_t text_len) {
  return interim_verdict(validate_IndiaAadhaar(text, text_len));
}
Verdict explain_ThailandID(Text text, std::int32_t text_len) {
  return interim_verdict(validate_ThailandID(text, text_len));
}

}  // namespace dlpv
