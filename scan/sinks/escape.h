// Bytes of input made safe for the tools' output, in one place for every
// command and sink: text lines that a terminal shows as they are, JSON
// strings that keep every byte distinguishable, and the bytes of messages.
// Needs the standard library only, so that the tool builds it with or
// without the scanner's engine.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "checks/utf8.h"

namespace dlpv::scan::sinks {

// The length of the UTF-8 sequence at the start of `bytes`, or 0 when it is
// not one: the one reading of UTF-8, shared with the document extractors.
using ::dlpv::utf8_length;

// Bytes on one line of text output: valid UTF-8 as it is, but a backslash as
// "\\" and every byte of a control character (C0, DEL, C1) or of no UTF-8
// sequence as \xNN. Read back, "\\" and "\x" can only be an escape, so any
// name or match is told apart from any other.
void append_text(std::string& out, std::string_view bytes);

// As append_text, with printable ASCII alone kept as it is (messages, where
// the bytes shown may be cut anywhere). Past `limit` bytes the rest is left
// out and "..." written.
void append_ascii(std::string& out, std::string_view bytes,
                  std::size_t limit = std::string_view::npos);

// The content of a JSON string (no quotes): valid UTF-8 as it is, a quote
// and a backslash escaped, control characters as \u00XX, and each byte of no
// UTF-8 sequence as U+FFFD. Returns false when a byte was replaced: the
// caller then gives the bytes exactly beside it (append_base64).
bool append_json(std::string& out, std::string_view bytes);

// Bytes as standard base64 (RFC 4648, padded), and as lower-case hex.
void append_base64(std::string& out, std::string_view bytes);
void append_hex(std::string& out, std::string_view bytes);

// A field of a CSV row (RFC 4180): as it is, or in double quotes with its
// quotes doubled when it holds a comma, a quote, a CR or a line feed. Out is
// any buffer with append(std::string_view): a string, or the answers' buffer.
template <class Out>
void append_csv(Out& out, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(field);
    return;
  }
  out.append("\"");
  for (std::size_t quote; (quote = field.find('"')) != std::string_view::npos;) {
    out.append(field.substr(0, quote + 1));
    out.append("\"");
    field.remove_prefix(quote + 1);
  }
  out.append(field);
  out.append("\"");
}

// The text forms as new strings.
std::string text(std::string_view bytes);
std::string ascii(std::string_view bytes, std::size_t limit = std::string_view::npos);

}  // namespace dlpv::scan::sinks
