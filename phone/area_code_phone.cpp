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

#include <bit>
#include <cstring>

#include "checks/digits.h"
#include "phone/phone_plans.h"

// The matcher's steps are inlined whole into it: a call left on any path,
// even a rare one, makes every candidate pay for saving registers.
#if defined(__GNUC__)
#define DLPV_MATCHER_STEP [[gnu::always_inline]] inline
#define DLPV_MATCHER_FORM [[gnu::noinline]]
#else
#define DLPV_MATCHER_FORM
#define DLPV_MATCHER_STEP inline
#endif

namespace dlpv {

namespace {

// sizeof(Word) bytes as one word, the first byte lowest.
template <typename Word>
Word little_endian_load(const unsigned char* bytes) {
  Word word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    Word reversed = 0;
    for (std::size_t i = 0; i < sizeof word; ++i)
      reversed = reversed << 8 | ((word >> (8 * i)) & 0xff);
    word = reversed;
  }
  return word;
}

// text[at, len) as a word, the first byte lowest, for fewer than eight bytes
// from `at` on: bytes from len on read as 0, which is no digit. A short text
// is read by loads that overlap (their bytes agree where they do).
DLPV_MATCHER_STEP std::uint64_t last_bytes_from(Text text, std::int32_t len, std::int32_t at) {
  const auto shift = [](std::int32_t bytes) { return static_cast<unsigned>(8 * bytes); };
  if (len >= 8) return little_endian_load<std::uint64_t>(text + len - 8) >> shift(8 - (len - at));
  std::uint64_t whole;
  if (len >= 4) {
    whole = little_endian_load<std::uint32_t>(text) |
            std::uint64_t{little_endian_load<std::uint32_t>(text + len - 4)} << shift(len - 4);
  } else {
    whole = text[0] | std::uint64_t{text[len / 2]} << shift(len / 2) |
            std::uint64_t{text[len - 1]} << shift(len - 1);
  }
  return whole >> shift(at);
}

// text[at, at + 8) as a word, the first byte lowest; bytes from len on read
// as 0. at < len.
DLPV_MATCHER_STEP std::uint64_t eight_bytes_at(Text text, std::int32_t len, std::int32_t at) {
  return len - at >= 8 ? little_endian_load<std::uint64_t>(text + at)
                       : last_bytes_from(text, len, at);
}

constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;

// The number of digits that the word's bytes open with, 0 to 8. Taking '0'
// from every byte leaves each digit 0 to 9, without a borrow below the first
// byte that is no digit; that byte is the lowest whose high bit is set either
// in the difference or once 0x76 is added (0x76 + 9 is 0x7f).
int leading_digit_count(std::uint64_t word) {
  const std::uint64_t values = word - '0' * kEveryByte;
  const std::uint64_t not_digit = (values | (values + 0x76 * kEveryByte)) & (0x80 * kEveryByte);
  return std::countr_zero(not_digit) / 8;
}

// The number spelt by the first `width` (1 to 4) of the digit values in the
// low bytes of `values`: moved to the top of four bytes, then read as a
// four-digit number, pairs first.
std::uint32_t leading_number(std::uint32_t values, int width) {
  const std::uint32_t top = values << (8 * (kAreaCodeMaxDigits - width));
  const std::uint32_t pairs = top * 10 + (top >> 8);  // bytes 0 and 2: two digits each
  return (pairs & 0xff) * 100 + ((pairs >> 16) & 0xff);
}

// Whether the width characters at `at` equal those at at + 1: then a code
// found one place after `at` also stands at `at`, its first occurrence.
DLPV_MATCHER_STEP bool repeated(Text text, std::int32_t at, int width) {
  for (int i = 0; i < width; ++i)
    if (text[at + i] != text[at + i + 1]) return false;
  return true;
}

// Whether an area code of the plan stands at text[at] with an admitted
// follower: a count of following digits within the plan's bounds, or, where
// kBlankOrHyphenAdmitted, a blank or '-'. A code one character after the
// international prefix (kAfterOneCharacter) counts only where it does not
// already stand one place earlier. Each form is an instance of its own, called
// once and so inlined where it is called.
//
// A code has no leading zero and is followed by digits or by something else,
// so the run of digits that starts at `at` settles everything: a code of w
// digits, w at most the run's length n, leaves n - w digits after it, and
// only where w is n can a blank or '-' follow.
template <bool kBlankOrHyphenAdmitted, bool kAfterOneCharacter>
bool area_code_at(Text text, std::int32_t len, std::int32_t at, const phone_plan& plan) {
  if (at >= len || static_cast<unsigned char>(text[at] - '1') > 8) return false;
  const std::uint64_t word = eight_bytes_at(text, len, at);
  int run = leading_digit_count(word);
  // Past eight digits only a plan that admits four or more after its code
  // tells one length from another.
  if (run == 8 && plan.max_following_digits + kAreaCodeMaxDigits >= 8 && at + 8 < len)
    run += leading_digit_count(eight_bytes_at(text, len, at + 8));

  unsigned widths = plan.code_widths_by_run[static_cast<std::size_t>(run)];
  if (kBlankOrHyphenAdmitted && run <= kAreaCodeMaxDigits) {
    // The byte after the run, 0 past the end of the text.
    const auto next = static_cast<unsigned char>(word >> (8 * run));
    if (next == ' ' || next == '-') widths |= 1U << run;
  }

  const auto values = static_cast<std::uint32_t>(word - '0' * kEveryByte);
  for (; widths != 0; widths &= widths - 1) {
    const int width = std::countr_zero(widths);
    if (plan.area_code_set.contains_four_digit(leading_number(values, width)) &&
        !(kAfterOneCharacter && repeated(text, at - 1, width)))
      return true;
  }
  return false;
}

}  // namespace

const phone_plan* phone_plan_of(std::uint32_t type) {
  const std::uint32_t index = type - kPhonePlans.front().type;
  return index < kPhonePlans.size() ? &kPhonePlans[index] : nullptr;
}

namespace {

// Each form of number in a function of its own, which the matcher's first
// byte test jumps to: with both inline the registers they need together
// would be saved and restored for every candidate.
DLPV_MATCHER_FORM int national_form(Text text, std::int32_t len, const phone_plan& plan) {
  const std::string_view national = plan.national_prefix;  // one byte at most
  if (!national.empty() && text[0] != static_cast<unsigned char>(national[0])) return 0;
  return area_code_at<true, false>(text, len, static_cast<std::int32_t>(national.size()), plan);
}

DLPV_MATCHER_FORM int international_form(Text text, std::int32_t len, const phone_plan& plan) {
  // A text with room for a code after the prefix holds four bytes.
  const auto p = static_cast<std::int32_t>(plan.international_prefix.size());
  if (len <= p || (little_endian_load<std::uint32_t>(text) & plan.international_mask) !=
                      plan.international_word)
    return 0;
  // Written right after the prefix, a code is judged by its following digits
  // alone; with one character between, a blank or '-' after the code serves
  // too.
  return area_code_at<false, false>(text, len, p, plan) ||
         area_code_at<true, true>(text, len, p + 1, plan);
}

}  // namespace

int match_area_code_phone(Text text, std::int32_t text_len, const phone_plan& plan) {
  if (text == nullptr || text_len <= 0) return 0;
  // The international prefix begins with '+', which neither the national
  // prefix nor an area code does: the first byte tells the forms apart.
  return text[0] == '+' ? international_form(text, text_len, plan)
                        : national_form(text, text_len, plan);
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
