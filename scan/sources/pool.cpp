#include "scan/sources/pool.h"

#include <sched.h>

#include <algorithm>

namespace dlpv::scan::sources {
namespace {

// The number of the unit of work the thread runs, for wait_for_turn.
thread_local std::uint64_t current_unit = 0;

}  // namespace

// One thread: the work runs on the submitting thread, in its turn.
OrderedPool::OrderedPool(unsigned threads, std::size_t ahead)
    : thread_count_(threads > 1 ? threads : 0), ahead_(ahead < 1 ? 1 : ahead) {}

OrderedPool::~OrderedPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_all();
  turn_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void OrderedPool::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_ready_.wait(lock, [this] { return stopping_ || next_start_ < front_ + units_.size(); });
    if (stopping_) return;
    Unit& unit = *units_[static_cast<std::size_t>(next_start_ - front_)];
    current_unit = next_start_++;
    ++busy_threads_;
    lock.unlock();
    try {
      unit.emit = unit.work();
    } catch (...) {
      unit.error = std::current_exception();
    }
    unit.work = nullptr;
    lock.lock();
    --busy_threads_;
    unit.done = true;
    unit_done_.notify_all();
  }
}

void OrderedPool::emit_front(std::unique_lock<std::mutex>& lock) {
  unit_done_.wait(lock, [this] { return units_.front()->done; });
  std::unique_ptr<Unit> unit = std::move(units_.front());
  units_.pop_front();
  ++front_;
  lock.unlock();
  if (unit->error) std::rethrow_exception(unit->error);
  if (unit->emit) unit->emit();
  lock.lock();
  ++written_;
  turn_.notify_all();
}

void OrderedPool::submit(Work work) {
  if (thread_count_ == 0) {
    current_unit = next_start_++;
    Emit emit = work();
    if (emit) emit();
    ++written_;
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  auto unit = std::make_unique<Unit>();
  unit->work = std::move(work);
  units_.push_back(std::move(unit));
  // A thread more where the work waiting to start outnumbers the idle ones:
  // a small job's few units start no threads they would not keep busy.
  const std::uint64_t not_started = front_ + units_.size() - next_start_;
  if (not_started > threads_.size() - busy_threads_ && threads_.size() < thread_count_)
    threads_.emplace_back([this] { run(); });
  work_ready_.notify_one();
  while (units_.size() > ahead_) emit_front(lock);
}

void OrderedPool::finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!units_.empty()) emit_front(lock);
}

void OrderedPool::write_done() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!units_.empty() && units_.front()->done) emit_front(lock);
}

bool OrderedPool::idle() {
  std::lock_guard<std::mutex> lock(mutex_);
  return units_.empty();
}

bool OrderedPool::wait_for_turn() {
  if (thread_count_ == 0) return true;  // the work runs in its turn
  std::unique_lock<std::mutex> lock(mutex_);
  turn_.wait(lock, [this] { return stopping_ || written_ == current_unit; });
  return !stopping_;
}

unsigned OrderedPool::processors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace dlpv::scan::sources
