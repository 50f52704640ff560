// The Bulgarian unified civil number (EGN): a birth date whose month carries
// the century, a serial, and a weighted mod-11 check digit.
#include <array>
#include <cstddef>
#include <cstdint>

#include "checks/ascii.h"
#include "checks/digits.h"
#include "checks/weighted.h"
#include "dates/dates.h"
#include "interface/validators.h"

namespace dlpv {

// Bulgarian EGN, code 303.
// Layout: YYMMDDSSSC, ten digits.
// Rule: the month carries 20 for the 1800s and 40 from 2000, taken out for
// the date (which allows 29 February in every year) but not for the sum; the
// first nine weighted 2, 4, 8, 5, 10, 9, 7, 3, 6 give the check digit as
// their sum mod 11, a remainder of 10 counting 0.
// Accepted: 8541011233. Rejected: 8533011234.
constexpr std::array<int, 9> kEgnWeights = {2, 4, 8, 5, 10, 9, 7, 3, 6};
static_assert(kEgnWeights.size() == 9);

Verdict explain_BulgariaEGN(Text text, std::int32_t text_len) {
  if (text == nullptr) return length_fault("a text", -1);
  if (text_len != 10) return length_fault("10 characters", text_len);
  for (int i = 0; i < 10; ++i)
    if (!is_digit(text[i])) return format_fault(i, "a digit");
  // The date with the century taken out of the month's tens digit.
  unsigned char date[6] = {text[0], text[1], text[2], text[3], text[4], text[5]};
  if (date[2] == '2' || date[2] == '4') date[2] = '0';
  if (date[2] == '3' || date[2] == '5') date[2] = '1';
  if (!date_ok_yymmdd(date)) return date_fault(0, "YYMMDD date");
  const auto check =
      static_cast<unsigned char>('0' + weighted_char_sum(text, kEgnWeights) % 11 % 10);
  if (text[9] != check) return checksum_fault(9, "check digit", check);
  return kAccepted;
}

// The same a word at a time: the digits in the words text[0, 8) and
// text[2, 10), the month's century taken out by one load.
constexpr std::array<int, 8> kEgnLaneWeights = lane_weights(kEgnWeights, 0);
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
  if (!all_digit_lanes(head) || !all_digit_lanes(load_word(text + 2))) return 0;
  const std::uint64_t values = digit_values(head);
  const int month = kEgnMonth[static_cast<std::size_t>(lane_pair(values, 2))];
  if (!month_day_fields_ok(month, lane_pair(values, 4))) return 0;
  const int sum = lane_weighted_sum<kEgnLaneWeights>(values) + (text[8] - '0') * kEgnWeights[8];
  return text[9] - '0' == sum % 11 % 10 ? 1 : 0;
}

}  // namespace dlpv
