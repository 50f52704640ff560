// The pattern table. Each body describes the layouts that its code's
// validator can accept, with the separators it allows; the matcher adds the
// boundary (no letter or digit may touch a candidate) around every body.
// Placeholders: {phone} is a telephone plan's prefixes, area codes and the
// digits after them; {first_name} is one first name of the loaded list.
#include "scan/patterns.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>

#include "phone/phone_plans.h"

namespace dlpv::scan {
namespace {

// clang-format off
// Layouts left out on purpose are listed in docs/scan.md.
constexpr PatternRow kRows[] = {
    {101, 101, R"([A-Za-z]{8}[0-9]{2}[A-Za-z][0-9]{2}[A-Za-z])"},
    {102, 102, R"([A-Za-z]{2}[0-9]{2}[A-Za-z0-9]{11,28})"},
    {102, 102, R"([A-Za-z]{2}[0-9]{2}(?: [A-Za-z0-9]{4}){2,7}(?: [A-Za-z0-9]{1,3})?)"},
    {103, 103, R"([0-9]{10})"},
    {103, 103, R"([0-9]{3}-[0-9]{3}-[0-9]{4})"},
    {104, 104, R"([0-9]{9}[A-Z][A-Z0-9]?)"},
    {104, 104, R"([0-9]{3}-[0-9]{2}-[0-9]{4}-[A-Z][A-Z0-9]?)"},
    {105, 105, R"([0-9]{8})"},
    {105, 105, R"([0-9]{2}(?:[0-9]{2})?-[0-9]{1,2}-[0-9]{1,2})"},
    {105, 105, R"([0-9]{2}(?:[0-9]{2})?/[0-9]{1,2}/[0-9]{1,2})"},
    {105, 105, R"([0-9]{2}(?:[0-9]{2})?\.[0-9]{1,2}\.[0-9]{1,2})"},
    {105, 105, R"([0-9]{4} [0-9]{1,2} [0-9]{1,2})"},
    {106, 106, R"([A-Za-z0-9]{4}[A-Z]{2}[A-Za-z0-9]{2}(?:[A-Za-z0-9]{3})?)"},
    {106, 106, R"([A-Za-z0-9]{4}[ -][A-Z]{2}[ -][A-Za-z0-9]{2}(?:[ -][A-Za-z0-9]{3})?)"},
    {107, 107, R"([0-9]{15})"},
    {107, 107, R"([0-9]{13} [0-9]{2})"},
    {108, 108, R"([0-9]{8}-[A-Z])"},
    {109, 109, R"([0-9]{7}[A-V]W?)"},
    {110, 110, R"([0-9]{11})"},
    {111, 111, R"([0-9]{6}[-+A][0-9]{3}[0-9A-Y])"},
    {113, 113, R"([A-Za-z]{2}[ .:-]?[A-Za-z]{2}[ .:-]?[0-9]{2}[ .:-]?[0-9]{4}[ .:-]?[0-9]{2})"},
    {114, 114, R"([0-9]{6}[A-Za-z]{0,8})"},
    {115, 115, R"([A-Za-z0-9]{4}[0-9]{6})"},
    {116, 116, R"([0-9]{11})"},
    {116, 116, R"([0-9]{4}[ -][0-9]{4}[ -][0-9]{3})"},
    {117, 117, R"([0-9]{11})"},
    {118, 118, R"([0-9]{8})"},
    {119, 119, R"([0-9]{8})"},
    {119, 119, R"([0-9]{4}[ -][0-9]{4})"},
    {120, 120, R"([A-Z]{3}[0-9]{6})"},
    {121, 121, R"([A-Za-z&]{4}[0-9]{6})"},
    {121, 121, R"([A-Za-z&]{3,4}[0-9]{6}[A-Za-z0-9]{3})"},
    {121, 121, R"([A-Za-z]{4}[0-9]{6}[A-Za-z]{6}[A-Za-z0-9]{2})"},
    {122, 122, R"([0-9]{13})"},
    {123, 123, R"({first_name}(?: [A-Za-z\x80-\xff][A-Za-z\x80-\xff'-]{0,39}){1,3})"},
    {124, 124, R"([0-9]{14})"},
    {124, 124, R"([0-9](?:[ ./-]?[0-9]){13})"},
    {125, 125, R"([A-Za-z]{2}[0-9]{5})"},
    {125, 125, R"([A-Z][0-9]{6})"},
    {125, 125, R"([0-9]{7})"},
    {126, 126, R"([0-9]{11})"},
    {300, 300, R"([STFG][0-9]{7}[A-Z])"},
    {301, 301, R"([0-9]{3}[. ][0-9]{3}[. ][0-9]{3}-[0-9]{2})"},
    {302, 302, R"([0-9](?:[ .:-]?[0-9]){10})"},
    {303, 303, R"([0-9]{10})"},
    {304, 304, R"([0-9]{1,9}[ /.-][0-9]{1,9})"},
    {304, 304, R"([0-9]{10}[/-])"},
    {304, 304, R"([/-][0-9]{10})"},
    {305, 305, R"([1-6][0-9]{10})"},
    {306, 306, R"(0[0-9](?:[ /-]?[0-9]){1,12})"},
    {306, 306, R"(\+[0-9]{2}[ /-][0-9](?:[ /-]?[0-9]){5,12})"},
    {306, 306, R"(\(0[0-9]{1,5}\) ?[0-9](?:[ /-]?[0-9]){4,11})"},
    {306, 306, R"(\(\+[0-9]{2}\) ?[0-9](?:[ /-]?[0-9]){5,12})"},
    {306, 306, R"(11[0258]|116[0-9]{3}|118[0-9]{2}|19222)"},
    {307, 307, R"([1-8][0-9]{10})"},
    {308, 308, R"([A-Za-z]{3}[ -]?[A-Za-z]{3}[ -]?[0-9A-Za-z]{9}[A-Z])"},
    {309, 309, R"([0-9]{6}[0-9]{0,4}[ /:-][0-9]{1,5})"},
    {310, 310, R"([0-9]{11})"},
    {311, 311, R"([1-9][0-9]{12})"},
    {312, 312, R"([0-9]{6}/?[0-9]{4})"},
    {313, 313, R"([0-9]{13})"},
    {314, 314, R"((?:[0-9]{2})?[0-9]{6}[-+][0-9]{4})"},
    {315, 315, R"([0-9]{8,9})"},
    {316, 316, R"([A-HJ-NP-Z]{3}[0-9]{4})"},
    {317, 317, R"([0-9]{8,9})"},
    {318, 318, R"(622(?:[ \t]?[0-9]){16})"},
    {319, 319, R"([A-Z0-9]{8,9})"},
    {320, 320, R"([0-9]{12})"},
    {321, 321, R"([0-9]{6}[A-Za-z0-9]{8})"},
    {322, 322, R"(\+[0-9](?:[ .-]?[0-9]){9,10})"},
    {322, 322, R"(6(?:[ .-]?[0-9]){9,10})"},
    {322, 322, R"(0(?:[ .-]?[0-9]){8,9})"},
    {323, 323, R"((?:[A-Z]{2})?[0-9]{11})"},
    {324, 324, R"(0[0-9]{0,10}-[0-9]{1,10}(?:[ -][0-9]{1,9})?)"},
    {324, 324, R"(\+[0-9](?:[ ./-]?[0-9]){11})"},
    {324, 324, R"(\+[0-9]{1,3} \([0-9]{1,4}\) [0-9](?:[ ./-]?[0-9]){4,9})"},
    {325, 329, R"([0-9]{13})"},
    {333, 333, R"([0-9]{15,19})"},
    {333, 333, R"([0-9]{4}(?:[ -][0-9]{4}){2}(?:[ -][0-9]{1,4})?)"},
    {334, 334, R"([0-9]{2}\.[0-9]{3}\.[0-9]{3}/[0-9]{4}-[0-9]{2})"},
    {335, 335, R"([0-9]{12})"},
    {335, 335, R"([0-9]{4}[ -][0-9]{4}[ -][0-9]{4})"},
    {336, 336, R"([0-9]{13})"},
    {336, 336, R"([0-9]-[0-9]{4}-[0-9]{4}-[0-9]{4})"},
    {337, 337, R"([0-9]{13})"},
    {338, 338, R"([0-9]{10})"},
    {338, 338, R"([0-9]{3}-[0-9]{3}-[0-9]{3}-[0-9])"},
    {339, 339, R"([0-9]{11})"},
    {339, 339, R"([0-9]{10}-[0-9])"},
    {340, 340, R"([1-9][0-9]{5})"},
    {340, 340, R"([1-9][0-9]{3} [0-9]{2})"},
    {341, 341, R"([0-9]{11}[0-9A-Za-z])"},
    {342, 342, R"((?:50|65)[0-9](?:[ -]?[0-9]){16})"},
    {343, 367, R"({phone})"},
    {368, 368, R"([0-9]{13})"},
    {368, 368, R"([0-9]{8}[ -][0-9]{3}[ -]?[0-9]{2})"},
    {369, 369, R"([0-9]{8,12})"},
    {370, 370, R"([1-356][0-9]{6,10})"},
    {370, 370, R"((?:45|7[0-2]|9[0189])[0-9]{5,9})"},
};
// clang-format on

// Writes a byte of a name so that both regex dialects read it as itself.
void append_literal(std::string& out, unsigned char byte) {
  // ASCII letters and digits mean themselves in a regex, so they go out as they are. Every other
  // byte is escaped, so that a '.' or '(' in a name cannot act as an operator.
  if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
      (byte >= '0' && byte <= '9')) {
    out += static_cast<char>(byte);
    return;
  }
  // The two-digit padding keeps the escape at a fixed length, so a letter or digit that follows is
  // not read as part of it: a hyphen gives \x2d, a tab \x09. Four characters and the terminator
  // fit in the eight bytes, and since the byte is unsigned, 0xc3 prints as c3 without sign
  // extension.
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02x", byte);
  out += hex;
}

std::string decimal(std::int64_t value) { return std::to_string(value); }

// A plan's national or international prefix and one of its area codes; the
// rest of the number follows in groups of digits.
std::string phone_beginning(const phone_plan& plan) {
  // For a national prefix 0, an international prefix +99 and area codes 20 to 22, this builds
  // (?:0|\+99[ ./-]?)(?:20|21|22).
  std::string out = "(?:";
  std::string international;
  for (char c : plan.international_prefix) {
    // A bare plus would be a repeat operator. The other characters are copied unescaped, so a
    // plan's prefixes must hold no other regex operator.
    if (c == '+')
      international += "\\+";
    else
      international += c;
  }
  // Without a national prefix the whole prefix becomes optional and a number may start at its area
  // code. With one, either the national or the international form has to be there.
  if (plan.national_prefix.empty()) {
    out += "(?:" + international + "[ ./-]?)?";
  } else {
    out += std::string(plan.national_prefix) + "|" + international + "[ ./-]?";
  }
  out += ")(?:";
  bool first = true;
  for (const AreaCodeRange& range : plan.area_codes) {
    // Codes are written out one by one and without leading zeros; the engine gets the shorter
    // digit classes of phone_beginnings_by_width instead.
    for (std::int32_t code = range.first; code <= range.last; ++code) {
      if (!first) out += '|';
      out += decimal(code);
      first = false;
    }
  }
  out += ")";
  return out;
}

// The same beginning as one expression for each of its widths: each prefix
// form with the area codes of one count of digits.
std::vector<std::string> phone_beginnings_by_width(const phone_plan& plan) {
  // Must accept the same beginnings as phone_beginning, or the engine would miss numbers that the
  // listed body allows. A plan with area codes of two and three digits gives six expressions:
  // three prefix forms for each of the two widths.
  std::string international;
  for (char c : plan.international_prefix) {
    if (c == '+')
      international += "\\+";
    else
      international += c;
  }
  // The optional separator is split into a form without it and a form with it, because one
  // expression holding both would have two widths.
  std::vector<std::string> prefixes = {international, international + "[ ./-]"};
  // An empty national prefix leaves an empty string here, which gives the bare area code, the same
  // case that phone_beginning covers with its optional prefix.
  prefixes.push_back(std::string(plan.national_prefix));
  std::vector<std::string> out;
  // kAreaCodeMaxDigits has to reach the longest area code of the plans: a longer one would still
  // be in the listed body but in none of these expressions.
  for (int digits = 1; digits <= kAreaCodeMaxDigits; ++digits) {
    std::int64_t lowest = 1;
    for (int d = 1; d < digits; ++d) lowest *= 10;
    // For three digits the bounds are 100 and 999. The upper bound is taken before the next line
    // lowers the one-digit minimum to 0; the other way round it would come out as -1.
    const std::int64_t highest = lowest * 10 - 1;
    if (digits == 1) lowest = 0;
    std::string codes;
    for (const AreaCodeRange& range : plan.area_codes) {
      // Cuts the range to this width, since digit_range needs both ends equally long: 98 to 105
      // gives 98 to 99 in the two-digit round and 100 to 105 in the three-digit one.
      const std::int64_t first = std::max<std::int64_t>(range.first, lowest);
      const std::int64_t last = std::min<std::int64_t>(range.last, highest);
      if (first > last) continue;
      if (!codes.empty()) codes += '|';
      codes += digit_range(decimal(first), decimal(last));
    }
    // An empty group would match the prefix alone, so a width without codes adds nothing. A plan
    // without area codes ends with an empty list, and engine_expressions then falls back to
    // engine_body.
    if (codes.empty()) continue;
    for (const std::string& prefix : prefixes) out.push_back(prefix + "(?:" + codes + ")");
  }
  return out;
}

// Most numbers have four or more digits after the area code; Malta's plan
// asks for two.
int least_after_area_code(const phone_plan& plan) {
  // A minimum of 1 to 3 is kept; zero, a negative value or 4 and more give 4. A plan that asks for
  // 6 is therefore still searched from 4 digits on, and the shorter candidates are left to the
  // validator.
  return plan.min_following_digits > 0 && plan.min_following_digits < 4 ? plan.min_following_digits
                                                                        : 4;
}
// Used both in the listed body and as tail_most, so that the matcher reads no further than the
// body allows.
constexpr int kMostAfterAreaCode = 10;

// Fills the first occurrence only and returns a body without the placeholder unchanged. The
// inserted text is not searched again, so braces in it do no harm.
std::string replace(std::string body, std::string_view placeholder, const std::string& with) {
  const std::size_t at = body.find(placeholder);
  if (at != std::string::npos) body.replace(at, placeholder.size(), with);
  return body;
}

}  // namespace

