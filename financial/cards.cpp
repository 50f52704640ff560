// Payment cards. The first six digits of a card number are its issuer
// identification number, which names the card scheme; a full card number ends
// in a Luhn check digit. UnionPay and a few domestic schemes issue 19-digit
// numbers.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "checks/ascii.h"
#include "checks/digits.h"
#include "checks/luhn.h"
#include "interface/validators.h"

namespace dlpv {

namespace {

constexpr int kCardDigits = 19;

// Blanks, tabs and NUL bytes may stand anywhere between the digits of a
// UnionPay number; nothing else may.
constexpr CharSet kUnionPaySeparators{std::string_view(" \t\0", 3)};

struct PrefixRange {
  std::uint32_t first;
  std::uint32_t last;
};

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

// UnionPay card: 19 digits, blanks, tabs and NUL bytes skipped, beginning with
// 622126 to 622925 and passing Luhn.
int validate_UnionPayCard(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len < 0) return 0;
  std::uint8_t digits[kCardDigits];
  if (collect_digits(text, text_len, kUnionPaySeparators, digits, kCardDigits) != kCardDigits)
    return 0;
  const std::uint32_t prefix = number_of(digits, 6);
  if (prefix < 622126 || prefix > 622925) return 0;
  return luhn_ok(digits, kCardDigits);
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

// Card issuer identification number: the value v of the digits (other bytes
// skipped, wrapping modulo 2^32 and read as signed) is accepted when one of its
// quotients falls in an issuer range. The count of digits is not tested.
int validate_CardIssuerPrefix(Text text, std::int32_t text_len) {
  if (text == nullptr) return 0;
  if (text_len <= 0 || text[0] == '0') return 0;
  std::uint32_t wrapped = 0;
  for (std::int32_t i = 0; i < text_len; ++i)
    if (is_digit(text[i])) wrapped = wrapped * 10 + static_cast<std::uint32_t>(text[i] - '0');
  const auto v = static_cast<std::int32_t>(wrapped);
  // Division truncates toward zero, so a wrapped negative value has negative
  // quotients and matches no range.
  const std::array<std::int32_t, 5> quotients = {v / 100000, v / 10000, v / 1000, v / 100, v};
  for (const IssuerRange& range : kIssuerRanges) {
    const std::int32_t q = quotients[range.quotient];
    if (q >= range.first && q <= range.last) return 1;
  }
  return 0;
}

// The accepted ranges of the first six digits.
constexpr std::array<PrefixRange, 3> kCard19Prefixes = {{
    {506100, 506199},
    {507865, 507964},
    {650000, 659999},
}};
static_assert(std::ranges::all_of(kCard19Prefixes,
                                  [](PrefixRange r) {
                                    return r.first >= 100000 && r.first <= r.last &&
                                           r.last <= 999999;
                                  }),
              "a prefix range is missing or reversed");

// 19-digit card number: 19 digits, any other bytes skipped, whose first six
// lie in one of the ranges and which pass Luhn.
int validate_Card19PrefixLuhn(Text text, std::int32_t text_len) {
  if (text_len <= 0 || text == nullptr) return 0;
  std::uint8_t digits[kCardDigits];
  if (collect_digits_any_separator(text, text_len, digits, kCardDigits) != kCardDigits) return 0;
  const std::uint32_t prefix = number_of(digits, 6);
  bool in_range = false;
  for (const PrefixRange& range : kCard19Prefixes)
    in_range = in_range || (prefix >= range.first && prefix <= range.last);
  if (!in_range) return 0;
  return luhn_ok(digits, kCardDigits);
}

}  // namespace dlpv
