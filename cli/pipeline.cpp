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

Pipeline::Pipeline(const Style& style, Output& output, const scan::sources::OpenFile& input)
    : style_(style), output_(output), input_(input) {}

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

void Pipeline::submit(std::unique_ptr<Job> owned) {
  Job* const job = owned.get();
  pending_.push_back(std::move(owned));
  pool_.submit([this, job] {
    answer_job(*job, style_);
    // A job that stopped at its messages' bound writes them itself in its
    // turn, and answers on.
    while (job->resume != nullptr && !failed() && pool_.wait_for_turn()) {
      write(*job);
      clear_results(*job);
      answer_job(*job, style_);
    }
    return scan::sources::OrderedPool::Emit([this, job] { written(job); });
  });
}

void Pipeline::write(const Job& job) {
  if (failed()) return;
  if (job.mapped) {
    // Bytes past where the file now ends read as zeros: the answers from
    // there on are not the file's.
    const char* const begin = input_.whole().data();
    if (job.lines_begin + job.size > begin + input_.intact_size()) {
      shrank_ = true;
      return;
    }
  }
  output_.write(job);
}

// On the submitting thread, in order.
void Pipeline::written(Job* job) {
  if (job->resume == nullptr) write(*job);
  const char* const end = job->lines_begin + job->size;
  const bool mapped = job->mapped;
  if (job->data) spare_buffers_.push_back(std::move(job->data));
  job->out.clear();
  spare_outs_.push_back(std::move(job->out));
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
