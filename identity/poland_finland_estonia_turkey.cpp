// Personal codes whose layout carries a birth date or a letter series and
// whose last (or, for the Polish identity card, fourth) character checks the
// others: the Polish PESEL and identity card, the Finnish personal identity
// code, the Estonian personal code (the Lithuanian one follows the same rule)
// and the Turkish identity number.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "checks/ascii.h"
#include "checks/digits.h"
#include "checks/weighted.h"
#include "dates/dates.h"
#include "interface/validators.h"

namespace dlpv {

// Polish PESEL: eleven digits, YYMMDD with the century added to the month in
// steps of 20, a real Gregorian date, and a weighted sum divisible by 10.
constexpr std::array<int, 11> kPeselWeights = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3, 1};
static_assert(kPeselWeights.size() == 11);
// The first year of the century for each step of 20 in the month field.
constexpr int kPeselCenturies[] = {1900, 2000, 2100, 2200, 1800};
static_assert(std::size(kPeselCenturies) == 5);

constexpr std::array<int, 8> kPeselLaneWeights = lane_weights(kPeselWeights, 0);

// The month that each two-digit month field gives, its century taken out.
constexpr std::array<std::uint8_t, 100> kPeselMonth = [] {
  std::array<std::uint8_t, 100> month{};
  for (std::size_t field = 0; field < month.size(); ++field)
    month[field] = static_cast<std::uint8_t>(field % 20);
  return month;
}();

int validate_PolandPESEL(Text text, std::int32_t text_len) {
  if (text_len != 11) return 0;
  if (text == nullptr) return 0;  // chosen: a null text is not read
  const std::uint64_t head = load_word(text);
  if (!all_digit_bytes(head) || !all_digit_bytes(load_word(text + 3))) return 0;
  const std::uint64_t values = head - 0x3030303030303030ULL;
  const int month_code = byte_of(values, 2) * 10 + byte_of(values, 3);
  const int month = kPeselMonth[static_cast<std::size_t>(month_code)];
  const int day = byte_of(values, 4) * 10 + byte_of(values, 5);
  if (!month_day_fields_ok(month, day)) return 0;
  if (month == 2) {
    const int year =
        kPeselCenturies[month_code / 20] + byte_of(values, 0) * 10 + byte_of(values, 1);
    if (!feb_day_ok(day, year)) return 0;
  }
  const int sum = lane_weighted_sum<kPeselLaneWeights>(values) +
                  (text[8] - '0') * kPeselWeights[8] + (text[9] - '0') * kPeselWeights[9] +
                  (text[10] - '0') * kPeselWeights[10];
  return sum % 10 == 0 ? 1 : 0;
}

// Polish identity card: three upper-case letters (valued 10..35) and six
// digits, the first of which is the weighted sum mod 10 of the others.
constexpr std::array<int, 9> kIdCardWeights = {7, 3, 1, 0, 7, 3, 1, 7, 3};
static_assert(kIdCardWeights.size() == 9);

// The weights of text[1, 9), as one word.
constexpr std::array<int, 8> kIdCardLaneWeights = lane_weights(kIdCardWeights, 1);

int validate_PolandIDCard(Text text, std::int32_t text_len) {
  if (text_len != 9) return 0;
  if (text == nullptr) return 0;  // chosen: a null text is not read
  if (!is_upper(text[0])) return 0;
  // text[1, 9) as one word: two more letters, then the six digits.
  const std::uint64_t word = load_word(text + 1);
  constexpr std::uint64_t kLetterBytes = 0x8080U;
  if ((bytes_in_range(word, 'A', 'Z') & kLetterBytes) != kLetterBytes) return 0;
  if ((non_digit_bytes(word) & ~kLetterBytes) != 0) return 0;
  // A letter counts its code less that of 'A' plus 10, a digit its value;
  // no byte borrows.
  const std::uint64_t values = word - 0x3030303030303737ULL;
  const int sum =
      (text[0] - 'A' + 10) * kIdCardWeights[0] + lane_weighted_sum<kIdCardLaneWeights>(values);
  return byte_of(values, 2) == sum % 10 ? 1 : 0;
}

