// The outputs of scan beyond its own text and JSON lines: SARIF, the HTML
// report, and grep's habits (-l, -c, --null, --color). Scan hands each finding
// here with the bytes around it; this file turns it into a sink's record
// (columns in characters, the match hidden, the context masked, the keyed
// fingerprint) and writes what the sink gives to standard output.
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

class ScanOutput {
 public:
  explicit ScanOutput(ScanOutputOptions options);

  // Whether findings go here rather than to scan's text and JSON lines.
  bool takes_findings() const;

  void begin();
  void finding(std::string_view path, const FindingAt& at);
  // After each file (or standard input): -c's and -l's lines.
  void file_done(std::string_view path);
  // The end of the output: SARIF's last lines, the HTML page.
  void end(bool succeeded);

  // The error of the first write that failed, or 0.
  int write_error() const { return write_error_; }

 private:
  void write(const std::string& bytes);

  ScanOutputOptions options_;
  std::optional<scan::sinks::SarifSink> sarif_;
  std::unique_ptr<scan::sinks::HtmlReport> html_;
  std::chrono::steady_clock::time_point started_;
  std::uint64_t in_file_ = 0;  // findings of the current file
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
