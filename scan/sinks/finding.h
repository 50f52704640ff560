// A judged finding made into a sink's finding while the bytes of its window
// are at hand: its line and columns, the match as the sink shows it, and
// what else the sink needs (a keyed fingerprint, the masked text around it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scan/judge.h"
#include "scan/scanner.h"
#include "scan/sinks/line_counter.h"
#include "scan/sinks/redact.h"
#include "scan/sinks/sink.h"

namespace dlpv::scan::sinks {

class FindingMaker {
 public:
  // reveal: the match in clear; pseudonyms: fingerprints, when a key was
  // given (null otherwise).
  FindingMaker(const Needs& needs, bool reveal, const Pseudonyms* pseudonyms)
      : needs_(needs), reveal_(reveal), pseudonyms_(pseudonyms) {}

  // The findings of a new window, before make() is asked for any of them.
  void window(const std::vector<JudgedFinding>& findings);
  // The finding at `index` of the window's findings: data holds the input
  // from offset base, size bytes of it; lines has advanced to the finding;
  // hidden is its match as text lines mask it. Its strings are the maker's
  // and the caller's until the next call.
  SinkFinding make(std::string_view path, std::string_view inner, std::uint32_t page,
                   const unsigned char* data, std::size_t size, std::uint64_t base,
                   const JudgedFinding& judged, std::size_t index, const LineCounter& lines,
                   std::string_view hidden);

 private:
  Needs needs_;
  bool reveal_;
  const Pseudonyms* pseudonyms_;
  std::string shown_, fingerprint_, before_, after_;
  std::vector<Finding> plain_;  // the window's findings, for the context
};

// The characters of UTF-8 text: a sequence is one, and so is a byte of none.
std::uint64_t characters(const unsigned char* text, std::size_t length);

}  // namespace dlpv::scan::sinks