// Finnish personal identity code: DDMMYY, a century sign, three digits, and
// the character that DDMMYYNNN mod 31 selects.
constexpr std::string_view kHetuCheckCharacters = "0123456789ABCDEFHJKLMNPRSTUVWXY";
static_assert(kHetuCheckCharacters.size() == 31);

int validate_FinlandHETU(Text text) {
  if (text == nullptr) return 0;  // chosen: the dispatch tests only the length
  if (!date_ok_ddmmyy(text)) return 0;
  const unsigned char sign = text[6];
  if (sign != '+' && sign != '-' && sign != 'A') return 0;
  if (!all_digits(text + 7, 3)) return 0;
  const std::uint32_t number = number_of_chars(text, 6) * 1000 + number_of_chars(text + 7, 3);
  return text[10] == kHetuCheckCharacters[number % 31] ? 1 : 0;
}

// Turkish identity number: eleven characters, blanks and hyphens skipped,
// with two check digits from the sums A of the odd and B of the even places.
// Characters count without a digit test, as signed bytes (byte - '0' wrapped
// to -128..127), and values that skipped separators leave unfilled count 0.
int validate_TurkeyIdentityNumber(Text text, std::int32_t text_len) {
  if (text_len != 11) return 0;
  if (text == nullptr) return 0;  // chosen: a null text is not read
  const std::uint64_t head = load_word(text);
  if (all_digit_bytes(head) && all_digit_bytes(load_word(text + 3))) {
    // Eleven digits, as most are: A and B of the first eight from one word,
    // each sum at most 36 in a 16-bit lane. 7A - B is then at least -36.
    constexpr std::uint64_t kEvenBytes = 0x00ff00ff00ff00ffULL;
    constexpr std::uint64_t kLaneSum = 0x0001000100010001ULL;
    const std::uint64_t values = head - 0x3030303030303030ULL;
    const unsigned a =
        static_cast<unsigned>((values & kEvenBytes) * kLaneSum >> 48) + (text[8] - '0');
    const unsigned b = static_cast<unsigned>(((values >> 8) & kEvenBytes) * kLaneSum >> 48);
    const unsigned check10 = (7 * a + 40 - b) % 10;
    return static_cast<unsigned>(text[9] - '0') == check10 &&
                   static_cast<unsigned>(text[10] - '0') == (a + b + check10) % 10
               ? 1
               : 0;
  }
  int d[11] = {};
  int filled = 0;
  for (int i = 0; i < 11; ++i) {
    if (kBlankOrHyphen.contains(text[i])) continue;
    d[filled++] = static_cast<std::int8_t>(text[i] - '0');
  }
  const int a = d[0] + d[2] + d[4] + d[6] + d[8];
  const int b = d[1] + d[3] + d[5] + d[7];
  const int check10 = mod_floor(7 * a - b, 10);
  return d[9] == check10 && d[10] == mod_floor(a + b + check10, 10) ? 1 : 0;
}

// Until this family has plain readings of its own, a verdict from the
// entry's answer.
Verdict explain_PolandPESEL(Text text, std::int32_t text_len) {
  return interim_verdict(validate_PolandPESEL(text, text_len));
}
Verdict explain_FinlandHETU(Text text) { return interim_verdict(validate_FinlandHETU(text)); }
Verdict explain_TurkeyIdentityNumber(Text text, std::int32_t text_len) {
  return interim_verdict(validate_TurkeyIdentityNumber(text, text_len));
}
Verdict explain_PolandIDCard(Text text, std::int32_t text_len) {
  return interim_verdict(validate_PolandIDCard(text, text_len));
}

}  // namespace dlpv
