// Findings as SARIF 2.1.0, one run, for code-scanning services: one rule per
// code scanned (its name and description), one result per finding with its
// physical location in characters, the likelihood as the level, and a
// fingerprint that follows the finding across runs. Written as it goes: the
// rules first, then each result as it comes, then the end of the document.
//
// A finding inside a container points to its member as SARIF nests
// artifacts: run.artifacts holds the file on disk and each member on the way
// down, a member with the parentIndex of the one that holds it and its name
// as a URI relative to it; the result's artifactLocation gives the member's
// URI and index. Those artifacts come after the results, once all are known.
// A PDF's page is the property "page" of the result's region.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "scan/sinks/sink.h"

namespace dlpv::scan::sinks {

class SarifSink final : public Sink {
 public:
  // The codes scanned, in the order of their rules; the tool's version;
  // whether a key gives each result a fingerprint.
  SarifSink(std::vector<std::uint32_t> codes, std::string version, bool fingerprints);

  Needs needs() const override {
    return {.characters = true, .fingerprint = fingerprints_, .separators = true};
  }
  // The document's start, through the rules and the opening of the results.
  void begin(std::string& out) override;
  // One result; its fingerprint, when given, gets the number of the same
  // fingerprint in the same artifact before it, so that two equal values of
  // a file stay two results.
  void finding(const SinkFinding& finding, std::string& out) override;
  void file_end(std::string_view path, std::string& out) override;
  // The end of the results, the nested artifacts, the invocation's success.
  void finish(const RunEnd& end, std::string& out) override;

 private:
  struct Artifact {
    std::string uri;
    std::int64_t parent;  // -1: none
  };
  // The index in run.artifacts of the member at the end of the chain, every
  // artifact above it added first; its URI relative to its parent in uri.
  std::size_t artifact(std::string_view path, std::string_view inner, std::string& uri);

  std::vector<std::uint32_t> codes_;
  std::unordered_map<std::uint32_t, std::size_t> rule_index_;
  std::string version_;
  bool fingerprints_;
  bool first_result_ = true;
  std::unordered_map<std::string, std::uint32_t> seen_in_file_;
  std::vector<Artifact> artifacts_;
  std::unordered_map<std::string, std::size_t> artifact_index_;  // by path and chain
};

// A path as a URI reference: relative paths stay relative, with every byte
// but the unreserved ones and '/' percent-encoded; absolute ones as file://.
std::string path_uri(std::string_view path);

}  // namespace dlpv::scan::sinks