// Needs two non-empty strings of equal length with first not above last. The result may have '|'
// at its top level, so a caller that puts anything beside it must group it. 250 to 417 gives
// 2(?:[5-9][0-9]{1})|3[0-9]{2}|4(?:0(?:[0-9])|1(?:[0-7])).
std::string digit_range(const std::string& first, const std::string& last) {
  if (first == last) return first;
  const std::size_t rest = first.size() - 1;
  auto all_of_rest = [&] {
    return rest == 0 ? std::string() : "[0-9]{" + std::to_string(rest) + "}";
  };
  auto digits = [](char from, char to) {
    return from == to ? std::string(1, from) : std::string("[") + from + "-" + to + "]";
  };
  // A shared leading digit is written once and the rest is solved the same way: 412 to 417 becomes
  // 4(?:1(?:[2-7])).
  if (first[0] == last[0])
    return first.substr(0, 1) + "(?:" + digit_range(first.substr(1), last.substr(1)) + ")";
  const std::string lowest(rest, '0');
  const std::string highest(rest, '9');
  // When the ends fill whole blocks, one class does for the leading digit: 300 to 599 is
  // [3-5][0-9]{2}. Two different single digits always end here, as nothing follows them, and this
  // stops the recursion.
  if (first.substr(1) == lowest && last.substr(1) == highest)
    return digits(first[0], last[0]) + all_of_rest();
  std::string out = first.substr(0, 1) + "(?:" + digit_range(first.substr(1), highest) + ")";
  // Leading digits strictly between the two ends take any digits after them. If the ends are
  // neighbours, such as 3 and 4, there are none, and the class would come out reversed as [4-3].
  if (first[0] + 1 <= last[0] - 1)
    out += "|" + digits(static_cast<char>(first[0] + 1), static_cast<char>(last[0] - 1)) +
           all_of_rest();
  out += "|" + last.substr(0, 1) + "(?:" + digit_range(lowest, last.substr(1)) + ")";
  return out;
}

