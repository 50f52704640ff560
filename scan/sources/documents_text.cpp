/*
 * Builds the text of an Extracted part by part while holding it to one byte budget, and keeps the
 * first failure reported. Both append_collapsed and the separators put their bytes in through
 * append, the single place where text is added, counted and cut. The separators look at the end of
 * the last part's text to decide what is still needed, so repeated calls do not pile up blanks or
 * line feeds. Beside this stands the per-process and per-thread setup of libxml2.
 */
#include "scan/sources/documents_text.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <mutex>
#include <utility>

namespace dlpv::scan::sources {
namespace {

bool is_space(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The length of a prefix of text that ends on a character boundary.
std::size_t character_prefix(std::string_view text, std::size_t length) {
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to the
  // character's first byte. For C3 A9 with length 1, the byte at 1 is A9, and the result is 0. A
  // length equal to the whole text is returned unchanged.
  while (length > 0 && length < text.size() &&
         (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
    --length;
  return length;
}

void ignore_generic_error(void*, const char*, ...) {}

}  // namespace

void start_libxml2() {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
  // Errors that libxml2 raises without a parser's context (an entity
  // redeclared, say) go to its generic handler, one per thread, which
  // writes to stderr: the extractors never do.
  thread_local const bool quiet = [] {
    xmlSetGenericErrorFunc(nullptr, ignore_generic_error);
    return true;
  }();
  (void)quiet;
}

void set_outcome(Extracted& out, Outcome outcome, std::string message) {
  if (out.outcome != Outcome::kComplete) return;
  out.outcome = outcome;
  out.message = std::move(message);
}

void TextWriter::begin_part(std::string inner, std::uint32_t page) {
  finish();
  out_.parts.push_back(TextPart{std::move(inner), page, {}});
}

void TextWriter::finish() {
  if (!out_.parts.empty() && out_.parts.back().text.empty()) out_.parts.pop_back();
}

std::string* TextWriter::text() {
  // Text may arrive before begin_part; it then goes into an unnamed part made here.
  if (out_.parts.empty()) out_.parts.emplace_back();
  return &out_.parts.back().text;
}

bool TextWriter::append(std::string_view piece) {
  if (full_) return false;
  // This cannot wrap below zero: written_ grows by no more than room, and trim_blank subtracts
  // just the bytes it removes.
  const std::uint64_t room = limits_.max_text_bytes - written_;
  if (piece.size() > room) {
    piece = piece.substr(0, character_prefix(piece, static_cast<std::size_t>(room)));
    full_ = true;
    set_outcome(out_, Outcome::kLimit,
                "text past " + std::to_string(limits_.max_text_bytes) + " bytes");
  }
  text()->append(piece);
  written_ += piece.size();
  return !full_;
}

bool TextWriter::append_collapsed(std::string_view piece) {
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < piece.size()) {
    const auto c = static_cast<unsigned char>(piece[i]);
    std::size_t space_length = 0;
    if (is_space(c)) {
      space_length = 1;
    } else if (c == 0xC2 && i + 1 < piece.size() &&
               static_cast<unsigned char>(piece[i + 1]) == 0xA0) {
      space_length = 2;  // a no-break space separates as a blank does
    }
    if (space_length == 0) {
      ++i;
      continue;
    }
    // The word before the white space is written first, then one blank. Since blank() looks at the
    // text already written, a run split over two calls still gives a single blank: "a " then " b"
    // becomes "a b".
    if (i > start && !append(piece.substr(start, i - start))) return false;
    blank();
    i += space_length;
    start = i;
  }
  return start >= piece.size() || append(piece.substr(start));
}

void TextWriter::blank() {
  if (full_ || out_.parts.empty()) return;
  const std::string& t = out_.parts.back().text;
  if (t.empty() || t.back() == ' ' || t.back() == '\n') return;
  append(" ");
}

void TextWriter::trim_blank() {
  if (out_.parts.empty()) return;
  std::string& t = out_.parts.back().text;
  while (!t.empty() && t.back() == ' ') {
    t.pop_back();
    // Gives the removed byte back to the budget. full_ is not cleared by this, so a text that was
    // cut stays closed.
    --written_;
  }
}

void TextWriter::end_paragraph() {
  trim_blank();
  if (full_ || out_.parts.empty()) return;
  const std::string& t = out_.parts.back().text;
  // Nested ends, such as a paragraph closing inside a table cell, therefore give one line feed.
  if (t.empty() || t.back() == '\n') return;
  append("\n");
}

void TextWriter::end_block() {
  end_paragraph();
  if (full_ || out_.parts.empty()) return;
  const std::string& t = out_.parts.back().text;
  // After end_paragraph the text ends in a line feed, so the byte before it tells whether the
  // blank line is there already. "a" becomes "a\n\n", and a second call adds nothing.
  if (t.empty() || (t.size() >= 2 && t[t.size() - 2] == '\n')) return;
  append("\n");
}

}  // namespace dlpv::scan::sources
