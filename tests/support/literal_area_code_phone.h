// The area-code rules exactly as they read, trying every area code of a plan
// in turn and searching its decimal text in the candidate. Slow and plain: the
// reference that the library's matcher is compared with, and the baseline it
// is benchmarked against.
#pragma once

#include <charconv>
#include <cstddef>
#include <string_view>

#include "phone/area_code_phone.h"

namespace dlpv::testing {

inline int literal_area_code_phone(std::string_view s, const phone_plan& plan) {
  const auto following_digits = [&](std::size_t end) {
    std::size_t k = 0;
    while (end + k < s.size() && s[end + k] >= '0' && s[end + k] <= '9') ++k;
    return k;
  };
  const auto in_range = [&](std::size_t k) {
    return k >= static_cast<std::size_t>(plan.min_following_digits) &&
           k <= static_cast<std::size_t>(plan.max_following_digits);
  };
  const auto blank_or_hyphen_at = [&](std::size_t i) {
    return i < s.size() && (s[i] == ' ' || s[i] == '-');
  };

  // 1. National form.
  if (s.starts_with(plan.national_prefix)) {
    const std::size_t from = plan.national_prefix.size();
    for (const AreaCodeRange& range : plan.area_codes)
      for (std::int32_t code = range.first; code <= range.last; ++code) {
        char text[12];
        const std::string_view d(text, std::to_chars(text, text + sizeof text, code).ptr);
        if (s.find(d, from) != from) continue;
        const std::size_t end = from + d.size();
        if (blank_or_hyphen_at(end)) return 1;
        if (in_range(following_digits(end))) return 1;
      }
  }

  // 2. International form.
  if (s.starts_with(plan.international_prefix)) {
    const std::size_t p = plan.international_prefix.size();
    for (const AreaCodeRange& range : plan.area_codes)
      for (std::int32_t code = range.first; code <= range.last; ++code) {
        char text[12];
        const std::string_view d(text, std::to_chars(text, text + sizeof text, code).ptr);
        const std::size_t j = s.find(d, p);
        if (j == std::string_view::npos) continue;
        const std::size_t end = j + d.size();
        if (j == p + 1 && blank_or_hyphen_at(end)) return 1;
        if ((j == p || j == p + 1) && in_range(following_digits(end))) return 1;
      }
  }

  // 3.
  return 0;
}

}  // namespace dlpv::testing