std::vector<PatternRow> pattern_rows() { return {std::begin(kRows), std::end(kRows)}; }

std::vector<Pattern> patterns_of(std::uint32_t code, const FirstNames& first_names) {
  std::vector<Pattern> out;
  for (const PatternRow& row : kRows) {
    if (code < row.first_code || code > row.last_code) continue;
    std::string body = row.body;
    if (body.find("{phone}") != std::string::npos) {
      // Indexing by distance from the first plan's type holds only while the plans stand in code
      // order without gaps, so a new plan has to keep that order.
      const phone_plan& plan = kPhonePlans[code - kPhonePlans[0].type];
      const std::string beginning = phone_beginning(plan);
      const int least = least_after_area_code(plan);
      const std::string rest =
          "(?:[ ./-]?[0-9]){" + decimal(least) + "," + decimal(kMostAfterAreaCode) + "}";
      // The engine searches for the beginning alone. The matcher reads the digits after it with
      // the same least and most as the repeat in the listed body, so the two must change together.
      out.push_back({code, replace(body, "{phone}", beginning + rest), Boundary::kAlnum,
                     Tail::kDigits, beginning, least, kMostAfterAreaCode, false,
                     phone_beginnings_by_width(plan)});
      continue;
    }
    if (body.find("{first_name}") != std::string::npos) {
      // A pattern per first name, found by the engine as a caseless literal,
      // and one for a word with an accented letter: the validator folds
      // accents away, so that is how any other spelling of a listed name
      // begins.
      std::set<std::string> names;
      // The set drops duplicates, which would otherwise give the same pattern twice. An empty name
      // would match before any blank, and a name with a blank does not fit a body whose first part
      // is one word.
      for (const std::string& name : first_names)
        if (!name.empty() && name.find(' ') == std::string::npos) names.insert(name);
      if (names.empty()) continue;
      // The engine body ends with the blank, where the matcher starts reading the following words.
      // It also makes the name a whole word: "ana " is not found in "anabel ".
      auto add = [&](const std::string& first_word, bool anywhere) {
        out.push_back({code, replace(body, "{first_name}", first_word), Boundary::kNameWord,
                       Tail::kNameWords, first_word + " ", 0, 0, anywhere});
      };
      for (const std::string& name : names) {
        std::string literal;
        for (char c : name) append_literal(literal, static_cast<unsigned char>(c));
        add("(?i:" + literal + ")", true);
      }
      // 0xc3 and a continuation byte encode U+00C0 to U+00FF, so é is c3 a9. The limits of 20
      // count bytes, not letters.
      add(R"([A-Za-z]{0,20}\xc3[\x80-\xbf][A-Za-z\x80-\xff]{0,20})", false);
      continue;
    }
    // With no tail and no engine body, the engine matches the whole candidate itself.
    out.push_back({code, std::move(body), Boundary::kAlnum});
  }
  return out;
}

