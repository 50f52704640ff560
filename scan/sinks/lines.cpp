/*
 * Writes findings as coloured or plain text lines, JSON lines, delimited rows or bare paths, one
 * sink for each. Each finding() appends to the caller's buffer and keeps what is already there;
 * input bytes go through an escaping helper first, except for paths ended by NUL. Of these sinks,
 * PathSink alone carries a count from call to call, so its file_end() must follow each file's
 * findings.
 */
#include "scan/sinks/lines.h"

#include <charconv>

#include "interface/core.h"
#include "scan/sinks/escape.h"

namespace dlpv::scan::sinks {
namespace {

// grep's colours: the path magenta, the line and column green, the
// separators cyan, the match bold red.
constexpr char kColourPath[] = "\033[35m";
constexpr char kColourNumber[] = "\033[32m";
constexpr char kColourSeparator[] = "\033[36m";
constexpr char kColourMatch[] = "\033[01;31m";
constexpr char kColourEnd[] = "\033[0m";

void append_number(std::string& out, std::uint64_t value) {
  // The largest 64-bit value has 20 digits, so the conversion cannot run out of room.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// Negating as unsigned also gives the right size for the smallest int64, whose negative does not
// fit the signed type.
void append_signed(std::string& out, std::int64_t value) {
  if (value < 0) out += '-';
  append_number(
      out, value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value));
}

// A JSON string's content, and its exact bytes beside it under NAME_bytes
// when it is no UTF-8; the caller has opened the string and closes it.
void append_json_exact(std::string& out, const char* name, std::string_view bytes) {
  // Closes the first string and leaves the second open, so the caller's closing quote fits both
  // cases: for a path, the bytes 61 FF end as "path_bytes":"Yf8=".
  if (!append_json(out, bytes)) {
    out += "\",\"";
    out += name;
    out += "_bytes\":\"";
    append_base64(out, bytes);
  }
}

}  // namespace

void TextSink::finding(const SinkFinding& f, std::string& line) {
  const std::size_t line_start = line.size();
  append_text(line, f.path);
  if (!f.inner.empty()) {
    line += "//";
    append_text(line, f.inner);
  }
  if (f.page != 0) {
    line += "#page=";
    append_number(line, f.page);
  }
  if (colour_) {
    // Inserted at line_start, not at the front, because the buffer may already hold earlier lines.
    line.insert(line_start, kColourPath);
    line += kColourEnd;
    for (const std::uint64_t value : {f.line, f.column}) {
      line += kColourSeparator;
      line += ':';
      line += kColourNumber;
      append_number(line, value);
      line += kColourEnd;
    }
    line += kColourSeparator;
    line += ':';
    line += kColourEnd;
    line += ' ';
  } else {
    line += ':';
    append_number(line, f.line);
    line += ':';
    append_number(line, f.column);
    line += ": ";
  }
  append_number(line, f.code);
  line += ' ';
  line += core::row(f.code)->name;
  line += ' ';
  line += f.likelihood;
  line += ' ';
  if (colour_) line += kColourMatch;
  append_text(line, f.shown);
  if (colour_) line += kColourEnd;
  line += '\n';
}

bool TextSink::summary(const Summary& summary, std::string& out) {
  append_summary_lines(summary, out);
  return true;
}

void JsonLinesSink::finding(const SinkFinding& f, std::string& line) {
  line += "{\"path\":\"";
  append_json_exact(line, "path", f.path);
  // The leading quote closes the path's string; the quote after this block closes whichever string
  // is open last.
  if (!f.inner.empty()) {
    line += "\",\"inner\":\"";
    append_json_exact(line, "inner", f.inner);
  }
  line += '"';
  if (f.page != 0) {
    line += ",\"page\":";
    append_number(line, f.page);
  }
  line += ",\"offset\":";
  append_number(line, f.offset);
  line += ",\"length\":";
  append_number(line, f.length);
  line += ",\"line\":";
  append_number(line, f.line);
  line += ",\"code\":";
  append_number(line, f.code);
  line += ",\"name\":\"";
  line += core::row(f.code)->name;
  line += "\",\"match\":\"";
  append_json_exact(line, "match", f.shown);
  line += "\",\"likelihood\":\"";
  line += f.likelihood;
  line += "\",\"score\":";
  append_signed(line, f.score);
  line += ",\"also\":[";
  for (std::size_t k = 0; k < f.also.size(); ++k) {
    if (k != 0) line += ',';
    append_number(line, f.also[k]);
  }
  line += "],\"context\":";
  if (f.context_word != nullptr) {
    line += "{\"word\":\"";
    append_json(line, f.context_word);
    line += "\",\"distance\":";
    append_signed(line, f.context_distance);
    line += '}';
  } else {
    // The key stays, so a reader finds "context" in each finding's object, with null when there is
    // no word.
    line += "null";
  }
  line += "}\n";
}

bool JsonLinesSink::summary(const Summary& summary, std::string& out) {
  // The "summary" key marks these objects off from findings on the same stream.
  for (const auto& [code, count] : summary.codes) {
    out += "{\"summary\":true,\"code\":";
    append_number(out, code);
    out += ",\"name\":\"";
    out += core::row(code)->name;
    out += "\",\"count\":";
    append_number(out, count);
    out += "}\n";
  }
  for (const auto& [why, count] : summary.ignored) {
    out += "{\"summary\":true,\"ignored\":\"";
    out += why;
    out += "\",\"count\":";
    append_number(out, count);
    out += "}\n";
  }
  for (const auto& [why, count] : summary.skipped) {
    out += "{\"summary\":true,\"skipped\":\"";
    out += why;
    out += "\",\"count\":";
    append_number(out, count);
    out += "}\n";
  }
  return true;
}

// Deliberately the fields of the JSON lines, in their order, so that a
// column means what the key means; `also` as codes apart by spaces.
void DelimitedSink::begin(std::string& out) {
  // finding() must write its fields in this order and number, or values land under the wrong
  // column.
  static constexpr const char* kColumns[] = {
      "path", "inner", "page",       "offset", "length", "line",         "code",
      "name", "match", "likelihood", "score",  "also",   "context_word", "context_distance"};
  for (const char* column : kColumns) {
    if (column != kColumns[0]) out += separator_;
    out += column;
  }
  out += '\n';
}

// Only the comma form quotes. With another separator the text goes out as it is, so it must not
// hold that separator or a line break; append_text() takes care of control characters such as a
// tab.
void DelimitedSink::field(std::string& out, std::string_view text, bool last) const {
  if (separator_ == ',')
    append_csv(out, text);
  else
    out += text;
  out += last ? '\n' : separator_;
}

void DelimitedSink::finding(const SinkFinding& f, std::string& out) {
  std::string text;
  const auto put_text = [&](std::string_view bytes) {
    text.clear();
    append_text(text, bytes);
    field(out, text);
  };
  const auto put_number = [&](std::uint64_t value) {
    text.clear();
    append_number(text, value);
    field(out, text);
  };
  put_text(f.path);
  put_text(f.inner);
  // Page 0 means no page and gives an empty field, so the later columns do not shift.
  if (f.page != 0)
    put_number(f.page);
  else
    field(out, "");
  put_number(f.offset);
  put_number(f.length);
  put_number(f.line);
  put_number(f.code);
  field(out, core::row(f.code)->name);
  put_text(f.shown);
  field(out, f.likelihood);
  text.clear();
  append_signed(text, f.score);
  field(out, text);
  text.clear();
  for (std::size_t k = 0; k < f.also.size(); ++k) {
    if (k != 0) text += ' ';
    append_number(text, f.also[k]);
  }
  field(out, text);
  if (f.context_word != nullptr) {
    put_text(f.context_word);
    text.clear();
    append_signed(text, f.context_distance);
    field(out, text, true);
  } else {
    field(out, "");
    field(out, "", true);
  }
}

void PathSink::path(std::string& out, std::string_view path) const {
  if (null_) {
    // Raw bytes with a NUL after them, which no POSIX path can contain, so the end of a path stays
    // clear without escaping.
    out.append(path);
    out += '\0';
  } else {
    append_text(out, path);
  }
}

void PathSink::finding(const SinkFinding& finding, std::string& out) {
  // The count goes up even when counting is off, because it also tells the first finding of a
  // file, the only one that writes the path.
  if (++in_file_ == 1 && !count_) {
    path(out, finding.path);
    if (!null_) out += '\n';
  }
}

void PathSink::file_end(std::string_view name, std::string& out) {
  if (count_ && in_file_ > 0) {
    path(out, name);
    if (!null_) out += ':';
    append_number(out, in_file_);
    out += '\n';
  }
  // Without the reset, the next file's first finding would not count as 1 and its path would be
  // lost.
  in_file_ = 0;
}

}  // namespace dlpv::scan::sinks
