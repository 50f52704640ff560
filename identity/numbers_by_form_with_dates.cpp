// Numbers known by their form alone, that embed a birth date the calendar
// must accept: two all-digit personal numbers that must be multiples of 11,
// and a code of four letters and eight digits with an MMDD date and no check
// digit. They are kept by form rather than by country because their names
// say only their form; those without a date are in numbers_by_form.cpp.
#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "checks/ascii.h"
#include "checks/collect_chars.h"
#include "checks/digits.h"
#include "checks/weighted.h"
#include "dates/dates.h"
#include "interface/validators.h"

namespace dlpv {

// Ten digits and one other character, code 304.
// Layout: eleven characters, ten of them digits YYMMDDSSSC and one other
// character anywhere (YYMMDD/SSSC, YYMMDDSSSC/ and the like).
// Rule: the kept digits open with a YYMMDD date (29 February in every year,
// no offset in the month), and the check digit equals the first nine mod 11,
// so a remainder of 10 never passes.
// Accepted: 850101/1233. Rejected: 855101/1238.
Verdict explain_Digits10DateMod11(Text text, std::int32_t text_len) {
  if (text == nullptr) return length_fault("a text", -1);
  if (text_len != 11) return length_fault("11 characters", text_len);
  unsigned char kept[10];
  const int count = collect_chars_in(text, 11, kDigitChars, kept, 10);
  if (count != 10) return length_fault("10 digits and one other character", count);  // -1: 11
  if (!date_ok_yymmdd(kept)) return date_fault(place_of(text, 11, kDigitChars, 0), "YYMMDD date");
  const std::uint32_t remainder = number_of_chars(kept, 9) % 11;
  const std::int32_t check_place = place_of(text, 11, kDigitChars, 9);
  if (remainder == 10) return checksum_fault(check_place, "check digit", -1);
  const auto check = static_cast<unsigned char>('0' + remainder);
  if (kept[9] != check) return checksum_fault(check_place, "check digit", check);
  return kAccepted;
}

// The same a word at a time: the other character found in two words, and
// the digits closed up over it into kept[0, 8) and kept[2, 10).
int validate_Digits10DateMod11(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 11) return 0;
  const unsigned others = marked_bytes(non_digit_lanes(load_word(text))) |
                          marked_bytes(non_digit_lanes(load_word(text + 3))) << 3;
  if (others == 0 || (others & (others - 1)) != 0) return 0;
  const int other = std::countr_zero(others);
  const std::uint64_t low = digit_values(word_without(text, 0, other));
  const std::uint64_t high = digit_values(word_without(text, 2, other));
  if (!date_ok_yymmdd_values(low)) return 0;
  const std::uint32_t number =
      number_of_digit_word(low) * 10 + static_cast<std::uint32_t>(byte_of(high, 6));
  return number % 11 == static_cast<std::uint32_t>(byte_of(high, 7)) ? 1 : 0;
}

// Eleven digits with a date, code 307.
// Layout: NYYMMDDSSSC, eleven digits, the first 1 to 8.
// Rule: YYMMDD is a date (29 February in every year), and the check digit
// equals the first ten mod 11, so a remainder of 10 never passes.
// Accepted: 18501011232. Rejected: 98501011232.
// Weighted by the powers of ten mod 11, the first ten digits sum to their
// number mod 11 (which needs more than 32 bits).
constexpr std::array<int, 10> kDigits11DateWeights = decimal_weights_mod<10>(11);
static_assert(kDigits11DateWeights[9] == 1 && kDigits11DateWeights[8] == 10);

Verdict explain_Digits11DateMod11(Text text, std::int32_t text_len) {
  if (text == nullptr) return length_fault("a text", -1);
  if (text_len != 11) return length_fault("11 characters", text_len);
  if (text[0] < '1' || text[0] > '8') return format_fault(0, "a digit from 1 to 8");
  for (int i = 1; i < 11; ++i)
    if (!is_digit(text[i])) return format_fault(i, "a digit");
  if (!date_ok_yymmdd(text + 1)) return date_fault(1, "YYMMDD date");
  const int remainder = weighted_char_sum(text, kDigits11DateWeights) % 11;
  if (remainder == 10) return checksum_fault(10, "check digit", -1);
  const auto check = static_cast<unsigned char>('0' + remainder);
  if (text[10] != check) return checksum_fault(10, "check digit", check);
  return kAccepted;
}

// The same a word at a time: the digits in the words text[0, 8) and
// text[3, 11), the first eight as one number.
int validate_Digits11DateMod11(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 11) return 0;
  if (text[0] < '1' || text[0] > '8') return 0;
  const std::uint64_t head = load_word(text);
  if (!all_digit_lanes(head) || !all_digit_lanes(load_word(text + 3))) return 0;
  const std::uint64_t values = digit_values(head);
  if (!date_ok_yymmdd_values(values, 1)) return 0;
  // Up to 8999999999: beyond 32 bits.
  const std::uint64_t number =
      std::uint64_t{number_of_digit_word(values)} * 100 + number_of_chars(text + 8, 2);
  return number % 11 == static_cast<std::uint64_t>(text[10] - '0') ? 1 : 0;
}

// Four letters and eight digits with a date, code 113.
// Layout: LLLLDDMMDDDD in 12 to 15 characters, separators (blank, tab, CR,
// LF, FF, ':', '.', '-') anywhere, also among the letters.
// Rule: once the separators are removed, twelve characters remain, four
// letters of either case and eight digits whose third to sixth are an MMDD
// date, the month possibly raised by 50. There is no check digit.
// Accepted: abcd-85-5123-12. Rejected: ABCD85133112.
constexpr CharSet kLetters4Digits8Separators{" \t\r\n\f:.-"};

Verdict explain_Letters4Digits8Date(Text text, std::int32_t text_len) {
  if (text_len < 12 || text_len > 15) return length_fault("12 to 15 characters", text_len);
  if (text == nullptr) return length_fault("a text", -1);  // chosen: not read
  unsigned char kept[12];
  std::int32_t place[12];
  const int count =
      collect_placed_chars(text, text_len, kLetters4Digits8Separators, kept, place, 12);
  if (count != 12) return length_fault("12 characters besides separators", count);
  for (int k = 0; k < 4; ++k)
    if (!is_alpha(kept[k])) return format_fault(place[k], "a letter");
  for (int k = 4; k < 12; ++k)
    if (!is_digit(kept[k])) return format_fault(place[k], "a digit");
  if (!date_ok_mmdd_offset(kept + 6)) return date_fault(place[6], "MMDD date");
  return kAccepted;
}

// The same for twelve characters, written without separators as most are:
// the letters and the digits tested a word at a time.
constexpr std::string_view kLetters4Digits8Layout = "LLLLDDDDDDDD";  // L letter, D digit

int validate_Letters4Digits8Date(Text text, std::int32_t text_len) {
  if (text_len != 12 || text == nullptr)
    return explain_Letters4Digits8Date(text, text_len).accepted();
  constexpr std::uint64_t kLetters = layout_marks(kLetters4Digits8Layout, "L");
  if ((letter_bytes(load_word(text)) & kLetters) != kLetters) return 0;
  if (!all_digit_lanes(load_word(text + 4))) return 0;
  return date_ok_mmdd_offset(text + 6);
}

}  // namespace dlpv
