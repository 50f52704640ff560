// UTF-8 as the tools read it, for the escaping of their output and for the
// document extractors alike: one definition, with nothing to link.
#pragma once

#include <cstddef>
#include <string_view>

namespace dlpv {

// The length of the UTF-8 sequence at the start of `bytes`, or 0 when it is
// not one (overlong forms, surrogates and values past U+10FFFF included).
constexpr std::size_t utf8_length(std::string_view bytes) {
  if (bytes.empty()) return 0;
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const auto continuation = [&](std::size_t i) {
    return i < bytes.size() && (b(i) & 0xc0) == 0x80;
  };
  const unsigned char c = b(0);
  if (c < 0x80) return 1;
  if (c >= 0xc2 && c <= 0xdf) return continuation(1) ? 2 : 0;
  if (c >= 0xe0 && c <= 0xef) {
    if (!continuation(1) || !continuation(2)) return 0;
    if ((c == 0xe0 && b(1) < 0xa0) || (c == 0xed && b(1) >= 0xa0)) return 0;
    return 3;
  }
  if (c >= 0xf0 && c <= 0xf4) {
    if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
    if ((c == 0xf0 && b(1) < 0x90) || (c == 0xf4 && b(1) >= 0x90)) return 0;
    return 4;
  }
  return 0;
}

// Whether all of `bytes` is well-formed UTF-8.
constexpr bool is_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t length = utf8_length(bytes);
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

static_assert(is_utf8("a\xc3\xb1\xe2\x82\xac\xf0\x9f\x98\x80") && !is_utf8("\xc0\xaf") &&
              !is_utf8("\xed\xa0\x80") && !is_utf8("\xf4\x90\x80\x80") && !is_utf8("\xe2\x82"));

}  // namespace dlpv
