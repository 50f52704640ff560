// Findings as SARIF 2.1.0, one run, for code-scanning services: one rule per
// code scanned (its name and description), one result per finding with its
// physical location in characters, the likelihood as the level, and a
// fingerprint that follows the finding across runs. Written as it goes: the
// rules first, then each result as it comes, then the end of the document.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "scan/sinks/report.h"

namespace dlpv::scan::sinks {

class SarifSink {
 public:
  // The codes scanned, in the order of their rules; the tool's version.
  SarifSink(std::vector<std::uint32_t> codes, std::string version);

  // The document's start, through the rules and the opening of the results.
  void begin(std::string& out) const;
  // One result; its fingerprint, when given, gets the number of the same
  // fingerprint in the same file before it, so that two equal values of a
  // file stay two results.
  void add(const ReportFinding& finding, std::string& out);
  // The end of the results, with the invocation's success.
  void end(bool succeeded, std::string& out) const;

 private:
  std::vector<std::uint32_t> codes_;
  std::unordered_map<std::uint32_t, std::size_t> rule_index_;
  std::string version_;
  bool first_result_ = true;
  std::string last_path_;
  std::unordered_map<std::string, std::uint32_t> seen_in_file_;
};

// A path as a URI reference: relative paths stay relative, with every byte
// but the unreserved ones and '/' percent-encoded; absolute ones as file://.
std::string path_uri(std::string_view path);

}  // namespace dlpv::scan::sinks
