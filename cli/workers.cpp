/*
 * Runs jobs on threads sharing one mutex-guarded queue. A worker takes the front job, answers it
 * unlocked, then marks it done and wakes the waiters. Jobs are held by pointer and must outlive
 * their answer.
 */
#include "cli/workers.h"

#include <sched.h>

#include <algorithm>

namespace dlpv::cli {

Workers::~Workers() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_workers_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void Workers::submit(Job* job) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(job);
  }
  // The mutex does not cover threads_, so calls to submit must not overlap.
  if (threads_.size() < count_) threads_.emplace_back([this] { work(); });
  wake_workers_.notify_one();
}

void Workers::resume(Job* job) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Cleared under the lock, or a following wait would return on the earlier answer.
    job->done = false;
    queue_.push_front(job);
  }
  wake_workers_.notify_one();
}

void Workers::wait(const Job* job) {
  std::unique_lock<std::mutex> lock(mutex_);
  job_done_.wait(lock, [job] { return job->done; });
}

bool Workers::done(const Job* job) {
  const std::lock_guard<std::mutex> lock(mutex_);
  return job->done;
}

void Workers::work() {
  for (;;) {
    Job* job = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_workers_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Stopping alone ends no worker: jobs still queued are answered first.
      if (queue_.empty()) return;
      job = queue_.front();
      queue_.pop_front();
    }
    answer_job(*job, style_);
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      job->done = true;
    }
    job_done_.notify_all();
  }
}

unsigned worker_count() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  // hardware_concurrency may return 0 when the count is unknown.
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace dlpv::cli
