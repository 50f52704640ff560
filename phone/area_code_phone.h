// The shape of a country's telephone plan for the area-code matcher, and the
// matcher itself. The 25 plans are in phone/phone_plans.h.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string_view>

#include "interface/validators.h"

namespace dlpv {

// Area codes are positive and have at most four digits.
inline constexpr std::int32_t kAreaCodeLimit = 10000;
inline constexpr int kAreaCodeMaxDigits = 4;

// The area codes first..last; one code when built from a single number.
struct AreaCodeRange {
  // Implicit, so that a single code is written as itself in the tables.
  constexpr AreaCodeRange(std::int32_t code) : first(code), last(code) {}
  constexpr AreaCodeRange(std::int32_t first_code, std::int32_t last_code)
      : first(first_code), last(last_code) {}

  std::int32_t first;
  std::int32_t last;
};

// A plan's area codes by value, so that the matcher asks once per digit
// string that can stand in place instead of trying the codes one by one.
class AreaCodeSet {
 public:
  constexpr explicit AreaCodeSet(std::span<const AreaCodeRange> ranges) {
    for (const AreaCodeRange& range : ranges)
      for (std::int32_t code = range.first; code <= range.last; ++code) add(code);
  }

  constexpr bool contains(std::int32_t code) const {
    const auto c = static_cast<std::uint32_t>(code);
    return c < static_cast<std::uint32_t>(kAreaCodeLimit) && contains_four_digit(c);
  }

  // For a value known to be below kAreaCodeLimit, as any of four digits is.
  constexpr bool contains_four_digit(std::uint32_t code) const {
    return (bits_[code >> 6] >> (code & 63)) & 1;
  }

  constexpr int size() const {
    int n = 0;
    for (std::uint64_t word : bits_) n += std::popcount(word);
    return n;
  }

 private:
  constexpr void add(std::int32_t code) {
    const auto c = static_cast<std::uint32_t>(code);
    bits_[c >> 6] |= std::uint64_t{1} << (c & 63);
  }

  std::array<std::uint64_t, (kAreaCodeLimit + 63) / 64> bits_{};
};

// The matcher counts the run of digits that starts where an area code would
// up to this many, and judges the same run one place on too, a digit shorter:
// phone_plans.h checks that a code of four digits and a plan's greatest count
// of digits after it stay below the limit either way.
inline constexpr int kDigitRunLimit = 16;

namespace phone_plan_detail {

// Bit w of widths[n] is set when an area code of w digits at the start of a
// run of n digits leaves between min_following and max_following digits after
// it.
constexpr std::array<std::uint8_t, kDigitRunLimit + 1> code_widths_by_run(int min_following,
                                                                          int max_following) {
  std::array<std::uint8_t, kDigitRunLimit + 1> widths{};
  for (int run = 0; run <= kDigitRunLimit; ++run)
    for (int width = 1; width <= kAreaCodeMaxDigits && width <= run; ++width)
      if (run - width >= min_following && run - width <= max_following)
        widths[static_cast<std::size_t>(run)] |= static_cast<std::uint8_t>(1 << width);
  return widths;
}

// Up to four bytes as one word, the first byte lowest.
constexpr std::uint32_t little_endian_word(std::string_view bytes) {
  std::uint32_t word = 0;
  for (std::size_t i = 0; i < bytes.size() && i < 4; ++i)
    word |= std::uint32_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  return word;
}

// The mask of the first n bytes of such a word.
constexpr std::uint32_t little_endian_mask(std::size_t n) {
  return n >= 4 ? 0xffffffffU : (std::uint32_t{1} << (8 * n)) - 1;
}

}  // namespace phone_plan_detail

struct phone_plan {
  constexpr phone_plan(std::uint32_t type_code, std::string_view country_name,
                       std::string_view national, std::string_view international,
                       std::span<const AreaCodeRange> codes, int min_following, int max_following)
      : type(type_code),
        country(country_name),
        national_prefix(national),
        international_prefix(international),
        area_codes(codes),
        min_following_digits(min_following),
        max_following_digits(max_following),
        area_code_set(codes),
        code_widths_by_run(phone_plan_detail::code_widths_by_run(min_following, max_following)),
        international_word(phone_plan_detail::little_endian_word(international)),
        international_mask(phone_plan_detail::little_endian_mask(international.size())) {}

  std::uint32_t type;  // the entity type code that selects the plan
  std::string_view country;
  std::string_view national_prefix;       // "0" or empty
  std::string_view international_prefix;  // '+' and the country calling code
  std::span<const AreaCodeRange> area_codes;
  int min_following_digits;  // digits that may directly follow the area code
  int max_following_digits;
  AreaCodeSet area_code_set;  // area_codes, looked up by value

  // Derived for the matcher: bit w of code_widths_by_run[n] is set when a
  // code of w digits that opens a run of n digits is followed by an admitted
  // count of digits; the international prefix as a word of its bytes in
  // memory order, the first lowest, and the mask of the bytes it has.
  std::array<std::uint8_t, kDigitRunLimit + 1> code_widths_by_run;
  std::uint32_t international_word;
  std::uint32_t international_mask;
};

// Whether text[0, text_len) begins like a number of the plan: a prefix, one of
// its area codes, and directly after the code either a blank or '-' or a count
// of digits within the plan's bounds.
int match_area_code_phone(Text text, std::int32_t text_len, const phone_plan& plan);

// The plan of an entity type code from 343 to 367; nullptr for any other code.
const phone_plan* phone_plan_of(std::uint32_t type);

}  // namespace dlpv
