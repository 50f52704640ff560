// One pool of threads for the work of a scan: units of work (a file, a piece
// of a large file) run on any thread, and what each gives to write runs on
// the submitting thread in the order the work was submitted, so that output
// reads as if one thread had done everything.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace dlpv::scan::sources {

class OrderedPool {
 public:
  using Emit = std::function<void()>;
  using Work = std::function<Emit()>;

  // ahead: units of work that may wait, done or not, before the oldest is
  // written; it bounds the memory their results hold. The threads start as
  // work comes to keep them busy, up to `threads`.
  OrderedPool(unsigned threads, std::size_t ahead);
  ~OrderedPool();
  OrderedPool(const OrderedPool&) = delete;
  OrderedPool& operator=(const OrderedPool&) = delete;

  // Queues work; may write the results of earlier work first. An exception
  // thrown by work is thrown again from here or finish(), in its turn.
  void submit(Work work);
  // Waits for all the work and writes what is left.
  void finish();
  // Writes the results of the oldest work that is done, without waiting for
  // any: output comes as it is ready while the submitter waits for input.
  void write_done();
  // Whether every result submitted is written.
  bool idle();
  // The processors this process may run on: one thread for each keeps them
  // busy where the submitting thread mostly waits.
  static unsigned processors();

  // From inside work: waits until the results of all the work submitted
  // before it are written. Nothing else writes until this work's own result
  // is, so it may write what it has so far itself, and bound its memory.
  // False when the pool is stopping.
  bool wait_for_turn();

 private:
  struct Unit {
    Work work;
    Emit emit;
    std::exception_ptr error;
    bool done = false;
  };
  void run();
  void emit_front(std::unique_lock<std::mutex>& lock);

  const unsigned thread_count_;
  std::size_t ahead_;
  std::size_t busy_threads_ = 0;  // running work
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable unit_done_;
  std::deque<std::unique_ptr<Unit>> units_;
  std::uint64_t front_ = 0;       // the number of the unit at units_.front()
  std::uint64_t next_start_ = 0;  // the number of the next unit to start
  std::uint64_t written_ = 0;     // units whose results are written
  std::condition_variable turn_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace dlpv::scan::sources
