// Telephone numbers judged without an area-code table: German numbers by the
// prefixes and lengths of the German numbering plan (geographic numbers,
// mobile, freephone, premium and other service ranges, and a few short
// numbers), and two checks that look only at a number's first character, its
// count of digits and where its separators stand.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "checks/collect_chars.h"
#include "checks/digits.h"
#include "interface/validators.h"
#include "phone/digit_words.h"

namespace dlpv {

namespace {

// A German number has at most 13 digits after its trunk prefix; the ranges
// are told apart by its first six.
constexpr int kGermanMaxDigits = 13;
constexpr int kRangeDigits = 6;

// Prefixes by the count of digits after the trunk prefix that they require.
constexpr std::string_view kNotGeographic[] = {"800", "801", "900", "901", "902"};
constexpr std::string_view kThreeDigits[] = {"310", "311"};
constexpr std::string_view kFourDigits[] = {"10"};
constexpr std::string_view kFiveDigits[] = {"100", "19"};
constexpr std::string_view kTenDigits[] = {"16", "17", "800"};
constexpr std::string_view kElevenDigits[] = {"15", "176", "1609", "18", "32", "700", "9009"};
constexpr std::string_view kThirteenDigits[] = {"137", "138"};
constexpr std::string_view kAnyOtherCount[] = {"198", "199", "11", "12"};
static_assert(std::size(kNotGeographic) == 5 && std::size(kThreeDigits) == 2 &&
              std::size(kFourDigits) == 1 && std::size(kFiveDigits) == 2 &&
              std::size(kTenDigits) == 3 && std::size(kElevenDigits) == 7 &&
              std::size(kThirteenDigits) == 2 && std::size(kAnyOtherCount) == 4);

// The digits of a German number after its first character, as text: at
// most 13, compared with the prefixes of the tables.
struct GermanDigits {
  char digits[kGermanMaxDigits];
  int count;

  bool begins_with(std::string_view prefix) const {
    return static_cast<int>(prefix.size()) <= count &&
           std::string_view(digits, prefix.size()) == prefix;
  }
  template <std::size_t N>
  bool begins_with_any(const std::string_view (&prefixes)[N]) const {
    for (std::string_view prefix : prefixes)
      if (begins_with(prefix)) return true;
    return false;
  }
};

// Whether the plan admits the number: geographic numbers of 10 or 11
// digits, then the service ranges by prefix and count.
bool plan_admits(const GermanDigits& d) {
  if (d.count >= 1 && d.digits[0] >= '2' && !d.begins_with_any(kNotGeographic) &&
      (d.count == 10 || d.count == 11))
    return true;
  if (d.begins_with("181") && d.count >= 7) return true;
  switch (d.count) {
    case 3:
      return d.begins_with_any(kThreeDigits);
    case 4:
      return d.begins_with_any(kFourDigits);
    case 5:
      return d.begins_with_any(kFiveDigits);
    case 10:
      return d.begins_with_any(kTenDigits) ||
             (d.begins_with("180") && d.digits[3] >= '1' && d.digits[3] <= '7') ||
             (d.begins_with("900") &&
              (d.digits[3] == '1' || d.digits[3] == '3' || d.digits[5] == '5'));
    case 11:
      return d.begins_with_any(kElevenDigits);
    case 13:
      return d.begins_with_any(kThirteenDigits);
    default:
      return d.begins_with_any(kAnyOtherCount);
  }
}

// The plan's verdict on the digits of text[1, n): the first character (the
// trunk '0', or the separator after a country code) is skipped whatever it
// is. `offset` is where text stands in the candidate.
Verdict plan_verdict(Text text, std::int32_t n, std::int32_t offset) {
  std::uint8_t values[kGermanMaxDigits];
  GermanDigits d{};
  d.count = collect_digits_any_separator(text + 1, n - 1, values, kGermanMaxDigits);
  if (d.count < 0) return length_fault("at most 13 digits after the trunk prefix", -1);
  for (int i = 0; i < d.count; ++i) d.digits[i] = static_cast<char>('0' + values[i]);
  if (plan_admits(d)) return kAccepted;
  const std::int32_t first = place_of(text + 1, n - 1, kDigitChars, 0);
  return component_fault(first < 0 ? -1 : offset + 1 + first,
                         "number range for its count of digits");
}

// 19222, the emergency and service numbers 110, 112 and 115, and the ranges
// 116xxx and 118xx (the characters after 116 or 118 are not examined).
Verdict short_number_verdict(Text text, std::int32_t n) {
  if (n > 6) return length_fault("at most 6 characters for a short number", n);
  if (std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(n)) == "19222")
    return kAccepted;
  const bool known = n >= 3 && text[1] == '1' &&
                     (((text[2] == '0' || text[2] == '2' || text[2] == '5') && n == 3) ||
                      (text[2] == '6' && n == 6) || (text[2] == '8' && n == 5));
  return known ? kAccepted : component_fault(0, "short number");
}

}  // namespace

