// The batch's output, in input order: each job's messages as its lines were
// read, then its answers, written to standard output at once, past any
// stream buffer, so that what was answered is out whatever ends the process.
#pragma once

#include <atomic>
#include <string>

#include "cli/jobs.h"

namespace dlpv::cli {

class Output {
 public:
  explicit Output(std::string input) : input_(std::move(input)) {}

  // Writes a finished job, or the part of one answered so far. A failed
  // write is reported once, and ok() turns false.
  void write(const Job& job);
  // Writes bytes of no job (a header).
  void write(const OutBuffer& bytes);

  // (Any thread may ask: a job writes from the thread that answered it.)
  bool ok() const { return ok_.load(); }
  long bad_lines() const { return bad_lines_; }
  const Tally& tally() const { return tally_; }

 private:
  void write_out(const char* bytes, std::size_t size);
  std::string place(unsigned long line) const;

  const std::string input_;
  unsigned long lines_ = 0;
  long bad_lines_ = 0;
  std::atomic<bool> ok_{true};
  Tally tally_;
  std::string messages_;
};

}  // namespace dlpv::cli
