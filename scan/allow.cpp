/*
 * Decides which findings a user has already accepted, by value or by earlier report. Loading an
 * allow list sorts its lines into compacted values and regular expressions, and a query tries the
 * values first. Loading a baseline turns each reported finding into one string key with a count,
 * and each successful query uses up one of that count. Both sides of a comparison pass through the
 * same helper, so a change to compacting, masking or key building must hold for loading and
 * querying alike. Loads add to what is already held, and a failed load keeps the entries read
 * before the bad line.
 */
#include "scan/allow.h"

#include <charconv>
#include <fstream>

#include "checks/ascii.h"
#include "interface/core.h"
#include "interface/dispatch.h"

namespace dlpv::scan {
namespace {

// Bytes of 0x80 and above pass through unchanged, so accented letters are compared exactly, case
// included: "es91-21" becomes "ES9121".
std::string compact(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80 && !is_alnum(c)) continue;
    out += static_cast<char>(is_lower(c) ? c - 32 : c);
  }
  return out;
}

// The code a CODE: prefix names (its number, or its name or an earlier one in
// any case), or 0.
std::uint32_t code_named(std::string_view text) {
  std::uint32_t number = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Only a prefix that is a number to its last character counts as one; "12a" goes on to the name
  // lookup.
  if (ec == std::errc{} && end == text.data() + text.size())
    return has_validator(number) ? number : 0;
  std::uint32_t code = 0;
  return core::code_named(text, code) && has_validator(code) ? code : 0;
}

// The NUL between fields keeps them apart: without it, path "a1" with code 2 and path "a" with
// code 12 would give the same key.
std::string key_of(std::string_view path, std::uint32_t code, std::uint64_t length,
                   std::string_view masked) {
  std::string key(path);
  key += '\0';
  key += std::to_string(code);
  key += '\0';
  key += std::to_string(length);
  key += '\0';
  key += masked;
  return key;
}

// The value of a key in a flat JSON object as written by scan: a string
// (escapes undone) or a number. Returns false when the key is absent.
bool json_value(std::string_view line, std::string_view key, std::string& out) {
  // Quotes inside a JSON string are escaped, so this pattern, with its bare closing quote and
  // colon, cannot match text within a value. No blank is accepted before the colon.
  const std::string quoted = "\"" + std::string(key) + "\":";
  const std::size_t at = line.find(quoted);
  if (at == std::string_view::npos) return false;
  std::size_t i = at + quoted.size();
  out.clear();
  if (i < line.size() && line[i] == '"') {
    for (++i; i < line.size() && line[i] != '"'; ++i) {
      if (line[i] != '\\' || i + 1 >= line.size()) {
        out += line[i];
        continue;
      }
      const char e = line[++i];
      if (e == 'u' && i + 4 < line.size()) {
        unsigned value = 0;
        std::from_chars(line.data() + i + 1, line.data() + i + 5, value, 16);
        i += 4;
        if (value < 0x100) {
          out += static_cast<char>(value);  // as scan writes a byte that is not UTF-8
        } else {
          // Three-byte UTF-8: 20AC gives E2 82 AC.
          out += static_cast<char>(0xE0 | (value >> 12));
          out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (value & 0x3F));
        }
      } else {
        out += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
      }
    }
    return true;
  }
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') out += line[i++];
  return !out.empty();
}

}  // namespace

// Counts characters by skipping UTF-8 continuation bytes. With 8 characters, the fifth is the
// first kept, since 5 + 4 > 8. Text of four characters or fewer comes back whole, and masking a
// masked text changes nothing.
std::string masked_form(std::string_view text) {
  std::size_t characters = 0;
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  std::string out;
  std::size_t seen = 0;
  for (const char c : text) {
    const bool starts = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (starts) ++seen;
    if (seen + 4 > characters)
      out += c;
    else if (starts)
      out += '*';
  }
  return out;
}

bool AllowList::load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // The file is read as binary, so CRLF line ends leave a carriage return here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    const std::size_t last = line.find_last_not_of(" \t");
    const std::string_view entry = std::string_view(line).substr(first, last - first + 1);
    if (entry.size() >= 2 && entry.front() == '/' && entry.back() == '/') {
      try {
        expressions_.emplace_back(std::string(entry.substr(1, entry.size() - 2)),
                                  std::regex::ECMAScript | std::regex::optimize);
      } catch (const std::regex_error& e) {
        error = path + ":" + std::to_string(number) + ": not a regular expression: " + e.what();
        return false;
      }
      continue;
    }
    // A prefix that names no code is part of the value: "AB:12" is then stored as "AB12" for any
    // code.
    const std::size_t colon = entry.find(':');
    const std::uint32_t code =
        colon == std::string_view::npos ? 0 : code_named(entry.substr(0, colon));
    values_.push_back({code, compact(code != 0 ? entry.substr(colon + 1) : entry)});
  }
  return true;
}

bool AllowList::allows(std::uint32_t code, std::string_view match) const {
  if (!values_.empty()) {
    const std::string c = compact(match);
    for (const Value& v : values_)
      if ((v.code == 0 || v.code == code) && v.compact == c) return true;
  }
  // The search is unanchored, so an expression needs ^ and $ to demand the whole match.
  for (const std::regex& e : expressions_)
    if (std::regex_search(match.begin(), match.end(), e)) return true;
  return false;
}

bool Baseline::load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::string line;
  std::string file;
  std::string code;
  std::string length;
  std::string match;
  for (int number = 1; std::getline(in, line); ++number) {
    // The summary line holds totals rather than a finding and would fail the field checks below.
    if (line.empty() || line.find("\"summary\":true") != std::string::npos) continue;
    if (!json_value(line, "path", file) || !json_value(line, "code", code) ||
        !json_value(line, "length", length) || !json_value(line, "match", match)) {
      error = path + ":" + std::to_string(number) + ": not a finding of scan --format jsonl";
      return false;
    }
    std::uint32_t code_number = 0;
    std::uint64_t length_number = 0;
    std::from_chars(code.data(), code.data() + code.size(), code_number);
    std::from_chars(length.data(), length.data() + length.size(), length_number);
    // A baseline written with --reveal is kept masked all the same.
    ++entries_[key_of(file, code_number, length_number, masked_form(match))];
  }
  return true;
}

// The caller passes the match already masked. Each success changes the count, so concurrent calls
// need a lock.
bool Baseline::take(std::string_view path, std::uint32_t code, std::uint64_t length,
                    std::string_view masked) {
  const auto found = entries_.find(key_of(path, code, length, masked));
  // A used-up entry stays with count 0: two equal findings in the baseline cover two, and a third
  // is refused.
  if (found == entries_.end() || found->second == 0) return false;
  --found->second;
  return true;
}

}  // namespace dlpv::scan
