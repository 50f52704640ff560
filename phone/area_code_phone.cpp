// Telephone numbers of 25 European countries, recognised by how they begin:
// the country's trunk prefix or its international prefix, one of its area
// codes, and directly after the code a blank or '-' or as many digits as the
// country's plan allows. Nothing after those digits is examined.
//
// The rules speak of searching each area code's text in the candidate, but
// only an occurrence right after the prefix (or one character later) counts,
// and an area code has at most four digits without a leading zero. So the at
// most four digit strings that start at each of those places are looked up in
// the plan's set of codes, and a candidate costs the same for 13 codes or 1932.
#include "phone/area_code_phone.h"

#include <algorithm>

#include "checks/digits.h"
#include "phone/phone_plans.h"

namespace dlpv {

namespace {

bool begins_with(Text text, std::int32_t len, std::string_view prefix) {
  if (static_cast<std::size_t>(len) < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text,
                    [](char p, unsigned char c) { return static_cast<unsigned char>(p) == c; });
}

// What directly follows an area code that ends at `end`: a blank or '-', where
// the form admits one, or a run of digits of a length within the plan's bounds.
bool follows_ok(Text text, std::int32_t len, std::int32_t end, const phone_plan& plan,
                bool blank_or_hyphen_admitted) {
  if (blank_or_hyphen_admitted && end < len && (text[end] == ' ' || text[end] == '-')) return true;
  const int run = digit_run_length(text + end, len - end, plan.max_following_digits + 1);
  return run >= plan.min_following_digits && run <= plan.max_following_digits;
}

// Whether some area code of the plan stands at text[at] and fits(width) holds
// for it, width being the code's number of digits.
template <typename Fits>
bool area_code_at(Text text, std::int32_t len, std::int32_t at, const phone_plan& plan, Fits fits) {
  if (at >= len || text[at] == '0') return false;
  std::int32_t code = 0;
  for (int width = 1; width <= kAreaCodeMaxDigits && at + width <= len; ++width) {
    const unsigned char c = text[at + width - 1];
    if (!is_digit(c)) return false;
    code = code * 10 + (c - '0');
    if (plan.area_code_set.contains(code) && fits(width)) return true;
  }
  return false;
}

// Whether the width characters at `at` equal those at at + 1: then a code
// found one place after `at` also stands at `at`, its first occurrence.
bool repeated(Text text, std::int32_t at, int width) {
  for (int i = 0; i < width; ++i)
    if (text[at + i] != text[at + i + 1]) return false;
  return true;
}

}  // namespace

const phone_plan* phone_plan_of(std::uint32_t type) {
  const std::uint32_t index = type - kPhonePlans.front().type;
  return index < kPhonePlans.size() ? &kPhonePlans[index] : nullptr;
}

int match_area_code_phone(Text text, std::int32_t text_len, const phone_plan& plan) {
  if (text == nullptr) return 0;
  const std::int32_t len = std::max(text_len, std::int32_t{0});

  if (begins_with(text, len, plan.national_prefix)) {
    const auto at = static_cast<std::int32_t>(plan.national_prefix.size());
    if (area_code_at(text, len, at, plan,
                     [&](int width) { return follows_ok(text, len, at + width, plan, true); }))
      return 1;
  }

  if (!begins_with(text, len, plan.international_prefix)) return 0;
  const auto p = static_cast<std::int32_t>(plan.international_prefix.size());
  // Written right after the prefix, a code is judged by its following digits
  // alone.
  if (area_code_at(text, len, p, plan,
                   [&](int width) { return follows_ok(text, len, p + width, plan, false); }))
    return 1;
  // With one character between the prefix and the code, a blank or '-' after
  // the code serves too.
  if (area_code_at(text, len, p + 1, plan, [&](int width) {
        return !repeated(text, p, width) && follows_ok(text, len, p + 1 + width, plan, true);
      }))
    return 1;
  return 0;
}

// Types 343 to 367: a telephone number of the type's country, judged by its
// prefix, its area code and what directly follows the area code.
int validate_AreaCodePhone(Text text, std::int32_t text_len, std::uint32_t code) {
  if (text == nullptr) return 0;
  const phone_plan* plan = phone_plan_of(code);
  if (plan == nullptr) return 0;
  return match_area_code_phone(text, text_len, *plan);
}

}  // namespace dlpv
