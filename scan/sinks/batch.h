// Findings on their way to a sink: made where their bytes are, on any thread,
// and given to the sink later in the order of the input. A batch holds its
// findings and the ends of files in that order, their strings in one buffer,
// so that a finding costs no allocation of its own. The findings of a sink
// whose lines depend on the finding alone (Sink::independent) are written
// where they are made, and the batch holds their bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "scan/sinks/sink.h"

namespace dlpv::scan::sinks {

class FindingBatch {
 public:
  // The finding, its strings copied; or, for an independent sink, the bytes
  // it writes of it.
  void add(Sink& sink, const SinkFinding& finding);
  // The end of a file read.
  void file_end(std::string_view path);

  // Where the batch is now, for what must come between two of its items (a
  // message): the items before it.
  std::size_t mark() {
    sealed_ = true;
    return items_.size();
  }
  std::size_t size() const { return items_.size(); }
  // About the bytes the held findings will write: their text, and 64 for
  // each finding held whole (what a line of one takes). Deliberately not
  // the memory held, which is about three times that for these: a unit of
  // work holding 1 MiB of this measure waits for its turn to write, and a
  // smaller measure made the threads wait for each other.
  std::size_t bytes() const { return text_.size() + findings_.size() * 64; }

  // Gives the items [from, to) to the sink, in order, appending what it
  // writes to out.
  void write(Sink& sink, std::size_t from, std::size_t to, std::string& out) const;
  // The same, with what is written given to put() as it comes, in pieces:
  // the bytes already written by an independent sink without a copy.
  void write(Sink& sink, std::size_t from, std::size_t to, std::string& out,
             const std::function<void(std::string_view)>& put) const;
  void clear();

 private:
  struct Span {
    std::size_t at = 0;
    std::size_t size = 0;
  };
  enum class Kind : std::uint8_t { kWritten, kFinding, kFileEnd };
  struct Item {
    Kind kind;
    Span span;  // kWritten: the bytes; kFinding: span.at indexes findings_; kFileEnd: the path
  };
  // A finding's fields less its strings, which the spans give: kept small,
  // as a file of many findings holds many of them.
  struct Stored {
    std::uint64_t offset, line, column, character_column, end_column;
    std::string_view likelihood;
    const char* context_word;
    std::uint32_t page, length, code;
    std::int32_t context_distance;
    int score;
    Span path, inner, shown, fingerprint, before, after, also;
  };
  Span keep(std::string_view bytes);
  Span keep_path(std::string_view path);
  std::string_view view(Span span) const { return {text_.data() + span.at, span.size}; }

  std::string text_;
  std::vector<std::uint32_t> also_;
  // In blocks, not one array: a unit of work's batch is new, and an array of
  // many findings grown by doubling is mapped anew each time (its pages
  // faulted in), where blocks come from the heap's reused memory.
  std::deque<Stored> findings_;
  std::vector<Item> items_;
  Span last_path_;
  bool has_path_ = false;
  bool sealed_ = false;  // the next written bytes begin an item of their own
};

}  // namespace dlpv::scan::sinks
