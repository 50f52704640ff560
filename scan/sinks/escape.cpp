/*
 * Converts arbitrary bytes to printable, JSON, base64 or hexadecimal form, appending to a string
 * the caller owns. The readable forms walk the input from the front; where UTF-8 is kept,
 * utf8_length decides how many bytes to take, and 0 marks a byte that begins no valid sequence.
 * Bytes are made unsigned before they are compared or shifted, since a plain char may be negative.
 */
#include "scan/sinks/escape.h"

#include "checks/byte_escape.h"

namespace dlpv::scan::sinks {

namespace {

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

}  // namespace

void append_text(std::string& out, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\\') {
      out += "\\\\";
      ++i;
    } else if (c < 0x80) {
      if (is_control(c))
        append_byte_escape(out, c);
      else
        out += static_cast<char>(c);
      ++i;
    } else if (const std::size_t n = utf8_length(bytes.substr(i)); n == 0) {
      // Only one byte is passed over, so a valid character right after a stray byte survives: c3
      // 41 gives an escape for c3 and then A.
      append_byte_escape(out, c);
      ++i;
    } else if (n == 2 && c == 0xc2 && static_cast<unsigned char>(bytes[i + 1]) < 0xa0) {
      // U+0080 to U+009F: C1 controls, which some terminals obey (CSI).
      append_byte_escape(out, c);
      // The second byte exists because n is 2. For c2 9b, U+009B, both bytes are escaped; c2 a0 is
      // the first pair let through.
      append_byte_escape(out, static_cast<unsigned char>(bytes[i + 1]));
      i += 2;
    } else {
      out.append(bytes.substr(i, n));
      i += n;
    }
  }
}

// The limit counts input bytes, not output: escapes and the final dots can make the result longer.
// With limit 3, abcde gives abc... and a cut inside a UTF-8 character does no harm, as its bytes
// are escaped singly.
void append_ascii(std::string& out, std::string_view bytes, std::size_t limit) {
  const std::size_t shown = bytes.size() < limit ? bytes.size() : limit;
  for (std::size_t i = 0; i < shown; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\\')
      out += "\\\\";
    else if (c >= 0x80 || is_control(c))
      append_byte_escape(out, c);
    else
      out += static_cast<char>(c);
  }
  if (bytes.size() > shown) out += "...";
}

// Adds no surrounding quotes; the caller does. Returns false when a byte was replaced, so that the
// exact bytes can be given another way.
bool append_json(std::string& out, std::string_view bytes) {
  bool exact = true;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '"' || c == '\\') {
      out += {'\\', static_cast<char>(c)};
      ++i;
    } else if (is_control(c)) {
      out += {'\\', 'u', '0', '0', kHexDigits[c >> 4], kHexDigits[c & 0xf]};
      ++i;
    } else if (const std::size_t n = utf8_length(bytes.substr(i)); n > 0) {
      out.append(bytes.substr(i, n));
      i += n;
    } else {
      // One replacement for each bad byte, not for each run of them.
      out += "\\ufffd";
      exact = false;
      ++i;
    }
  }
  return exact;
}

void append_base64(std::string& out, std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const auto b = [&](std::size_t i) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[i]));
  };
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Three bytes make 24 bits, cut into four digits of 6: Man is 4d 61 6e, giving 19, 22, 5, 46,
    // or TWFu. The top digit needs no mask, as nothing lies above bit 23.
    const unsigned group = b(i) << 16 | b(i + 1) << 8 | b(i + 2);
    out += {kDigits[group >> 18], kDigits[(group >> 12) & 63], kDigits[(group >> 6) & 63],
            kDigits[group & 63]};
  }
  // Leftover bytes are padded with zero bits, and = fills the group to four: M gives TQ==, Ma
  // gives TWE=. Empty input adds nothing.
  if (bytes.size() - i == 1) {
    const unsigned group = b(i) << 16;
    out += {kDigits[group >> 18], kDigits[(group >> 12) & 63], '=', '='};
  } else if (bytes.size() - i == 2) {
    const unsigned group = b(i) << 16 | b(i + 1) << 8;
    out += {kDigits[group >> 18], kDigits[(group >> 12) & 63], kDigits[(group >> 6) & 63], '='};
  }
}

void append_hex(std::string& out, std::string_view bytes) {
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    out += {kHexDigits[c >> 4], kHexDigits[c & 0xf]};
  }
}

std::string text(std::string_view bytes) {
  std::string out;
  append_text(out, bytes);
  return out;
}

std::string ascii(std::string_view bytes, std::size_t limit) {
  std::string out;
  append_ascii(out, bytes, limit);
  return out;
}

}  // namespace dlpv::scan::sinks
