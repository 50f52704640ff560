#include "cli/judge.h"

#include <cstring>
#include <string>

#include "cli/formats.h"
#include "cli/names.h"

namespace dlpv::cli {

void OutBuffer::grow(std::size_t n) {
  const std::size_t capacity = std::max(size_ + n, 2 * capacity_);
  std::unique_ptr<char[]> data(new char[capacity]);
  if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

void Tally::add(const Tally& other) {
  for (std::size_t i = 0; i < kRowCount; ++i)
    for (std::size_t k = 0; k < 2; ++k) table_[i][k] += other.table_[i][k];
  for (const auto& [code, counts] : other.others_)
    for (std::size_t k = 0; k < 2; ++k) others_[code][k] += counts[k];
  rejected_ += other.rejected_;
}

namespace {

// The entry's answer for the candidate, or the plain readings' verdict.
bool run(const Style& style, const Candidate& candidate, Reason& reason) {
  const std::uint32_t code = candidate.code;
  if (!style.explain) {
    const bool accepted = core::judge(code, candidate.text);
    if (code == core::kNamesCode) check_names();
    return accepted;
  }
  const core::Explanation why = core::explain(code, candidate.text);
  if (code == core::kNamesCode) check_names();
  if (why.accepted) {
    reason.text = why.has_validator ? "accepted" : "accepted: no validator for this code";
    return true;
  }
  reason.kind = why.kind;
  reason.position = why.position;
  reason.detail = why.detail;
  reason.text = std::string("rejected: ") + reason.kind + ": " + reason.detail;
  return false;
}

}  // namespace

Answer judge(const Style& style, const Candidate& candidate, OutBuffer& out) {
  Reason reason;
  const bool accepted = run(style, candidate, reason);
  write_answer(style, candidate, accepted, reason, out);
  if (!accepted) return Answer::kRejected;
  return has_validator(candidate.code) ? Answer::kAccepted : Answer::kAcceptedWithoutValidator;
}

}  // namespace dlpv::cli
