// Findings as one self-contained HTML page for the people who act on them:
// totals per code and likelihood with a bar chart, counts per folder and file,
// a few masked samples per code with their context, and how the scan was run.
// Inline CSS and SVG alone: the page loads nothing. It holds counts and a
// bounded number of samples, whatever the number of findings.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "scan/sinks/report.h"

namespace dlpv::scan::sinks {

class HtmlReport {
 public:
  static constexpr std::size_t kSamplesPerCode = 3;
  static constexpr std::size_t kFilesListed = 50;

  void add(const ReportFinding& finding);
  // A file (or standard input) that was read, with or without findings.
  void scanned(std::string_view path) {
    ++files_scanned_;
    (void)path;
  }

  // The whole page. options: "name: value" lines that say how the scan was
  // run; seconds: its duration.
  void write(const std::vector<std::pair<std::string, std::string>>& options, double seconds,
             std::string& out) const;

 private:
  struct Sample {
    std::string path;
    std::uint64_t line;
    std::uint64_t column;
    std::string likelihood;
    std::string before, shown, after;
  };
  struct PerCode {
    std::array<std::uint64_t, 4> by_likelihood{};  // none, low, medium, high
    std::vector<Sample> samples;
  };
  std::map<std::uint32_t, PerCode> codes_;
  std::map<std::string, std::uint64_t> files_;
  std::uint64_t files_scanned_ = 0;
  std::uint64_t total_ = 0;
};

// Bytes as HTML text: &, <, >, " and ' as references, valid UTF-8 as it is,
// control characters and bytes of no sequence as U+FFFD.
void append_html(std::string& out, std::string_view bytes);

}  // namespace dlpv::scan::sinks
