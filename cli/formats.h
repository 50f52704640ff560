// The answer lines in each format, and the summary.
#pragma once

#include <cstdint>
#include <string>

#include "cli/judge.h"

namespace dlpv::cli {

// Why a candidate was answered so, for explain.
struct Reason {
  std::string text;  // accepted, accepted: no validator..., rejected: KIND: detail
  const char* kind = nullptr;
  std::int32_t position = -1;
  std::string detail;
};

// The line of one answer (with its reason for explain).
void write_answer(const Style& style, const Candidate& candidate, bool accepted,
                  const Reason& reason, OutBuffer& out);

// The first line of a comma-separated output: its column names.
void write_header(const Style& style, OutBuffer& out);

// Accepted and rejected per code, in the answers' format (tab-separated with
// a header for tsv).
void write_summary(const Style& style, const Tally& tally, OutBuffer& out);

}  // namespace dlpv::cli
