// The end of scan's output that runs in the order of the input: the sink the
// options chose (scan/sinks), fed the findings that the units of work made,
// and standard output, which it writes what the sink gives. Beside it, what
// the output's options need from the system: a terminal, a key file.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "scan/sinks/batch.h"
#include "scan/sinks/sink.h"

namespace dlpv::cli {

class SinkOutput {
 public:
  explicit SinkOutput(std::unique_ptr<scan::sinks::Sink> sink)
      : sink_(std::move(sink)), needs_(sink_->needs()) {}

  const scan::sinks::Needs& needs() const { return needs_; }
  // For the findings of an independent sink, written where they are made.
  scan::sinks::Sink& sink() { return *sink_; }
  void begin();
  // The items [from, to) of the batch.
  void write(const scan::sinks::FindingBatch& batch, std::size_t from, std::size_t to);
  void finish(const scan::sinks::RunEnd& end);
  // False where the summary has no place in this output.
  bool summary(const scan::sinks::Summary& summary);

  // The error of the first write that failed, or 0.
  int write_error() const { return write_error_; }

 private:
  void put(std::string_view bytes);
  void flush();

  std::unique_ptr<scan::sinks::Sink> sink_;
  scan::sinks::Needs needs_;
  std::string out_;
  int write_error_ = 0;
};

// Whether scan's text lines are coloured: --color always, never, or auto
// (a terminal on standard output and no NO_COLOR in the environment).
bool use_colour(std::string_view choice);

// The bytes of a key file: its content, a final line feed aside, at most
// 4096 bytes and not empty; false with a message otherwise.
bool read_key_file(const std::string& path, std::string& key, std::string& error);

}  // namespace dlpv::cli
