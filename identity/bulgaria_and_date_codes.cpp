// Codes that embed a birth date the calendar must accept: the Bulgarian
// unified civil number (EGN, century in the month, weighted mod 11), two
// all-digit personal numbers that must be multiples of 11, and a code of four
// letters and eight digits with an MMDD date and no check digit.
#include <array>
#include <bit>
#include <cstdint>

#include "checks/ascii.h"
#include "checks/collect_chars.h"
#include "checks/digits.h"
#include "checks/weighted.h"
#include "dates/dates.h"
#include "interface/validators.h"

namespace dlpv {

// Bulgarian EGN: YYMMDD with 20 added to the month for the 1800s and 40 from
// 2000, three digits, and the weighted sum mod 11 as check digit (10 counting
// 0). The sum takes the month as written, century and all.
constexpr std::array<int, 9> kEgnWeights = {2, 4, 8, 5, 10, 9, 7, 3, 6};
static_assert(kEgnWeights.size() == 9);

constexpr std::array<int, 8> kEgnLaneWeights = lane_weights(kEgnWeights, 0);

// The month as written, less the 20 or 40 of its century, by its two-digit
// field.
constexpr std::array<std::uint8_t, 100> kEgnMonth = [] {
  std::array<std::uint8_t, 100> month{};
  for (int field = 0; field < 100; ++field) {
    const int tens = field / 10;
    const int century = tens == 2 || tens == 3 ? 20 : tens == 4 || tens == 5 ? 40 : 0;
    month[static_cast<std::size_t>(field)] = static_cast<std::uint8_t>(field - century);
  }
  return month;
}();

int validate_BulgariaEGN(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 10) return 0;
  const std::uint64_t head = load_word(text);
  if (!all_digit_bytes(head) || !all_digit_bytes(load_word(text + 2))) return 0;
  const int month = kEgnMonth[number_of_chars(text + 2, 2)];
  if (!month_day_fields_ok(month, static_cast<int>(number_of_chars(text + 4, 2)))) return 0;
  const int sum = lane_weighted_sum<kEgnLaneWeights>(head - 0x3030303030303030ULL) +
                  (text[8] - '0') * kEgnWeights[8];
  return text[9] - '0' == sum % 11 % 10 ? 1 : 0;
}

// Ten digits and one other character anywhere among eleven: YYMMDD, three
// digits and a check digit equal to the first nine digits mod 11 (so the
// ten-digit number is a multiple of 11, and a remainder of 10 never passes).
int validate_Digits10DateMod11(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 11) return 0;
  // The one other character, found in two words; the digits close up over it
  // into kept[0, 8) and kept[2, 10).
  const unsigned others = marked_bytes(non_digit_bytes(load_word(text))) |
                          marked_bytes(non_digit_bytes(load_word(text + 3))) << 3;
  if (others == 0 || (others & (others - 1)) != 0) return 0;
  const int other = std::countr_zero(others);
  constexpr std::uint64_t kZeros = 0x3030303030303030ULL;
  const std::uint64_t low = word_without(text, 0, other) - kZeros;
  const std::uint64_t high = word_without(text, 2, other) - kZeros;
  const int month = byte_of(low, 2) * 10 + byte_of(low, 3);
  if (!month_day_fields_ok(month, byte_of(low, 4) * 10 + byte_of(low, 5))) return 0;
  const std::uint32_t number =
      number_of_digit_word(low) * 10 + static_cast<std::uint32_t>(byte_of(high, 6));
  return number % 11 == static_cast<std::uint32_t>(byte_of(high, 7)) ? 1 : 0;
}

