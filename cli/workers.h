// Worker threads that answer jobs, started as jobs come up to their count;
// the reading thread takes them back in order.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "cli/jobs.h"

namespace dlpv::cli {

class Workers {
 public:
  Workers(unsigned count, const Style& style) : count_(count), style_(style) {}
  ~Workers();

  void submit(Job* job);
  // Answers the rest of a job that stopped at its messages' bound, before
  // any job waiting: the output waits for it.
  void resume(Job* job);
  // Waits until the job is answered.
  void wait(const Job* job);
  // Whether the job is answered, without waiting.
  bool done(const Job* job);

 private:
  void work();

  const unsigned count_;
  const Style& style_;
  std::mutex mutex_;
  std::condition_variable wake_workers_;
  std::condition_variable job_done_;
  std::deque<Job*> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// One worker for every processor this process may run on: the reading
// thread mostly waits.
unsigned worker_count();

}  // namespace dlpv::cli
