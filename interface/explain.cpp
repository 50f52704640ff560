/*
 * Turns a Verdict into words for people. One function maps the kind of fault to a fixed label, the
 * other builds a sentence from the verdict's subject, position, count and expected byte. The
 * sentence quotes the candidate, so the text and length passed must be those the verdict was made
 * from. No state is kept, and the labels are string literals that the caller must not free.
 */
#include "interface/explain.h"

#include "checks/byte_escape.h"

namespace dlpv {

namespace {

// A byte of the candidate as the tools' output shows bytes (a backslash
// doubled, anything but printable ASCII as \xNN), and a space quoted, which
// alone would not be seen.
std::string shown(unsigned char c) {
  if (c == ' ') return "' '";
  if (c == '\\') return "\\\\";
  if (c > ' ' && c < 0x7f) return std::string(1, static_cast<char>(c));
  std::string out;
  append_byte_escape(out, c);
  return out;
}

}  // namespace

const char* fault_name(Fault fault) {
  switch (fault) {
    case Fault::kNone:
      return "accepted";
    case Fault::kLength:
      return "length";
    case Fault::kFormat:
      return "format";
    case Fault::kDate:
      return "date";
    case Fault::kChecksum:
      return "checksum";
    case Fault::kComponent:
      return "component";
  }
  return "unknown";
}

std::string fault_detail(const Verdict& verdict, const unsigned char* text, std::int32_t text_len) {
  if (verdict.accepted()) return {};
  const std::string what = verdict.what != nullptr ? verdict.what : "rule";
  // Guards the one read of the candidate. With text_len 9, position 8 is quoted; position 9, a
  // negative position or a null text leaves out both place and byte.
  const bool placed = text != nullptr && verdict.position >= 0 && verdict.position < text_len;
  const std::string at = placed ? " at position " + std::to_string(verdict.position) : "";
  const std::string found = placed ? shown(text[verdict.position]) : "";
  switch (verdict.fault) {
    case Fault::kNone:
      return {};
    case Fault::kLength:
      return "expected " + what +
             (verdict.count >= 0 ? ", found " + std::to_string(verdict.count) : "");
    case Fault::kFormat:
      return placed ? found + at + ": expected " + what : "expected " + what;
    case Fault::kDate:
      return what + at + " is not a calendar date";
    case Fault::kChecksum:
      // A negative expected value means there is no single right byte to name, so the sentence
      // falls back to "does not match".
      if (placed && verdict.expected >= 0)
        return what + at + " is " + found + ", expected " +
               shown(static_cast<unsigned char>(verdict.expected));
      return placed ? what + at + " (" + found + ") does not match" : what + " does not match";
    case Fault::kComponent:
      return "unknown " + what + at;
  }
  return what;
}

}  // namespace dlpv
