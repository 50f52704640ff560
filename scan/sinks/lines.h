// The sinks that write a line (or row) per finding as it comes: grep's text
// lines, JSON lines, CSV and TSV rows, and the paths and counts of -l and -c.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "scan/sinks/sink.h"

namespace dlpv::scan::sinks {

// PATH[//INNER][#page=N]:LINE:COLUMN: CODE NAME LEVEL MATCH, the column in
// bytes; coloured as grep colours its lines where asked.
class TextSink final : public Sink {
 public:
  explicit TextSink(bool colour) : colour_(colour) {}
  bool independent() const override { return true; }
  void finding(const SinkFinding& finding, std::string& out) override;
  bool summary(const Summary& summary, std::string& out) override;

 private:
  bool colour_;
};

// One JSON object per finding; a string that is no UTF-8 has its exact bytes
// in base64 beside it (path_bytes, inner_bytes, match_bytes).
class JsonLinesSink final : public Sink {
 public:
  bool independent() const override { return true; }
  void finding(const SinkFinding& finding, std::string& out) override;
  bool summary(const Summary& summary, std::string& out) override;
};

// A header row, then one row per finding with the fields of the JSON lines;
// every field in the text form of text lines. CSV quotes a field that holds a
// comma or a quote (RFC 4180); TSV needs no quoting, as the text form has no
// tab or line break.
class DelimitedSink final : public Sink {
 public:
  explicit DelimitedSink(char separator) : separator_(separator) {}
  bool independent() const override { return true; }
  void begin(std::string& out) override;
  void finding(const SinkFinding& finding, std::string& out) override;

 private:
  void field(std::string& out, std::string_view text, bool last = false) const;
  char separator_;
};

// -l: the path of each file with findings, once; -c: PATH:COUNT for each.
// With -0 the path as it is and a NUL byte after it, in place of the line
// feed or ':'.
class PathSink final : public Sink {
 public:
  PathSink(bool count, bool null) : count_(count), null_(null) {}
  Needs needs() const override { return {.match = false}; }
  void finding(const SinkFinding& finding, std::string& out) override;
  void file_end(std::string_view path, std::string& out) override;

 private:
  void path(std::string& out, std::string_view path) const;
  bool count_;
  bool null_;
  std::uint64_t in_file_ = 0;
};

}  // namespace dlpv::scan::sinks
