// A byte that cannot stand as itself in the tools' output, written as \xNN
// (lower-case hex): one form for the escaping of every output
// (scan/sinks/escape.h) and for the bytes that the library's explanations
// quote (interface/explain.h).
#pragma once

#include <string>

namespace dlpv {

inline constexpr char kHexDigits[] = "0123456789abcdef";

inline void append_byte_escape(std::string& out, unsigned char c) {
  out += {'\\', 'x', kHexDigits[c >> 4], kHexDigits[c & 0xf]};
}

}  // namespace dlpv
