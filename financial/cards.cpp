// Payment cards. The first six digits of a card number are its issuer
// identification number, which names the card scheme; a full card number ends
// in a Luhn check digit. UnionPay and a few domestic schemes issue 19-digit
// numbers.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "checks/ascii.h"
#include "checks/collect_chars.h"
#include "checks/digits.h"
#include "checks/luhn.h"
#include "checks/prefix.h"
#include "interface/validators.h"

namespace dlpv {

namespace {

constexpr int kCardDigits = 19;

// Blanks, tabs and NUL bytes may stand anywhere between the digits of a
// UnionPay number; nothing else may.
constexpr CharSet kUnionPaySeparators{std::string_view(" \t\0", 3)};
constexpr CharSet kUnionPayAllowed{
    std::string_view(" \t\0"
                     "0123456789",
                     13)};
constexpr PrefixRange kUnionPayPrefixes{622126, 622925};

// The quotient of the issuer value that a range tests: v / 100000, v / 10000,
// v / 1000, v / 100 or v itself (for six digits: the leading one, two, three
// or four digits, or all six).
enum Quotient : std::uint8_t { kFirst1, kFirst2, kFirst3, kFirst4, kAll6 };

struct IssuerRange {
  Quotient quotient;
  std::int32_t first;
  std::int32_t last;
};
}  // namespace

// UnionPay card number (code 318).
// Layout: 19 digits; blanks, tabs and NUL bytes may stand anywhere between
//   them, nothing else.
// Rule: the first six digits are 622126 to 622925 and the 19 pass Luhn.
// Accepted: "6221 2600 0000 0000 001". Rejected: "6221260000000000002" (its
//   check digit should be 1).
Verdict explain_UnionPayCard(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len < 0) return length_fault("19 digits", -1);
  std::uint8_t digits[kCardDigits];
  const int n = collect_digits(text, text_len, kUnionPaySeparators, digits, kCardDigits);
  if (n < 0) {
    const std::int32_t stray = first_place_outside(text, text_len, kUnionPayAllowed);
    if (stray >= 0) return format_fault(stray, "a digit, blank or tab");
  }
  if (n != kCardDigits) return length_fault("19 digits", count_of(text, text_len, kDigitChars));
  if (!kUnionPayPrefixes.contains(number_of(digits, 6)))
    return component_fault(place_of(text, text_len, kDigitChars, 0), "issuer prefix");
  if (luhn_sum(digits, kCardDigits) % 10 != 0)
    return checksum_fault(last_place_of(text, text_len, kDigitChars), "check digit",
                          '0' + luhn_check_digit(digits, kCardDigits - 1));
  return kAccepted;
}

// The fast paths of both 19-digit numbers collect their digits eight at a
// time and take the Luhn sum a word at a time; a number that opens with six
// digits has its prefix judged before the rest is read.
namespace {

// The digit values of text[0, text_len) into out, which has room for
// kCardDigits + 8 values: the bytes that are not digits are skipped when
// kSkipAny, and otherwise must be in `separators`. Returns the number of
// digits, or -1 for more than kCardDigits digits or a byte not allowed. Eight
// bytes at a time where eight are left: the digits they begin with are stored
// at once (with the values of the bytes after them, overwritten later or not
// counted), and the byte after those digits is judged.
template <bool kSkipAny>
int collect_card_digits(const unsigned char* text, std::int32_t text_len, const CharSet& separators,
                        std::uint8_t* out) {
  int count = 0;
  std::int32_t i = 0;
  while (text_len - i >= 8) {
    const std::uint64_t word = load_word(text + i);
    const int run = leading_digit_count(word);
    if (count + run > kCardDigits) return -1;
    store_word(out + count, digit_values(word));  // a digit's value in each of the run's bytes
    count += run;
    i += run;
    if (run == 8) continue;
    if (!kSkipAny && !separators.contains(text[i])) return -1;
    ++i;
  }
  // The last bytes, fewer than eight, at once when they are all digits: the
  // eight that end the text, moved so that they come first.
  const std::int32_t left = text_len - i;
  if (left > 0 && text_len >= 8) {
    const auto read_bits = static_cast<unsigned>(8 * (8 - left));
    const std::uint64_t word = load_word(text + text_len - 8) >> read_bits;
    // The bytes moved in are NUL and so not digits; the rest must be.
    const std::uint64_t moved_in = ~std::uint64_t{0} << (64 - read_bits);
    if (all_digit_lanes(word, ~moved_in)) {
      if (count + left > kCardDigits) return -1;
      store_word(out + count, digit_values(word));
      return count + left;
    }
  }
  for (; i < text_len; ++i) {
    const unsigned char c = text[i];
    if (is_digit(c)) {
      if (count == kCardDigits) return -1;
      out[count++] = static_cast<std::uint8_t>(c - '0');
    } else if (!kSkipAny && !separators.contains(c)) {
      return -1;
    }
  }
  return count;
}

}  // namespace