// German telephone number (code 306).
// Layout: by its first character: "(030) 12345678" or "(+49) 30 1234567"
//   parenthesised; '+', two characters of country code and a separator, then
//   the number; a trunk '0' and the number; or a short number beginning
//   with 1.
// Rule: parenthesised, 10 or 11 digits from the third character (the fourth
//   after "(+"); otherwise the digits after the trunk '0' or the separator
//   (at most 13) are a geographic number of 10 or 11 digits or a service
//   range by prefix and count; short numbers are 19222, 110, 112, 115,
//   116 and three characters, and 118 and two.
// Accepted: "030 12345678". Rejected: "030 1234567" (9 digits).
Verdict explain_GermanyPhone(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len < 1) return length_fault("a telephone number", 0);
  switch (text[0]) {
    case '(': {
      // Counted from the third character, or the fourth after "(+".
      const std::int32_t start = text_len > 1 && text[1] == '+' ? 3 : 2;
      const std::int32_t count =
          start < text_len ? count_of(text + start, text_len - start, kDigitChars) : 0;
      return count == 10 || count == 11 ? kAccepted : length_fault("10 or 11 digits", count);
    }
    case '+':
      // The country code's two characters are taken as they are.
      if (text_len <= 3) return length_fault("a number after the country code", text_len);
      return plan_verdict(text + 3, text_len - 3, 3);
    case '0':
      return plan_verdict(text, text_len, 0);
    case '1':
      return short_number_verdict(text, text_len);
    default:
      return format_fault(0, "'(', '+', '0' or '1'");
  }
}

// The fast path reads the first six digits as one word, and compares it with
// each prefix's word of digit values.
namespace {

// A prefix of digits, as the word of its digit values (first lowest) and the
// mask of its bytes, to be compared with the word of a number's first digits.
struct DigitPrefix {
  constexpr DigitPrefix() = default;
  // Implicit, so that a prefix is written as its digits.
  template <std::size_t N>
  consteval DigitPrefix(const char (&digits)[N]) : DigitPrefix(std::string_view(digits, N - 1)) {}
  consteval DigitPrefix(std::string_view digits) {
    for (std::size_t i = 0; i < digits.size(); ++i) {
      mask |= std::uint64_t{0xff} << (8 * i);
      values |= std::uint64_t(digits[i] - '0') << (8 * i);
    }
  }
  std::uint64_t mask = 0;
  std::uint64_t values = 0;
};

// The first digits of a number, from phone_words::first_digit_values: the
// 0xff bytes past its last digit keep a prefix longer than the number from
// matching.
class FirstDigits {
 public:
  explicit FirstDigits(std::uint64_t values) : values_(values) {}

  int operator[](int i) const { return static_cast<std::uint8_t>(values_ >> (8 * i)); }

  bool begins_with(DigitPrefix prefix) const { return (values_ & prefix.mask) == prefix.values; }

  template <std::size_t N>
  bool begins_with_any(const std::array<DigitPrefix, N>& prefixes) const {
    for (DigitPrefix prefix : prefixes)
      if (begins_with(prefix)) return true;
    return false;
  }