// Eleven digits: a leading digit 1..8, YYMMDD, three digits and a check digit
// equal to the first ten digits mod 11 (the eleven-digit number is a multiple
// of 11; a remainder of 10 never passes).
int validate_Digits11DateMod11(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len != 11) return 0;
  if (text[0] < '1' || text[0] > '8') return 0;
  const std::uint64_t head = load_word(text);
  if (!all_digit_bytes(head) || !all_digit_bytes(load_word(text + 3))) return 0;
  const int month = static_cast<int>(number_of_chars(text + 3, 2));
  if (!month_day_fields_ok(month, static_cast<int>(number_of_chars(text + 5, 2)))) return 0;
  // Up to 8999999999: beyond 32 bits.
  const std::uint64_t number =
      std::uint64_t{number_of_digit_word(head - 0x3030303030303030ULL)} * 100 +
      number_of_chars(text + 8, 2);
  return number % 11 == static_cast<std::uint64_t>(text[10] - '0') ? 1 : 0;
}

// Four letters and eight digits once separators are removed from a text of 12
// to 15 characters; digits 3 to 6 are an MMDD date whose month may carry 50.
// There is no check digit.
constexpr CharSet kLetters4Digits8Separators{" \t\r\n\f:.-"};

int validate_Letters4Digits8Date(Text text, std::int32_t text_len) {
  if (text_len < 12 || text_len > 15) return 0;
  if (text == nullptr) return 0;  // chosen: a null text is not read
  const std::uint64_t head = load_word(text);
  if (text_len == 12) {
    // Written without separators, as most are.
    constexpr std::uint64_t kFirstFour = 0x80808080U;
    if ((letter_bytes(head) & kFirstFour) != kFirstFour) return 0;
    if (!all_digit_bytes(load_word(text + 4))) return 0;
    return offset_month_day_fields_ok(static_cast<int>(number_of_chars(text + 6, 2)),
                                      static_cast<int>(number_of_chars(text + 8, 2)));
  }
  // Bit i for text[i], from the words text[0, 8) and text[text_len - 8,
  // text_len) that cover it: the digits, and the letters (which, coming
  // first, lie in text[0, 8) if the text passes).
  const int tail_at = text_len - 8;
  const std::uint64_t tail = load_word(text + tail_at);
  const unsigned digits = marked_bytes(digit_bytes(head)) | marked_bytes(digit_bytes(tail))
                                                                << tail_at;
  const unsigned letters_and_digits = marked_bytes(letter_bytes(head)) | digits;
  // Every other character is a separator, and text_len - 12 of them leave
  // twelve.
  unsigned others = ~letters_and_digits & ((1U << text_len) - 1);
  for (std::int32_t removed = 12; removed < text_len; ++removed) {
    if (others == 0 || !kLetters4Digits8Separators.contains(text[std::countr_zero(others)]))
      return 0;
    others &= others - 1;
  }
  if (others != 0) return 0;
  // The first four that remain are the letters, the eight after them digits.
  unsigned after_letters = letters_and_digits;
  for (int i = 0; i < 4; ++i) after_letters &= after_letters - 1;
  if (after_letters != digits) return 0;
  // The date is the third to sixth digit.
  unsigned date_digits = digits & (digits - 1);
  date_digits &= date_digits - 1;
  int date[4];
  for (int& value : date) {
    value = text[std::countr_zero(date_digits)] - '0';
    date_digits &= date_digits - 1;
  }
  return offset_month_day_fields_ok(date[0] * 10 + date[1], date[2] * 10 + date[3]);
}

// Until this family has plain readings of its own, a verdict from the
// entry's answer.
Verdict explain_Letters4Digits8Date(Text text, std::int32_t text_len) {
  return interim_verdict(validate_Letters4Digits8Date(text, text_len));
}
Verdict explain_BulgariaEGN(Text text, std::int32_t text_len) {
  return interim_verdict(validate_BulgariaEGN(text, text_len));
}
Verdict explain_Digits10DateMod11(Text text, std::int32_t text_len) {
  return interim_verdict(validate_Digits10DateMod11(text, text_len));
}
Verdict explain_Digits11DateMod11(Text text, std::int32_t text_len) {
  return interim_verdict(validate_Digits11DateMod11(text, text_len));
}

}  // namespace dlpv
