// Answers and explanations as lines of output, a sink of the output layer:
// the answer of each candidate (with its reason, for explain) as
// tab-separated values, JSON lines or comma-separated values, and the
// summary of a run. It needs the core and the escaping alone, so that the
// tool's judging commands build it without the scanner's engine.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "interface/core.h"

namespace dlpv::scan::sinks {

enum class Format { kTsv, kJsonl, kCsv };

struct Style {
  Format format = Format::kTsv;
  bool explain = false;
  // The argument mode's tab-separated answers carry no code column.
  bool code_column = true;
};

// Bytes of output, grown as needed and kept for reuse.
class OutBuffer {
 public:
  // Room for `n` more bytes at the end; `advance` then takes what was used.
  char* room(std::size_t n) {
    if (capacity_ - size_ < n) grow(n);
    return data_.get() + size_;
  }
  void advance(std::size_t n) { size_ += n; }
  void append(std::string_view bytes) {
    std::copy(bytes.begin(), bytes.end(), room(bytes.size()));
    size_ += bytes.size();
  }
  void push(char c) {
    *room(1) = c;
    ++size_;
  }
  const char* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  void clear() { size_ = 0; }
  // Allocates `capacity` bytes unless as many are there; their pages are
  // only touched as they are written.
  void reserve(std::size_t capacity) {
    if (capacity_ < capacity) grow(capacity - size_);
  }

 private:
  void grow(std::size_t n);

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// How many candidates of each code were accepted and rejected.
class Tally {
 public:
  void add(std::uint32_t code, bool accepted) {
    if (!accepted) ++rejected_;
    if (code - kFirstCode < kRowCount)
      ++table_[code - kFirstCode][accepted ? 0 : 1];
    else
      ++others_[code][accepted ? 0 : 1];
  }
  void add(const Tally& other);
  std::uint64_t rejected() const { return rejected_; }
  // Calls f(code, accepted, rejected) for every code seen, in code order.
  template <typename F>
  void each(F f) const;

 private:
  std::array<std::array<std::uint64_t, 2>, kRowCount> table_{};
  std::map<std::uint32_t, std::array<std::uint64_t, 2>> others_;
  std::uint64_t rejected_ = 0;
};

template <typename F>
void Tally::each(F f) const {
  auto other = others_.begin();
  for (; other != others_.end() && other->first < kFirstCode; ++other)
    f(other->first, other->second[0], other->second[1]);
  for (std::uint32_t i = 0; i < kRowCount; ++i)
    if (table_[i][0] + table_[i][1] > 0) f(kFirstCode + i, table_[i][0], table_[i][1]);
  for (; other != others_.end(); ++other) f(other->first, other->second[0], other->second[1]);
}

// A candidate as it stands in its line. In a batch line the code field, the
// tab and the candidate lie one after the other, and the bytes up to
// `readable_end` may be read.
struct Candidate {
  std::uint32_t code = 0;
  std::string_view code_field;
  std::string_view text;
  const char* readable_end = nullptr;
};

// Why a candidate was answered so, for explain.
struct Reason {
  std::string text;  // accepted, accepted: no validator..., rejected: KIND: detail
  const char* kind = nullptr;
  std::int32_t position = -1;
  std::string detail;
};

// The reason of the plain readings' verdict: "accepted", "accepted: no
// validator for this code" or "rejected: KIND: DETAIL".
Reason reason_of(const core::Explanation& why);

// The line of one answer (with its reason for explain).
void write_answer(const Style& style, const Candidate& candidate, bool accepted,
                  const Reason& reason, OutBuffer& out);

// The first line of a comma-separated output: its column names.
void write_header(const Style& style, OutBuffer& out);

// Accepted and rejected per code, in the answers' format (tab-separated with
// a header for tsv).
void write_summary(const Style& style, const Tally& tally, OutBuffer& out);

}  // namespace dlpv::scan::sinks
