#include "cli/pipeline.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace dlpv::cli {

namespace {

// The answers of a job's lines usually fit this: an answer line of the
// default format is three bytes longer than its line.
constexpr std::size_t kOutReserve = 2 * kBufferSize;

}  // namespace

Pipeline::Pipeline(const Style& style, Output& output)
    : output_(output), workers_(std::make_unique<Workers>(threads_, style)) {}

std::unique_ptr<Job> Pipeline::new_job() {
  auto job = std::make_unique<Job>();
  if (!spare_outs_.empty()) {
    job->out = std::move(spare_outs_.back());
    spare_outs_.pop_back();
  }
  job->out.reserve(kOutReserve);
  return job;
}

std::unique_ptr<char[]> Pipeline::new_buffer() {
  if (spare_buffers_.empty()) return std::unique_ptr<char[]>(new char[kBufferSize]);
  auto buffer = std::move(spare_buffers_.back());
  spare_buffers_.pop_back();
  return buffer;
}

void Pipeline::submit(std::unique_ptr<Job> job) {
  workers_->submit(job.get());
  pending_.push_back(std::move(job));
  while (pending_.size() > limit_) write_oldest();
}

void Pipeline::write_answered() {
  while (!pending_.empty() && workers_->done(pending_.front().get())) write_oldest();
}

void Pipeline::drain() {
  while (!pending_.empty()) write_oldest();
}

void Pipeline::finish() {
  drain();
  workers_.reset();
}

void Pipeline::write_oldest() {
  Job& job = *pending_.front();
  workers_->wait(&job);
  output_.write(job);
  while (job.resume != nullptr && output_.ok()) {
    clear_results(job);
    workers_->resume(&job);
    workers_->wait(&job);
    output_.write(job);
  }
  const char* const end = job.lines_begin + job.size;
  if (job.data) spare_buffers_.push_back(std::move(job.data));
  job.out.clear();
  spare_outs_.push_back(std::move(job.out));
  const bool mapped = job.mapped;
  pending_.pop_front();
  if (mapped) release_mapped_before(end);
}

void Pipeline::release_mapped_before(const char* limit) {
  if (released_to_ == nullptr) return;
  for (const auto& job : pending_)
    if (job->mapped && job->size > 0) limit = std::min(limit, job->lines_begin);
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(released_to_) / page * page;
  const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(limit) / page * page;
  if (to <= from) return;
  madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
  released_to_ = reinterpret_cast<const char*>(to);
}

}  // namespace dlpv::cli
