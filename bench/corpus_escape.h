// The escapes of the corpus files (\t \n \r \\ and \xHH in a candidate), shared
// by the benchmarks and the tests that read those files.
#pragma once

#include <string>
#include <string_view>

namespace dlpv::bench {

namespace escape_detail {
inline int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace escape_detail

// A candidate as written in a corpus file, escapes undone; a malformed
// escape stands for itself.
inline std::string unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char e = s[++i];
    if (e == 't') {
      out += '\t';
    } else if (e == 'n') {
      out += '\n';
    } else if (e == 'r') {
      out += '\r';
    } else if (e == 'x' && i + 2 < s.size() && escape_detail::hex_value(s[i + 1]) >= 0 &&
               escape_detail::hex_value(s[i + 2]) >= 0) {
      out += static_cast<char>(escape_detail::hex_value(s[i + 1]) * 16 +
                               escape_detail::hex_value(s[i + 2]));
      i += 2;
    } else {
      out += e;
    }
  }
  return out;
}

// The inverse of unescape: the output has no tab, CR, LF or byte outside
// printable ASCII.
inline std::string escape(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c >= 0x7f) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace dlpv::bench
