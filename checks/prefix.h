// Issuer prefixes as ranges of the number that a candidate's leading digits
// spell.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

namespace dlpv {

// The prefixes first to last inclusive, read as numbers of one width; a
// single prefix is a range of one.
struct PrefixRange {
  std::uint32_t first;
  std::uint32_t last;

  constexpr bool contains(std::uint32_t value) const { return value >= first && value <= last; }
};

// Whether every range of the table runs forwards between numbers of `width`
// digits, for a table's static_assert.
constexpr bool ranges_of_width(std::span<const PrefixRange> ranges, int width) {
  std::uint32_t lowest = 1;
  for (int i = 1; i < width; ++i) lowest *= 10;
  return std::ranges::all_of(ranges, [lowest](PrefixRange r) {
    return r.first >= lowest && r.first <= r.last && r.last < 10 * lowest;
  });
}

// Whether some range of the table holds value.
constexpr bool in_prefix_ranges(std::span<const PrefixRange> ranges, std::uint32_t value) {
  return std::ranges::any_of(ranges, [value](PrefixRange r) { return r.contains(value); });
}

}  // namespace dlpv
