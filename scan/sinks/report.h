// A finding as the report sinks (SARIF, HTML) take it: where it lies and what
// it is, with the match already hidden (or, when asked for, in clear) by the
// caller, so that no sink can write a match it was not meant to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dlpv::scan::sinks {

struct ReportFinding {
  std::string_view path;         // as the user named it
  std::uint64_t line = 1;        // from 1
  std::uint64_t column = 1;      // in characters from the line's start, from 1
  std::uint64_t end_column = 1;  // the column after the finding's last character
  std::uint32_t code = 0;
  std::string_view likelihood;   // "low", "medium", "high", or empty where none was given
  std::string_view shown;        // the match masked, or in clear
  std::string_view fingerprint;  // a keyed digest of the value, or empty
  // Text around the match on its line, with every finding in it masked.
  std::string_view before;
  std::string_view after;
};

}  // namespace dlpv::scan::sinks
