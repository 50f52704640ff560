// How a report shows a match it does not reveal: every character but the
// last four as '*', so that the report does not become a copy of what it
// found; a UTF-8 sequence counts as one character. The scan command and the
// Python module show matches alike.
#pragma once

#include <cstddef>
#include <string>

namespace dlpv::scan::sinks {

inline void masked(const unsigned char* text, std::size_t length, std::string& out) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < length; ++i) characters += (text[i] & 0xC0) != 0x80;
  out.clear();
  std::size_t seen = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const bool starts = (text[i] & 0xC0) != 0x80;
    if (starts) ++seen;
    if (seen + 4 > characters) {
      out += static_cast<char>(text[i]);
    } else if (starts) {
      out += '*';
    }
  }
}

}  // namespace dlpv::scan::sinks
