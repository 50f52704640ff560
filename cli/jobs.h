// The unit of a batch: the whole lines of one read, answered apart from the
// others on any thread and written in the order they were read, so that the
// output is the same as answering line by line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/judge.h"

namespace dlpv::cli {

// A line whose unfinished part exceeds kMaxLine at a multiple of kReadSize
// bytes into the input (or at its end) is reported and skipped, which keeps
// memory constant whatever the input.
inline constexpr std::size_t kReadSize = 1 << 20;
inline constexpr std::size_t kMaxLine = 1 << 20;
// Reads are smaller than that, so that the lines of a read are answered while
// they are still in the cache; kReadSize is a multiple.
inline constexpr std::size_t kChunkSize = 1 << 18;
static_assert(kReadSize % kChunkSize == 0);
inline constexpr std::size_t kBufferSize = kMaxLine + kReadSize;

struct Job {
  const char* lines_begin = nullptr;  // in `data`, or in a mapped file
  std::size_t size = 0;
  std::unique_ptr<char[]> data;
  bool mapped = false;              // in a mapped file
  bool first_line_skipped = false;  // the rest of a line too long to answer
  bool overlong_follows = false;    // the unfinished line after these is too long
  // Results: the output lines; the messages for bad lines with the line's
  // place in the job (from 1); the first line whose code selects no
  // validator (0 for none); the answers per code.
  OutBuffer out;
  std::vector<std::pair<unsigned long, std::string>> errors;
  unsigned long lines = 0;
  unsigned long unvalidated_line = 0;
  std::uint32_t unvalidated_code = 0;
  Tally tally;
  bool done = false;
};

// Answers the lines of the job (on a worker thread).
void answer_job(Job& job, const Style& style);

}  // namespace dlpv::cli
