#include "cli/judge.h"

#include <cstring>
#include <string>

#include "checks/ascii.h"
#include "cli/formats.h"
#include "cli/names.h"
#include "dlpvalidate.h"
#include "interface/explain.h"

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
// Codes 123 and 125 write into their candidate: they get the copy.
bool run(const Style& style, const Candidate& candidate, std::vector<char>& scratch,
         Reason& reason) {
  const std::uint32_t code = candidate.code;
  const std::size_t size = candidate.text.size();
  char* text = const_cast<char*>(candidate.text.data());
  if (code == 123 || code == 125) {
    // Sized to the candidate, never a null buffer even when it is empty.
    scratch.resize(size + 1);
    std::memcpy(scratch.data(), candidate.text.data(), size);
    text = scratch.data();
  }
  const auto len = static_cast<std::int32_t>(size);
  if (!style.explain) {
    const auto answer = [&] { return validate_external_entity_value_impl(code, text, len); };
    return (code == 123 ? with_names(answer) : answer()) != 0;
  }
  auto* bytes = reinterpret_cast<unsigned char*>(text);
  const auto verdict = [&] { return dlpv::explain(code, bytes, len); };
  const Verdict v = code == 123 ? with_names(verdict) : verdict();
  if (v.accepted()) {
    reason.text = has_validator(code) ? "accepted" : "accepted: no validator for this code";
    return true;
  }
  reason.kind = fault_name(v.fault);
  reason.position = v.position;
  reason.detail = fault_detail(v, bytes, len);
  reason.text = std::string("rejected: ") + reason.kind + ": " + reason.detail;
  return false;
}

}  // namespace

CodeError parse_code(std::string_view field, std::uint32_t& code) {
  if (field.empty()) return CodeError::kNotANumber;
  for (const char c : field)
    if (!is_digit(static_cast<unsigned char>(c))) return CodeError::kNotANumber;
  std::uint64_t value = 0;
  for (const char c : field) {
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > 0xffffffffu) return CodeError::kOutOfRange;
  }
  code = static_cast<std::uint32_t>(value);
  return CodeError::kNone;
}

Answer judge(const Style& style, const Candidate& candidate, std::vector<char>& scratch,
             OutBuffer& out) {
  Reason reason;
  const bool accepted = run(style, candidate, scratch, reason);
  write_answer(style, candidate, accepted, reason, out);
  if (!accepted) return Answer::kRejected;
  return has_validator(candidate.code) ? Answer::kAccepted : Answer::kAcceptedWithoutValidator;
}

}  // namespace dlpv::cli
