// Batch mode: one CODE<TAB>CANDIDATE line in, one answer line out, streamed
// in constant memory and answered on several threads, written in input
// order.
#pragma once

#include <string>

#include "cli/judge.h"

namespace dlpv::cli {

struct BatchResult {
  long bad_lines = 0;      // lines that could not be read as CODE<TAB>CANDIDATE
  bool io_failed = false;  // reading or writing failed (and was reported)
  Tally tally;
};

// Answers the lines of `path` ("" or "-": standard input) until its end.
BatchResult run_batch(const std::string& path, const Style& style);

}  // namespace dlpv::cli