 private:
  std::uint64_t values_;
};

template <std::size_t N>
consteval std::array<DigitPrefix, N> digit_prefixes(const std::string_view (&prefixes)[N]) {
  std::array<DigitPrefix, N> words{};
  for (std::size_t i = 0; i < N; ++i) words[i] = DigitPrefix(prefixes[i]);
  return words;
}
constexpr auto kNotGeographicWords = digit_prefixes(kNotGeographic);
constexpr auto kThreeDigitWords = digit_prefixes(kThreeDigits);
constexpr auto kFourDigitWords = digit_prefixes(kFourDigits);
constexpr auto kFiveDigitWords = digit_prefixes(kFiveDigits);
constexpr auto kTenDigitWords = digit_prefixes(kTenDigits);
constexpr auto kElevenDigitWords = digit_prefixes(kElevenDigits);
constexpr auto kThirteenDigitWords = digit_prefixes(kThirteenDigits);
constexpr auto kAnyOtherCountWords = digit_prefixes(kAnyOtherCount);

// The digits of text[1, n) (the first character, a trunk '0' or the separator
// after a country code, is skipped whatever it is) judged by the German plan:
// geographic numbers of 10 or 11 digits, then the service ranges by prefix and
// count. n is at least 1.
int germany_phone_plan_ok(Text text, std::int32_t n) {
  const phone_words::DigitCount digits =
      phone_words::count_digits_keeping_first(text + 1, n - 1, kRangeDigits);
  const std::int32_t count = digits.count;
  if (count > kGermanMaxDigits) return 0;
  const FirstDigits d(digits.first_values);

  // With no digits, d[0] is 0xff, but the count of 10 or 11 fails.
  if (d[0] >= 2 && !d.begins_with_any(kNotGeographicWords) && (count == 10 || count == 11))
    return 1;
  if (d.begins_with("181") && count >= 7) return 1;

  switch (count) {
    case 3:
      return d.begins_with_any(kThreeDigitWords);
    case 4:
      return d.begins_with_any(kFourDigitWords);
    case 5:
      return d.begins_with_any(kFiveDigitWords);
    case 10:
      return d.begins_with_any(kTenDigitWords) ||
             (d.begins_with("180") && d[3] >= 1 && d[3] <= 7) ||
             (d.begins_with("900") && (d[3] == 1 || d[3] == 3 || d[5] == 5));
    case 11:
      return d.begins_with_any(kElevenDigitWords);
    case 13:
      return d.begins_with_any(kThirteenDigitWords);
    default:
      return d.begins_with_any(kAnyOtherCountWords);
  }
}

// 19222, the emergency and service numbers 110, 112 and 115, and the ranges
// 116xxx and 118xx (the characters after 116 or 118 are not examined).
int germany_short_number_ok(Text text, std::int32_t n) {
  if (n > 6) return 0;
  if (n == 5 && std::string_view(reinterpret_cast<const char*>(text), 5) == "19222") return 1;
  if (n < 3 || text[1] != '1') return 0;
  switch (text[2]) {
    case '0':
    case '2':
    case '5':
      return n == 3;
    case '6':
      return n == 6;
    case '8':
      return n == 5;
    default:
      return 0;
  }
}

// "(030) 12345678" or "(+49) 30 1234567": 10 or 11 digits counted from the
// third character, or from the fourth after "(+", which leaves out the trunk
// '0' or the country code's first digit.
int germany_parenthesised_ok(Text text, std::int32_t n) {
  const std::int32_t start = n > 1 && text[1] == '+' ? 3 : 2;
  if (start >= n) return 0;
  const std::int32_t count = phone_words::count_digits_by_words(text + start, n - start);
  return count == 10 || count == 11;
}

}  // namespace

int validate_GermanyPhone(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len < 1) return 0;
  switch (text[0]) {
    case '(':
      return germany_parenthesised_ok(text, text_len);
    case '+':
      // The country code's two characters are taken as they are.
      return text_len > 3 && germany_phone_plan_ok(text + 3, text_len - 3);
    case '0':
      return germany_phone_plan_ok(text, text_len);
    case '1':
      return germany_short_number_ok(text, text_len);
    default:
      return 0;
  }
}

// Telephone number judged by its count of digits (code 322).
// Layout: a first character '6', '+' or '0', then digits among any other
//   characters.
// Rule: 10 or 11 digits in all after a '6' or '+', 9 or 10 after a '0'.
// Accepted: "+60 12 345 6789". Rejected: "01234567890" (11 digits).
Verdict explain_PhoneDigitCount(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len < 1) return length_fault("a telephone number", 0);
  const std::int32_t count = count_of(text, text_len, kDigitChars);
  if (text[0] == '6' || text[0] == '+')
    return count == 10 || count == 11 ? kAccepted : length_fault("10 or 11 digits", count);
  if (text[0] == '0')
    return count == 9 || count == 10 ? kAccepted : length_fault("9 or 10 digits", count);
  return format_fault(0, "'6', '+' or '0'");
}

