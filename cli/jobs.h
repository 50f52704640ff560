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
// A job stops once it holds this many messages for bad lines; it writes them
// in its turn and then answers the rest of its lines. Memory stays bounded
// whatever the input, and the messages stay in line order.
inline constexpr std::size_t kHeldMessages = 1024;

struct Job {
  const char* lines_begin = nullptr;  // in `data`, or in a mapped file
  std::size_t size = 0;
  std::unique_ptr<char[]> data;
  bool mapped = false;              // in a mapped file
  bool first_line_skipped = false;  // the rest of a line too long to answer
  bool overlong_follows = false;    // the unfinished line after these is too long
  // Where the job goes on after it stopped at kHeldMessages; null once all
  // its lines are answered.
  const char* resume = nullptr;
  // Results: the output lines; the messages for bad lines with the line's
  // place in the job (from 1); the first line whose code selects no
  // validator (0 for none); the answers per code.
  OutBuffer out;
  std::vector<std::pair<unsigned long, std::string>> errors;
  unsigned long lines = 0;
  unsigned long unvalidated_line = 0;
  std::uint32_t unvalidated_code = 0;
  Tally tally;
};

// Answers the lines of the job (on a worker thread), from `resume` when it is
// set; stops with `resume` set once kHeldMessages messages are held. The
// results of a part written, they are cleared for the next.
void answer_job(Job& job, const Style& style);
void clear_results(Job& job);

}  // namespace dlpv::cli