int validate_UnionPayCard(Text text, std::int32_t text_len) {
  // Nineteen digits need at least nineteen bytes.
  if (text == nullptr || text_len < kCardDigits) return 0;
  const auto in_range = [](std::uint32_t prefix) { return prefix >= 622126 && prefix <= 622925; };
  // A number that opens with six digits has its prefix judged before the
  // rest is read.
  const bool opens_with_six = leading_digit_count(load_word(text)) >= 6;
  if (opens_with_six && !in_range(number_of_chars(text, 6))) return 0;
  std::uint8_t digits[kCardDigits + 8];
  if (collect_card_digits<false>(text, text_len, kUnionPaySeparators, digits) != kCardDigits)
    return 0;
  if (!opens_with_six && !in_range(number_of(digits, 6))) return 0;
  return luhn_ok_by_words(digits, kCardDigits);
}

// The issuer ranges of the major card schemes.
// clang-format off
constexpr std::array<IssuerRange, 31> kIssuerRanges = {{
    {kFirst1, 4, 4},
    {kFirst2, 34, 34}, {kFirst2, 36, 37}, {kFirst2, 51, 55}, {kFirst2, 65, 65},
    {kFirst3, 300, 305}, {kFirst3, 624, 626}, {kFirst3, 637, 639}, {kFirst3, 644, 649},
    {kFirst4, 2014, 2014}, {kFirst4, 2149, 2149}, {kFirst4, 3528, 3589}, {kFirst4, 5018, 5018},
    {kFirst4, 5020, 5020}, {kFirst4, 5038, 5038}, {kFirst4, 5610, 5610}, {kFirst4, 6011, 6011},
    {kFirst4, 6282, 6288}, {kFirst4, 6304, 6304}, {kFirst4, 6333, 6334}, {kFirst4, 6706, 6706},
    {kFirst4, 6709, 6709}, {kFirst4, 6759, 6759}, {kFirst4, 6761, 6761}, {kFirst4, 6763, 6763},
    {kFirst4, 6767, 6767}, {kFirst4, 6771, 6771},
    {kAll6, 560221, 560225}, {kAll6, 564182, 564182}, {kAll6, 622126, 622925},
    {kAll6, 633110, 633110},
}};
// clang-format on
static_assert(std::ranges::all_of(kIssuerRanges,
                                  [](IssuerRange r) { return r.first > 0 && r.first <= r.last; }),
              "an issuer range is missing or reversed");

namespace {

constexpr std::int32_t issuer_divisor(Quotient quotient) {
  constexpr std::array<std::int32_t, 5> kDivisors = {100000, 10000, 1000, 100, 1};
  return kDivisors[quotient];
}

}  // namespace

// Card issuer identification number (code 340).
// Layout: six digits, the leading digits of a card number; other bytes are
//   skipped and the count of digits is not tested.
// Rule: the value v of the digits (wrapping modulo 2^32, read as signed)
//   has a quotient v / 100000, v / 10000, v / 1000, v / 100 or v itself in
//   an issuer range of the table; a first byte '0' rejects.
// Accepted: "4111 11". Rejected: "622926".
Verdict explain_CardIssuerPrefix(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len <= 0) return length_fault("an issuer number", 0);
  if (text[0] == '0') return format_fault(0, "a first digit other than 0");
  std::uint32_t wrapped = 0;
  for (std::int32_t i = 0; i < text_len; ++i)
    if (is_digit(text[i])) wrapped = wrapped * 10 + static_cast<std::uint32_t>(text[i] - '0');
  const auto v = static_cast<std::int32_t>(wrapped);
  for (const IssuerRange& range : kIssuerRanges) {
    const std::int32_t quotient = v / issuer_divisor(range.quotient);
    if (quotient >= range.first && quotient <= range.last) return kAccepted;
  }
  return component_fault(place_of(text, text_len, kDigitChars, 0), "issuer prefix");
}

