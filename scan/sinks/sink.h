// The outputs of a scan, each a sink of the findings: text lines, JSON lines,
// CSV and TSV rows, paths and counts (-l, -c), SARIF and the HTML report. A
// sink is fed in the order of the input, on one thread at a time: the start
// of the output, each finding with its location and what the judge said of
// it, the end of each file read, and the end of the run (an independent
// sink's findings excepted: see Sink::independent). It appends what it
// writes to a string that the caller writes out, and says nothing itself:
// what is for standard error goes back to the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dlpv::scan::sinks {

// A finding as every sink takes it: where it lies, what the judge said, and
// the match as it is to be shown (masked, or in clear under --reveal), so
// that no sink can write a match it was not meant to. Its views live until
// the sink returns.
struct SinkFinding {
  std::string_view path;  // the file on disk, as named
  // The chain through containers after it, "//" apart; empty for the file
  // itself.
  std::string_view inner;
  std::uint32_t page = 0;    // a PDF's page from 1; 0 for text without pages
  std::uint64_t offset = 0;  // bytes from the start of the text (of the member or page)
  std::uint32_t length = 0;  // bytes
  std::uint64_t line = 1;    // from 1
  std::uint64_t column = 1;  // bytes from the line's start, from 1
  // In characters from the line's start, from 1, and the column after the
  // match's last character; made only where the sink needs them.
  std::uint64_t character_column = 1;
  std::uint64_t end_column = 1;
  std::uint32_t code = 0;
  std::string_view likelihood;  // "low", "medium", "high"
  int score = 0;
  std::span<const std::uint32_t> also;
  const char* context_word = nullptr;  // null: none
  std::int32_t context_distance = 0;
  std::string_view shown;
  // A keyed digest of the value, where the sink needs one and a key was given.
  std::string_view fingerprint;
  // The text around the match on its line, every finding in it masked; made
  // only where the sink needs it.
  std::string_view before;
  std::string_view after;
};

// What a sink needs made where the finding's bytes are, beyond what every
// finding carries.
struct Needs {
  bool characters = false;   // character_column and end_column
  bool context = false;      // before and after
  bool fingerprint = false;  // fingerprint (with a key)
  bool match = true;         // shown; -l and -c need the path alone
  // The match masked as redact's mask style masks it (the separators kept)
  // rather than as text lines mask it (every character but the last four).
  bool separators = false;
};

// The counts of --summary: findings per code, what was left out and why,
// files skipped and why (each a name and a count, the zero counts left out).
struct Summary {
  std::vector<std::pair<std::uint32_t, std::uint64_t>> codes;
  std::vector<std::pair<const char*, std::uint64_t>> ignored;
  std::vector<std::pair<const char*, std::uint64_t>> skipped;
};

// The end of a run.
struct RunEnd {
  bool succeeded = true;  // every path was read
  double seconds = 0;
};

class Sink {
 public:
  virtual ~Sink() = default;

  virtual Needs needs() const { return {}; }
  // Whether finding() depends on the finding alone (no state, no order), so
  // that it may be called on any thread, at once, as findings are made: the
  // bytes it gives are then written in the order of the input.
  virtual bool independent() const { return false; }
  virtual void begin(std::string& out) { (void)out; }
  virtual void finding(const SinkFinding& finding, std::string& out) = 0;
  // A file (or standard input) has been read, with or without findings.
  virtual void file_end(std::string_view path, std::string& out) {
    (void)path;
    (void)out;
  }
  virtual void finish(const RunEnd& end, std::string& out) {
    (void)end;
    (void)out;
  }
  // The summary as lines of this output; false where it has no place in it
  // (a document such as SARIF, a table, a list of paths): the caller then
  // says append_summary_lines() on standard error.
  virtual bool summary(const Summary& summary, std::string& out) {
    (void)summary;
    (void)out;
    return false;
  }
};

struct SinkOptions {
  std::string format = "text";       // text, jsonl, csv, tsv, sarif, html
  bool files_with_matches = false;   // -l
  bool count = false;                // -c
  bool null = false;                 // -0: paths as they are, each ended by a NUL byte
  bool colour = false;               // text lines coloured as grep colours them
  bool fingerprints = false;         // SARIF: a key was given
  std::vector<std::uint32_t> codes;  // the codes scanned, for SARIF's rules
  std::string version;               // the tool's
  // How the scan was run, for the HTML report.
  std::vector<std::pair<std::string, std::string>> described;
};

// The sink of the options: -l and -c before the format.
std::unique_ptr<Sink> make_sink(const SinkOptions& options);

// The summary as text lines ("summary: 102 IBAN 3"), one per count.
void append_summary_lines(const Summary& summary, std::string& out);

}  // namespace dlpv::scan::sinks