namespace {
// The class takes exactly one byte, so an engine expression needs a byte before the candidate,
// even at the start of the input. For names a byte from 0x80 up also counts as part of a word, so
// a name is not found right after an accented letter.
const char* left_boundary(Boundary boundary) {
  return boundary == Boundary::kNameWord ? "[^0-9A-Za-z\\x80-\\xff]" : "[^0-9A-Za-z]";
}
}  // namespace

std::string ripgrep_expression(const Pattern& pattern) {
  // Bytes mode, so that \xNN is a byte as it is for the engine.
  return std::string("(?-u:(?:^|") + left_boundary(pattern.boundary) + ")" + pattern.body + ")";
}

std::vector<std::string> engine_expressions(const Pattern& pattern) {
  // One expression for each width where the pattern has them, else the single one from
  // engine_expression, so the result is never empty.
  std::vector<std::string> out;
  for (const std::string& body : pattern.engine_widths)
    out.push_back(std::string(left_boundary(pattern.boundary)) + "(?:" + body + ")");
  if (out.empty()) out.push_back(engine_expression(pattern));
  return out;
}

std::string engine_expression(const Pattern& pattern) {
  const std::string& body = pattern.engine_body.empty() ? pattern.body : pattern.engine_body;
  // The group makes the boundary apply to every alternative of a body such as
  // 11[0258]|116[0-9]{3}, not just to the first.
  return std::string(left_boundary(pattern.boundary)) + "(?:" + body + ")";
}

}  // namespace dlpv::scan