// The fast path counts the digits eight at a time.
int validate_PhoneDigitCount(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len < 1) return 0;
  if (text[0] == '6' || text[0] == '+') {
    const std::int32_t count = phone_words::count_digits_by_words(text, text_len);
    return count == 10 || count == 11;
  }
  if (text[0] == '0') {
    const std::int32_t count = phone_words::count_digits_by_words(text, text_len);
    return count == 9 || count == 10;
  }
  return 0;
}

// Where a number of type 324 has its first '(' and ')' (-1 for none) and its
// first two other non-digits after the first character (-1 for none).
struct SeparatorMarks {
  std::int32_t open = -1;
  std::int32_t close = -1;
  int first_separator = -1;
  int second_separator = -1;

  void note(std::int32_t i, unsigned char c) {
    if (c == '(' && open < 0) {
      open = i;
    } else if (c == ')' && close < 0) {
      close = i;
    } else if (first_separator < 0) {
      first_separator = c;
    } else if (second_separator < 0) {
      second_separator = c;
    }
  }
};

// Telephone number judged by its separators (code 324).
// Layout: a national number beginning with '0', or an international one
//   beginning with '+'; the non-digits after the first character are its
//   separators, the first '(' and ')' its parentheses.
// Rule: a national number has 11 digits and '-' as its first separator; an
//   international one has 12 digits and either parentheses with a blank
//   before '(' and after ')', or first and second separators alike, a
//   separator that is not there counting as '+'.
// Accepted: "+44 (20) 1234 5678". Rejected: "020 1234 5678" (a blank first).
Verdict explain_PhoneSeparatorForm(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len < 1) return length_fault("a telephone number", 0);
  if (text[0] != '+' && text[0] != '0') return format_fault(0, "'+' or '0'");
  SeparatorMarks marks;
  for (std::int32_t i = 1; i < text_len; ++i)
    if (!is_digit(text[i])) marks.note(i, text[i]);
  const std::int32_t digits = count_of(text, text_len, kDigitChars);
  if (text[0] == '0') {
    if (marks.first_separator != '-') return format_fault(-1, "'-' as the first separator");
    return digits == 11 ? kAccepted : length_fault("11 digits", digits);
  }
  if (marks.open >= 0 && marks.close >= 0) {
    if (text[marks.open - 1] != ' ') return format_fault(marks.open - 1, "a blank before '('");
    if (marks.close + 1 >= text_len || text[marks.close + 1] != ' ')
      return format_fault(marks.close, "a blank after ')'");
  } else {
    // A separator that is not there counts as the leading '+'.
    const int first = marks.first_separator < 0 ? '+' : marks.first_separator;
    const int second = marks.second_separator < 0 ? '+' : marks.second_separator;
    if (first != second) return format_fault(-1, "the same separator twice");
  }
  return digits == 12 ? kAccepted : length_fault("12 digits", digits);
}

// The fast path counts the digits first, which settles most candidates, and
// passes over the digits eight at a time.
int validate_PhoneSeparatorForm(Text text, std::int32_t text_len) {
  if (text == nullptr || text_len < 1) return 0;
  if (text[0] != '+' && text[0] != '0') return 0;
  const bool national = text[0] == '0';
  // The count of digits settles most candidates before any separator is read.
  const std::int32_t digits = phone_words::count_digits_by_words(text, text_len);
  if (digits != (national ? 11 : 12)) return 0;

  // The first '(' and ')' and the first two other non-digits after the first
  // character; the scan ends once what is found decides the form.
  SeparatorMarks marks;
  const auto note = [&marks](std::int32_t i, unsigned char c) { marks.note(i, c); };
  if (national) {
    phone_words::for_each_non_digit(text, text_len, 1, [&](std::int32_t i, unsigned char c) {
      note(i, c);
      return marks.first_separator >= 0;
    });
    return marks.first_separator == '-';
  }
  phone_words::for_each_non_digit(text, text_len, 1, [&](std::int32_t i, unsigned char c) {
    note(i, c);
    return marks.open >= 0 && marks.close >= 0;
  });
  if (marks.open >= 0 && marks.close >= 0)
    return text[marks.open - 1] == ' ' && marks.close + 1 < text_len &&
           text[marks.close + 1] == ' ';
  // A separator that is not there counts as the leading '+'.
  const int first = marks.first_separator < 0 ? '+' : marks.first_separator;
  const int second = marks.second_separator < 0 ? '+' : marks.second_separator;
  return first == second;
}

}  // namespace dlpv
