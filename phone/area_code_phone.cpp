// Telephone numbers of 25 European countries, recognised by how they begin:
// the country's trunk prefix or its international prefix, one of its area
// codes, and directly after the code a blank or '-' or as many digits as the
// country's plan allows. Nothing after those digits is examined.
//
// The rules speak of searching each area code's text in the candidate, but
// only an occurrence right after the prefix (or one character later) counts,
// and an area code has at most four digits without a leading zero. So the run
// of digits that starts at each of those places settles everything: which of
// its first one to four digits leave an admitted count after them, and which
// of those are in the plan's set of codes. A candidate costs the same for 13
// codes or 1932.
#include "phone/area_code_phone.h"

#include <algorithm>
#include <bit>
#include <string_view>

#include "checks/ascii.h"
#include "interface/validators.h"
#include "phone/digit_words.h"
#include "phone/phone_plans.h"

namespace dlpv {

const phone_plan* phone_plan_of(std::uint32_t type) {
  const std::uint32_t index = type - kPhonePlans.front().type;
  return index < kPhonePlans.size() ? &kPhonePlans[index] : nullptr;
}

namespace {

// What stands at `at`: an area code of the plan with an admitted follower
// (fits), or else the place right after the first code that stands there
// (-1 for none). A code's text has no leading zero; one that also stands at
// `earlier` (where that is not -1) is found there first, and not here. A
// blank or '-' after the code serves only where blank_or_hyphen.
struct CodeAt {
  bool fits;
  std::int32_t after_code;
};

CodeAt area_code_at(Text text, std::int32_t len, std::int32_t at, const phone_plan& plan,
                    bool blank_or_hyphen, std::int32_t earlier = -1) {
  CodeAt found{false, -1};
  if (at >= len || text[at] == '0') return found;
  std::int32_t code = 0;
  for (std::int32_t end = at; end < at + kAreaCodeMaxDigits && end < len && is_digit(text[end]);) {
    code = code * 10 + (text[end++] - '0');
    if (!plan.area_code_set.contains(code)) continue;
    if (earlier >= 0 && std::equal(text + at, text + end, text + earlier)) continue;
    if (found.after_code < 0) found.after_code = end;
    if (blank_or_hyphen && end < len && (text[end] == ' ' || text[end] == '-')) return {true, end};
    std::int32_t following = 0;
    while (end + following < len && is_digit(text[end + following])) ++following;
    if (following >= plan.min_following_digits && following <= plan.max_following_digits)
      return {true, end};
  }
  return found;
}

// The fault where no code with an admitted follower stands at `at`.
Verdict code_verdict(CodeAt found, std::int32_t at) {
  if (found.after_code < 0) return component_fault(at, "area code");
  return format_fault(found.after_code,
                      "a blank, '-' or the plan's count of digits after the area code");
}

bool starts_with(Text text, std::int32_t len, std::string_view prefix) {
  return len >= static_cast<std::int32_t>(prefix.size()) &&
         std::equal(prefix.begin(), prefix.end(), text);
}

}  // namespace

// Telephone number of one of 25 European countries (codes 343 to 367, the
// code selecting the country's plan in phone/phone_plans.h).
// Layout: the trunk prefix (where the plan has one) or the international
//   prefix ('+' and the calling code), an area code of the plan, then what
//   follows it; the rest of the number is not examined.
// Rule: in the national form the area code follows the trunk prefix at once;
//   in the international form it follows the prefix at once, or after one
//   character of any kind, where it must first occur. The area code is
//   followed by a blank or '-' (in the international form only after such a
//   character) or by as many digits as the plan admits.
// Accepted (Austria, 343): "+43 316 123456". Rejected: "012345678" (digits
//   follow the area code 1 directly).
Verdict explain_AreaCodePhone(Text text, std::int32_t text_len, std::uint32_t code) {
  const phone_plan* plan = phone_plan_of(code);
  if (text == nullptr || plan == nullptr || text_len <= 0)
    return length_fault("a telephone number", 0);
  // The national form: the trunk prefix (if the plan has one), then a code.
  const auto national = static_cast<std::int32_t>(plan->national_prefix.size());
  const bool national_form = starts_with(text, text_len, plan->national_prefix);
  const CodeAt national_code =
      national_form ? area_code_at(text, text_len, national, *plan, true) : CodeAt{false, -1};
  if (national_code.fits) return kAccepted;
  // The international form: the prefix, then a code at once or after one
  // character of any kind.
  if (!starts_with(text, text_len, plan->international_prefix))
    return national_form ? code_verdict(national_code, national)
                         : component_fault(0, "trunk or international prefix");
  const auto p = static_cast<std::int32_t>(plan->international_prefix.size());
  const CodeAt at_once = area_code_at(text, text_len, p, *plan, false);
  const CodeAt one_later = area_code_at(text, text_len, p + 1, *plan, true, p);
  if (at_once.fits || one_later.fits) return kAccepted;
  return code_verdict(at_once.after_code >= 0 ? at_once : one_later, p);
}

// The fast path reads the run of digits after the prefix as one word and
// looks its first one to four digits up at once, only those widths that
// leave an admitted count after them; the plans' codes are a bit set.
namespace {

using namespace phone_words;

// The run of digits that starts at a place in the text: the eight bytes from
// there, the first lowest (0 past the text), and the run's length, counted
// to kDigitRunLimit.
struct DigitRun {
  std::uint64_t bytes;
  int length;
};

DLPV_ALWAYS_INLINE DigitRun digit_run_at(Text text, std::int32_t len, std::int32_t at) {
  const std::uint64_t bytes = eight_bytes_at(text, len, at);
  int length = leading_digit_count(bytes);
  // Rarely more than eight: the rest byte by byte.
  if (length == 8)
    while (length < kDigitRunLimit && at + length < len && is_digit(text[at + length])) ++length;
  return {bytes, length};
}

// The same run one place on, its first digit dropped.
DLPV_ALWAYS_INLINE DigitRun without_first_digit(DigitRun run) {
  return {run.bytes >> 8, run.length - 1};
}

// Whether a run of digits can begin with an area code: its first digit is 1 to 9.
DLPV_ALWAYS_INLINE bool may_open_with_code(DigitRun run) {
  return run.length > 0 && (run.bytes & 0xff) != '0';
}

// The number spelt by the first `width` (1 to 4) digits of the run: moved to
// the top of four bytes, then read as a four-digit number, pairs first.
DLPV_ALWAYS_INLINE std::uint32_t leading_number(DigitRun run, int width) {
  const auto values = static_cast<std::uint32_t>(run.bytes - kZeroDigits);
  const std::uint32_t top = values << (8 * (kAreaCodeMaxDigits - width));
  const std::uint32_t pairs = top * 10 + (top >> 8);  // bytes 0 and 2: two digits each
  return (pairs & 0xff) * 100 + ((pairs >> 16) & 0xff);
}

// Whether a run of digits that may open with a code opens with an area code
// of the plan with an admitted follower: a count of following digits within
// the plan's bounds, or, where kBlankOrHyphenAdmitted, a blank or '-'. A code
// of w digits, w at most the run's length n, leaves n - w digits after it,
// and only where w is n can a blank or '-' follow. repeats_of_first, where
// given, is how many of the run's first digits in a row equal the character
// before the run: a code of no more digits than that also stands one place
// earlier, where it first occurs, and is judged there.
template <bool kBlankOrHyphenAdmitted>
DLPV_ALWAYS_INLINE bool opens_with_code(DigitRun run, const phone_plan& plan,
                                        int repeats_of_first = 0) {
  unsigned widths = plan.code_widths_by_run[static_cast<std::size_t>(run.length)];
  if (kBlankOrHyphenAdmitted && run.length <= kAreaCodeMaxDigits) {
    // The byte after the run, 0 past the end of the text.
    const auto next = static_cast<unsigned char>(run.bytes >> (8 * run.length));
    if (next == ' ' || next == '-') widths |= 1U << run.length;
  }
  widths &= ~0U << (repeats_of_first + 1);
  for (; widths != 0; widths &= widths - 1)
    if (plan.area_code_set.contains_four_digit(leading_number(run, std::countr_zero(widths))))
      return true;
  return false;
}

}  // namespace

int match_area_code_phone(Text text, std::int32_t text_len, const phone_plan& plan) {
  if (text == nullptr || text_len <= 0) return 0;
  const std::int32_t len = text_len;

  // The international prefix begins with '+', which neither the national
  // prefix nor an area code does: the first byte tells the forms apart.
  if (text[0] != '+') {
    const std::string_view national = plan.national_prefix;  // one byte at most
    const auto at = static_cast<std::int32_t>(national.size());
    if ((at > 0 && text[0] != static_cast<unsigned char>(national[0])) || at >= len) return 0;
    const DigitRun run = digit_run_at(text, len, at);
    return may_open_with_code(run) && opens_with_code<true>(run, plan);
  }

  // A text with room for a code after the prefix holds four bytes.
  const auto p = static_cast<std::int32_t>(plan.international_prefix.size());
  if (len <= p || (load_word4(text) & plan.international_mask) != plan.international_word) return 0;
  // Written right after the prefix, a code is judged by its following digits
  // alone; with one character between, a blank or '-' after the code serves
  // too.
  const DigitRun run = digit_run_at(text, len, p);
  if (may_open_with_code(run)) {
    if (opens_with_code<false>(run, plan)) return 1;
    // The same digits one place on: the character between is their first.
    const DigitRun later = without_first_digit(run);
    const std::uint64_t differences = run.bytes ^ (run.bytes >> 8);
    return may_open_with_code(later) &&
           opens_with_code<true>(later, plan, std::countr_zero(differences) / 8);
  }
  // The character at p is none of the digits 1 to 9, so no code at p + 1
  // also stands at p.
  if (p + 1 >= len) return 0;
  const DigitRun later = digit_run_at(text, len, p + 1);
  return may_open_with_code(later) && opens_with_code<true>(later, plan);
}

int validate_AreaCodePhone(Text text, std::int32_t text_len, std::uint32_t code) {
  if (text == nullptr) return 0;
  const phone_plan* plan = phone_plan_of(code);
  if (plan == nullptr) return 0;
  return match_area_code_phone(text, text_len, *plan);
}

}  // namespace dlpv
