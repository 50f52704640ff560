// Where the input is cut into jobs, and which lines are too long. The input
// arrives in chunks; every kReadSize bytes, and at its end, a line still
// unfinished after more than kMaxLine bytes is reported and skipped to its
// end. A stream and a mapped file of the same bytes are cut alike.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>

#include "cli/jobs.h"
#include "cli/pipeline.h"

namespace dlpv::cli {

// The bytes of window[0, size) up to and with its last line feed: 0 when it
// has none. Lines are short, so the search from the end is short too.
inline std::size_t whole_lines(const char* window, std::size_t size) {
  for (std::size_t k = size; k > 0; --k)
    if (window[k - 1] == '\n') return k;
  return 0;
}

class Cutter {
 public:
  explicit Cutter(Pipeline& pipeline) : pipeline_(pipeline) {}

  // The most the next chunk may hold: chunks end at every kReadSize bytes,
  // where the length check falls.
  std::size_t next_chunk() const { return std::min(kChunkSize, kReadSize - since_check_); }

  // After a chunk of `got` bytes (`at_end` when the input ended after it),
  // the window holds `size` bytes: the unfinished line carried over and the
  // chunk, with whole lines in its first `lines_size`. Submits them as one
  // job (make_job, from their byte count) and, at the end, the last line
  // without a line feed (make_last) unless `last_cut_short` (a read failed
  // in it). Sets rest_begin to where the bytes to carry over begin (the
  // window's end when they are dropped), and returns false at the end of the
  // input.
  template <typename MakeJob, typename MakeLast>
  bool after_chunk(std::size_t size, std::size_t got, std::size_t lines_size, bool at_end,
                   bool last_cut_short, MakeJob make_job, MakeLast make_last,
                   std::size_t& rest_begin) {
    since_check_ += got;
    std::unique_ptr<Job> job;
    rest_begin = lines_size;
    if (lines_size > 0) {
      job = make_job(lines_size);
      job->first_line_skipped = skipping_;
      skipping_ = false;
    }
    const std::size_t held = size - rest_begin;
    // The length check at every kReadSize bytes and at the end of the input.
    if (since_check_ > 0 && (since_check_ == kReadSize || at_end)) {
      since_check_ = 0;
      if (held > kMaxLine) {
        if (!skipping_) {
          if (!job) job = pipeline_.new_job();
          job->overlong_follows = true;
        }
        skipping_ = true;
      }
    }
    if (job) pipeline_.submit(std::move(job));
    if (at_end) {
      if (held > 0 && !skipping_ && !last_cut_short) pipeline_.submit(make_last(rest_begin, held));
      return false;
    }
    // A skipped line's bytes are dropped as they come.
    if (skipping_) rest_begin = size;
    return true;
  }

 private:
  Pipeline& pipeline_;
  bool skipping_ = false;  // inside a line that was too long
  std::size_t since_check_ = 0;
};

}  // namespace dlpv::cli
