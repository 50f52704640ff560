// Findings as one self-contained HTML page for the people who act on them:
// totals per code and likelihood with a bar chart, counts per folder and file
// (the file on disk, with the members and pages of a container under it), a
// few masked samples per code with their location and context, and how the
// scan was run. Inline CSS and SVG alone: the page loads nothing. It holds
// counts and a bounded number of samples, whatever the number of findings.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "scan/scanner.h"
#include "scan/sinks/sink.h"

namespace dlpv::scan::sinks {

class HtmlReport final : public Sink {
 public:
  static constexpr std::size_t kSamplesPerCode = 3;
  static constexpr std::size_t kFilesListed = 50;
  static constexpr std::size_t kMembersListed = 10;  // under each file
  static constexpr std::size_t kContextBytes = 40;   // each side of a sample, on its line

  // options: "name: value" lines that say how the scan was run.
  explicit HtmlReport(std::vector<std::pair<std::string, std::string>> options = {})
      : options_(std::move(options)) {}

  Needs needs() const override { return {.characters = true, .context = true, .separators = true}; }
  void finding(const SinkFinding& finding, std::string& out) override;
  void file_end(std::string_view path, std::string& out) override;
  // The whole page, with the run's duration.
  void finish(const RunEnd& end, std::string& out) override;

 private:
  struct Sample {
    std::string location;  // the path, the chain and the page, as text lines show them
    std::uint64_t line;
    std::uint64_t column;
    std::string likelihood;
    std::string before, shown, after;
  };
  struct PerCode {
    std::array<std::uint64_t, 4> by_likelihood{};  // none, low, medium, high
    std::vector<Sample> samples;
  };
  struct PerFile {
    std::uint64_t count = 0;
    std::map<std::string, std::uint64_t> members;  // by chain and page; the file itself not listed
  };
  std::vector<std::pair<std::string, std::string>> options_;
  std::map<std::uint32_t, PerCode> codes_;
  std::map<std::string, PerFile> files_;
  std::uint64_t files_scanned_ = 0;
  std::uint64_t total_ = 0;
};

// The text around the finding at `index` of `all` on its line, up to
// HtmlReport::kContextBytes each side, cut at whole characters, with every
// other finding in it masked. data holds the input from offset base, size
// bytes of it; the findings lie in it.
void sample_context(const unsigned char* data, std::size_t size, std::uint64_t base,
                    const std::vector<Finding>& all, std::size_t index, std::string& before,
                    std::string& after);

// Bytes as HTML text: &, <, >, " and ' as references, valid UTF-8 as it is,
// control characters and bytes of no sequence as U+FFFD.
void append_html(std::string& out, std::string_view bytes);

}  // namespace dlpv::scan::sinks
