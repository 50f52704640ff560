// Lines and columns of findings: the line feeds before each finding,
// counted once as the findings of one text go by in the order of the text.
// The scan command and the Python module count them alike.
#pragma once

#include <cstdint>
#include <cstring>

namespace dlpv::scan::sinks {

class LineCounter {
 public:
  // With count_characters, columns in characters are kept too.
  explicit LineCounter(bool count_characters = false) : count_characters_(count_characters) {}
  // Counts the line feeds of data (which holds the text from offset base)
  // up to the offset upto.
  void advance(const unsigned char* data, std::uint64_t base, std::uint64_t upto) {
    if (upto <= counted_) return;
    const unsigned char* p = data + (counted_ - base);
    const unsigned char* end = data + (upto - base);
    while (p < end) {
      const void* feed = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
      if (feed == nullptr) break;
      p = static_cast<const unsigned char*>(feed) + 1;
      ++line_;
      line_start_ = base + static_cast<std::uint64_t>(p - data);
      line_characters_ = 0;
    }
    if (count_characters_) {
      // A character is a UTF-8 sequence or a byte of none: every byte but a
      // continuation byte begins one, as the sinks count them.
      for (; p < end; ++p) line_characters_ += (*p & 0xC0) != 0x80;
    }
    counted_ = upto;
  }
  std::uint64_t line() const { return line_; }
  std::uint64_t column(std::uint64_t offset) const { return offset - line_start_ + 1; }
  // The column of the offset last advanced to, in characters.
  std::uint64_t character_column() const { return line_characters_ + 1; }

 private:
  bool count_characters_;
  std::uint64_t line_characters_ = 0;
  std::uint64_t line_ = 1;
  std::uint64_t line_start_ = 0;
  std::uint64_t counted_ = 0;
};

}  // namespace dlpv::scan::sinks
