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

// Whether some range of the table holds value.
constexpr bool in_prefix_ranges(std::span<const PrefixRange> ranges, std::uint32_t value) {
  return std::ranges::any_of(ranges, [value](PrefixRange r) { return r.contains(value); });
}

}  // namespace dlpv