// The fast path reads six digits at once and looks the value's hundred up in
// a bit table of the ranges, which settles all but the six-digit ranges.
namespace {

// For v >= 0 a quotient v / d lies in [first, last] exactly when v lies in
// [first * d, last * d + d - 1]: every range is one of six-digit values.
static_assert(std::ranges::all_of(kIssuerRanges,
                                  [](IssuerRange r) {
                                    const std::int32_t d = issuer_divisor(r.quotient);
                                    return r.first * d >= 100000 && r.last * d + d - 1 <= 999999;
                                  }),
              "an issuer range reaches outside the six-digit values");

// The six-digit values by hundreds, v / 100 - 1000, a bit for each.
using HundredBits = std::array<std::uint64_t, 9000 / 64 + 1>;

constexpr void set_hundreds(HundredBits& bits, std::int32_t first, std::int32_t last) {
  for (std::int32_t h = first / 100 - 1000; h <= last / 100 - 1000; ++h)
    bits[static_cast<std::size_t>(h / 64)] |= std::uint64_t{1} << (h % 64);
}

constexpr bool has_hundred(const HundredBits& bits, std::int32_t hundred) {
  return (bits[static_cast<std::size_t>(hundred / 64)] >> (hundred % 64)) & 1;
}

// The hundreds that the ranges of one to four leading digits cover (their
// values cover whole hundreds), and those that the ranges of all six touch.
constexpr HundredBits kIssuerHundreds = [] {
  HundredBits bits{};
  for (const IssuerRange& r : kIssuerRanges) {
    const std::int32_t d = issuer_divisor(r.quotient);
    if (r.quotient != kAll6) set_hundreds(bits, r.first * d, r.last * d + d - 1);
  }
  return bits;
}();
constexpr HundredBits kIssuerSixDigitHundreds = [] {
  HundredBits bits{};
  for (const IssuerRange& r : kIssuerRanges)
    if (r.quotient == kAll6) set_hundreds(bits, r.first, r.last);
  return bits;
}();

// The ranges of all six digits, which cover parts of hundreds.
constexpr std::size_t kSixDigitRangeCount =
    static_cast<std::size_t>(std::ranges::count(kIssuerRanges, kAll6, &IssuerRange::quotient));
constexpr std::array<IssuerRange, kSixDigitRangeCount> kSixDigitRanges = [] {
  std::array<IssuerRange, kSixDigitRangeCount> ranges{};
  std::size_t n = 0;
  for (const IssuerRange& r : kIssuerRanges)
    if (r.quotient == kAll6) ranges[n++] = r;
  return ranges;
}();

}  // namespace

int validate_CardIssuerPrefix(Text text, std::int32_t text_len) {
  if (text == nullptr) return 0;
  if (text_len <= 0 || text[0] == '0') return 0;
  // Most candidates are six digits: read at once, as eight digits after two
  // zeros.
  std::uint32_t wrapped = 0;
  unsigned char padded[8] = {'0', '0'};
  if (text_len == 6) std::memcpy(padded + 2, text, 6);
  if (text_len != 6 || !eight_digits_number(padded, wrapped)) {
    wrapped = 0;
    for (std::int32_t i = 0; i < text_len; ++i)
      if (is_digit(text[i])) wrapped = wrapped * 10 + static_cast<std::uint32_t>(text[i] - '0');
  }
  const auto v = static_cast<std::int32_t>(wrapped);
  // A wrapped negative value, like any value outside six digits, matches no
  // range.
  if (v < 100000 || v > 999999) return 0;
  const std::int32_t hundred = v / 100 - 1000;
  if (has_hundred(kIssuerHundreds, hundred)) return 1;
  if (!has_hundred(kIssuerSixDigitHundreds, hundred)) return 0;
  for (const IssuerRange& range : kSixDigitRanges)
    if (v >= range.first && v <= range.last) return 1;
  return 0;
}

// The accepted ranges of the first six digits.
constexpr std::array<PrefixRange, 3> kCard19Prefixes = {{
    {506100, 506199},
    {507865, 507964},
    {650000, 659999},
}};
static_assert(ranges_of_width(kCard19Prefixes, 6), "a prefix range is missing or reversed");

// 19-digit card number of three issuer ranges (code 342).
// Layout: 19 digits, any other bytes skipped.
// Rule: the first six digits lie in 506100 to 506199, 507865 to 507964 or
//   650000 to 659999, and the 19 pass Luhn.
// Accepted: "5061-0000-0000-0000-007". Rejected: "5061000000000000008" (its
//   check digit should be 7).
Verdict explain_Card19PrefixLuhn(Text text, std::int32_t text_len) {
  std::uint8_t digits[kCardDigits];
  const int n = collect_digits_any_separator(text, text_len, digits, kCardDigits);
  if (n != kCardDigits) return length_fault("19 digits", count_of(text, text_len, kDigitChars));
  if (!in_prefix_ranges(kCard19Prefixes, number_of(digits, 6)))
    return component_fault(place_of(text, text_len, kDigitChars, 0), "issuer prefix");
  if (luhn_sum(digits, kCardDigits) % 10 != 0)
    return checksum_fault(last_place_of(text, text_len, kDigitChars), "check digit",
                          '0' + luhn_check_digit(digits, kCardDigits - 1));
  return kAccepted;
}

// The fast path, as for code 318.
int validate_Card19PrefixLuhn(Text text, std::int32_t text_len) {
  // Nineteen digits need at least nineteen bytes.
  if (text_len < kCardDigits || text == nullptr) return 0;
  const auto in_range = [](std::uint32_t prefix) {
    return in_prefix_ranges(kCard19Prefixes, prefix);
  };
  // A number that opens with six digits has its prefix judged before the
  // rest is read.
  const bool opens_with_six = leading_digit_count(load_word(text)) >= 6;
  if (opens_with_six && !in_range(number_of_chars(text, 6))) return 0;
  std::uint8_t digits[kCardDigits + 8];
  if (collect_card_digits<true>(text, text_len, CharSet{}, digits) != kCardDigits) return 0;
  if (!opens_with_six && !in_range(number_of(digits, 6))) return 0;
  return luhn_ok_by_words(digits, kCardDigits);
}

}  // namespace dlpv
