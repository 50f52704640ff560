// The outputs of scan beyond its own text and JSON lines: SARIF, the HTML
// report, and grep's habits (-l, -c, --null, --color). A unit of work turns
// each finding, with the bytes around it, into a record (columns in
// characters, the match hidden, the context masked, the keyed fingerprint),
// on any thread; the records then come to ScanOutput in the order of the
// input, which writes what the sinks give to standard output.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scan/scanner.h"
#include "scan/sinks/html.h"
#include "scan/sinks/redact.h"
#include "scan/sinks/sarif.h"

namespace dlpv::cli {

struct ScanOutputOptions {
  std::string format = "text";      // text, jsonl, sarif, html
  bool files_with_matches = false;  // -l
  bool count = false;               // -c
  bool null = false;                // -0
  bool reveal = false;
  const scan::sinks::Pseudonyms* pseudonyms = nullptr;  // fingerprints, when a key was given
  std::vector<std::uint32_t> codes;                     // the codes scanned, for SARIF's rules
  // How the scan was run, for the HTML report.
  std::vector<std::pair<std::string, std::string>> described;
};

// Where a finding lies in the bytes scan holds: data is the input from offset
// base, size bytes of it; all the findings of that stretch, the finding at
// index.
struct FindingAt {
  const unsigned char* data;
  std::size_t size;
  std::uint64_t base;
  const std::vector<scan::Finding>* all;
  std::size_t index;
  std::uint64_t line;
  std::uint64_t column;  // in characters, from 1
  std::string_view likelihood;
};

// A finding as the sinks take it, made where its bytes are.
struct SinkRecord {
  std::string path;
  std::uint64_t line = 1;
  std::uint64_t column = 1;
  std::uint64_t end_column = 1;
  std::uint32_t code = 0;
  std::string likelihood;
  std::string shown;
  std::string fingerprint;
  std::string before;
  std::string after;
};

// Whether findings go to ScanOutput rather than to scan's text and JSON lines.
bool takes_findings(const ScanOutputOptions& options);

// The record of the finding; safe on any thread.
SinkRecord make_record(const ScanOutputOptions& options, std::string_view path,
                       const FindingAt& at);

class ScanOutput {
 public:
  explicit ScanOutput(ScanOutputOptions options);

  const ScanOutputOptions& options() const { return options_; }

  void begin();
  // The records in the order of the input; a record of another path ends
  // the file before it (-c's line).
  void add(const SinkRecord& record);
  // Files (or standard input) read, with or without findings.
  void scanned(std::uint64_t files);
  // The end of the output: -c's last line, SARIF's last lines, the HTML page.
  void end(bool succeeded);

  // The error of the first write that failed, or 0.
  int write_error() const { return write_error_; }

 private:
  void write(const std::string& bytes);
  void file_done();

  ScanOutputOptions options_;
  std::optional<scan::sinks::SarifSink> sarif_;
  std::unique_ptr<scan::sinks::HtmlReport> html_;
  std::chrono::steady_clock::time_point started_;
  std::string path_;           // of the records that came last
  std::uint64_t in_file_ = 0;  // their count
  std::string out_;
  int write_error_ = 0;
};

// Whether scan's text lines are coloured: --color always, never, or auto
// (a terminal on standard output and no NO_COLOR in the environment).
bool use_colour(std::string_view choice);

// The bytes of a key file: its content, a final line feed aside, at most
// 4096 bytes and not empty; false with a message otherwise.
bool read_key_file(const std::string& path, std::string& key, std::string& error);

}  // namespace dlpv::cli
