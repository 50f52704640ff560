// What the extractors share: the text of parts written under a document's
// limits, with the separators every format uses. Internal to the extractors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "scan/sources/documents.h"

namespace dlpv::scan::sources {

// Appends to the parts of an Extracted, counting the text against
// max_text_bytes; past it the text is cut at a character boundary, the
// outcome becomes kLimit and every later append is refused.
class TextWriter {
 public:
  TextWriter(Extracted& out, const DocumentLimits& limits) : out_(out), limits_(limits) {}

  // Starts a part; an empty one before it is dropped.
  void begin_part(std::string inner, std::uint32_t page = 0);
  // Text as it stands; false once the limit is reached.
  bool append(std::string_view text);
  // Text with every run of white space (and no-break spaces) as one blank,
  // none at the start of a line.
  bool append_collapsed(std::string_view text);
  // A word boundary: one blank, unless the text already ends in one.
  void blank();
  // The end of a paragraph or cell: one line feed.
  void end_paragraph();
  // The end of a table row or slide: a blank line.
  void end_block();
  // Drops the last part when it holds no text.
  void finish();

  bool full() const { return full_; }
  std::uint64_t written() const { return written_; }

 private:
  std::string* text();
  void trim_blank();

  Extracted& out_;
  const DocumentLimits& limits_;
  std::uint64_t written_ = 0;
  bool full_ = false;
};

// Sets the outcome and its message, unless an earlier one is already set:
// the first thing that stopped the extraction is the one reported.
void set_outcome(Extracted& out, Outcome outcome, std::string message);

// libxml2 wants its initialisation done once, before threads use it.
void start_libxml2();

// extract_markup of bytes in a known encoding (an e-mail's HTML body, which
// GMime has already turned into UTF-8 whatever its meta element says);
// nullptr lets the parser tell it.
Extracted extract_markup_as(std::string_view bytes, bool html, const char* encoding,
                            const DocumentLimits& limits);

}  // namespace dlpv::scan::sources
