// Jobs in flight: answered by the workers, written in the order submitted.
// At most a few jobs for every worker wait to be written, which bounds memory
// whatever the input; written buffers are used again.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "cli/jobs.h"
#include "cli/output.h"
#include "cli/workers.h"

namespace dlpv::cli {

class Pipeline {
 public:
  Pipeline(const Style& style, Output& output);
  ~Pipeline() { finish(); }

  std::unique_ptr<Job> new_job();
  std::unique_ptr<char[]> new_buffer();
  void submit(std::unique_ptr<Job> job);
  // Writes the jobs at the front that are answered, without waiting: a
  // message comes out soon after its line was read.
  void write_answered();
  // Writes every job submitted so far.
  void drain();
  // Writes every job, and stops the workers.
  void finish();
  // Whether every job submitted is written.
  bool idle() const { return pending_.empty(); }
  // Whether writing has failed: reading on is of no use.
  bool failed() const { return !output_.ok(); }

  // A mapped input: the pages before `limit` that no job waiting to be
  // written lies on are given back (clean pages of the file, read again
  // should anyone touch them).
  void release_mapped_before(const char* limit);
  void set_mapped_start(const char* start) { released_to_ = start; }

 private:
  void write_oldest();

  Output& output_;
  const unsigned threads_ = worker_count();
  std::unique_ptr<Workers> workers_;
  std::deque<std::unique_ptr<Job>> pending_;
  // (More in flight helps little on a busy machine and costs the pages of
  // their answers on a quiet one.)
  const std::size_t limit_ = 2 * static_cast<std::size_t>(threads_) + 2;
  std::vector<std::unique_ptr<char[]>> spare_buffers_;
  std::vector<OutBuffer> spare_outs_;
  const char* released_to_ = nullptr;
};

}  // namespace dlpv::cli
