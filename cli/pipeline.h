// Jobs in flight: answered on the input layer's pool, written in the order
// submitted. At most a few jobs for every thread wait to be written, which
// bounds memory whatever the input; written buffers are used again.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <vector>

#include "cli/jobs.h"
#include "cli/output.h"
#include "scan/sources/open.h"
#include "scan/sources/pool.h"

namespace dlpv::cli {

class Pipeline {
 public:
  Pipeline(const Style& style, Output& output, const scan::sources::OpenFile& input);
  ~Pipeline() { finish(); }

  std::unique_ptr<Job> new_job();
  std::unique_ptr<char[]> new_buffer();
  void submit(std::unique_ptr<Job> job);
  // Writes the jobs at the front that are answered, without waiting: a
  // message comes out soon after its line was read.
  void write_answered() { pool_.write_done(); }
  // Writes every job, and stops.
  void finish() { pool_.finish(); }
  // Whether every job submitted is written.
  bool idle() { return pool_.idle(); }
  // Whether writing has failed or the mapped input shrank under a job:
  // reading on is of no use.
  bool failed() const { return !output_.ok() || shrank_.load(); }
  // Whether a job met bytes of the mapped input that the file no longer
  // holds: it and those after it are not written.
  bool shrank() const { return shrank_.load(); }

  // A mapped input: the pages before `limit` that no job waiting to be
  // written lies on are given back (clean pages of the file, read again
  // should anyone touch them).
  void release_mapped_before(const char* limit);
  void set_mapped_start(const char* start) { released_to_ = start; }

 private:
  // Writes the job's results, in its turn.
  void write(const Job& job);
  void written(Job* job);

  const Style& style_;
  Output& output_;
  const scan::sources::OpenFile& input_;
  const unsigned threads_ = scan::sources::OrderedPool::processors();
  std::atomic<bool> shrank_{false};
  // (More in flight helps little on a busy machine and costs the pages of
  // their answers on a quiet one.)
  scan::sources::OrderedPool pool_{threads_, 2 * static_cast<std::size_t>(threads_) + 2};
  // The jobs submitted and not yet written, oldest first.
  std::deque<std::unique_ptr<Job>> pending_;
  std::vector<std::unique_ptr<char[]>> spare_buffers_;
  std::vector<OutBuffer> spare_outs_;
  const char* released_to_ = nullptr;
};

}  // namespace dlpv::cli
