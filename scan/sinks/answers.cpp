/*
 * Renders verdicts into a caller's OutBuffer: reason_of turns an explanation into a Reason, and
 * write_answer sends it with its candidate to the writer of the chosen format. The same Style must
 * go to write_header and write_answer, since explain decides the number of columns in both. Counts
 * are gathered apart in a Tally, which may be merged from others before write_summary prints it.
 * The JSON writers build each string in a scratch buffer kept per thread, as the escaping
 * functions append to a std::string and not to an OutBuffer.
 */
#include "scan/sinks/answers.h"

#include <cstring>

#include "scan/sinks/escape.h"

namespace dlpv::scan::sinks {

// Takes the larger of what is needed and twice the old capacity: with 10 bytes used of 16 and n =
// 40, that is max(50, 32) = 50. Only the first size_ bytes move, so bytes written through room()
// but not yet advanced over are lost, and earlier pointers from room() dangle. The members change
// after the allocation, so a throwing new leaves the buffer as it was.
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
  // A code not yet in others_ gets a pair of zeros from operator[] before the counts are added.
  for (const auto& [code, counts] : other.others_)
    for (std::size_t k = 0; k < 2; ++k) others_[code][k] += counts[k];
  rejected_ += other.rejected_;
}

// An accepted candidate keeps the defaults, a null kind and position -1, which write_jsonl prints
// as null. For a rejected one kind must not be null, as it is joined into the text; only the
// pointer is kept, so its characters must outlive the Reason.
Reason reason_of(const core::Explanation& why) {
  Reason reason;
  if (why.accepted) {
    reason.text = why.has_validator ? "accepted" : "accepted: no validator for this code";
    return reason;
  }
  reason.kind = why.kind;
  reason.position = why.position;
  reason.detail = why.detail;
  reason.text = std::string("rejected: ") + reason.kind + ": " + reason.detail;
  return reason;
}

namespace {

const char* code_name(std::uint32_t code) {
  const Row* row = row_of(code);
  return row != nullptr ? row->name : nullptr;
}

void append_number(OutBuffer& out, std::uint64_t value) { out.append(std::to_string(value)); }

// A JSON string of the bytes; a byte outside any UTF-8 sequence becomes
// U+FFFD. Returns false when one did.
bool append_json_string(OutBuffer& out, std::string_view s) {
  // Kept between calls so that its capacity is reused; assign drops the last string and leaves
  // just the opening quote.
  thread_local std::string escaped;
  escaped.assign(1, '"');
  const bool exact = append_json(escaped, s);
  escaped += '"';
  out.append(escaped);
  return exact;
}

void append_hex_string(OutBuffer& out, std::string_view s) {
  thread_local std::string hex;
  hex.assign(1, '"');
  sinks::append_hex(hex, s);
  hex += '"';
  out.append(hex);
}

void append_json_name(OutBuffer& out, const char* name) {
  if (name == nullptr)
    out.append("null");
  else
    append_json_string(out, name);
}

void write_tsv(const Style& style, const Candidate& candidate, bool accepted, const Reason& reason,
               OutBuffer& out) {
  const std::string_view text = candidate.text;
  const std::string_view code = candidate.code_field;
  // The fields adjoin when exactly one byte lies between them: a code of 2 bytes at offset 0 and a
  // candidate at offset 3 give 0 + 2 + 1 = 3. Only then can code, tab and candidate be copied as
  // one stretch below.
  if (style.code_column && code.data() + code.size() + 1 != text.data()) {
    // The argument mode: the code and the candidate apart.
    out.push(accepted ? '1' : '0');
    out.push('\t');
    out.append(code);
    out.push('\t');
    out.append(text);
    if (style.explain) {
      out.push('\t');
      out.append(reason.text);
    }
    out.push('\n');
    return;
  }
  const char* const line = style.code_column ? code.data() : text.data();
  const auto line_size = static_cast<std::size_t>(text.data() + text.size() - line);
  // A short line goes as one block of fixed size where the input's bytes
  // reach that far: a copy without a call. The bytes past the line are
  // overwritten by what follows.
  constexpr std::size_t kBlock = 32;
  // Room for the answer and its tab, the line or a whole block if that is longer, and the newline.
  // The block counts in full even for a line of 12 bytes: 32 are written, but advance takes 2 + 12
  // = 14.
  char* const at = out.room(2 + std::max(line_size, kBlock) + 1);
  at[0] = accepted ? '1' : '0';
  at[1] = '\t';
  // The second test keeps the fixed-size copy from reading past readable_end, as it would for a
  // short line at the end of the input.
  if (line_size <= kBlock && candidate.readable_end - line >= static_cast<std::ptrdiff_t>(kBlock))
    std::memcpy(at + 2, line, kBlock);
  else
    std::memcpy(at + 2, line, line_size);
  out.advance(2 + line_size);
  if (style.explain) {
    out.push('\t');
    out.append(reason.text);
  }
  out.push('\n');
}

void write_jsonl(const Style& style, const Candidate& candidate, bool accepted,
                 const Reason& reason, OutBuffer& out) {
  out.append(accepted ? "{\"answer\":1,\"code\":" : "{\"answer\":0,\"code\":");
  append_number(out, candidate.code);
  out.append(",\"name\":");
  append_json_name(out, code_name(candidate.code));
  out.append(",\"candidate\":");
  // The return value decides whether the hex field appears, so a reader finds candidate_hex only
  // where the readable form lost bytes.
  if (!append_json_string(out, candidate.text)) {
    // Bytes that are no UTF-8 are given exactly beside the readable form.
    out.append(",\"candidate_hex\":");
    append_hex_string(out, candidate.text);
  }
  if (style.explain) {
    out.append(",\"reason\":");
    append_json_string(out, reason.text);
    out.append(",\"kind\":");
    append_json_name(out, reason.kind);
    out.append(",\"position\":");
    if (reason.position >= 0)
      append_number(out, static_cast<std::uint64_t>(reason.position));
    else
      out.append("null");
    out.append(",\"detail\":");
    // Tested on kind and not on the detail, so that a rejection with an empty detail gives "" and
    // an acceptance gives null.
    if (reason.kind != nullptr)
      append_json_string(out, reason.detail);
    else
      out.append("null");
  }
  out.append("}\n");
}

// Unlike the tab-separated form, which copies the code field's bytes, this prints the number in
// candidate.code, and it does so whatever code_column says.
void write_csv(const Style& style, const Candidate& candidate, bool accepted, const Reason& reason,
               OutBuffer& out) {
  out.append(accepted ? "1," : "0,");
  append_number(out, candidate.code);
  out.push(',');
  sinks::append_csv(out, candidate.text);
  if (style.explain) {
    out.push(',');
    sinks::append_csv(out, reason.text);
  }
  out.push('\n');
}
}  // namespace

void write_answer(const Style& style, const Candidate& candidate, bool accepted,
                  const Reason& reason, OutBuffer& out) {
  switch (style.format) {
    case Format::kTsv:
      write_tsv(style, candidate, accepted, reason, out);
      break;
    case Format::kJsonl:
      write_jsonl(style, candidate, accepted, reason, out);
      break;
    case Format::kCsv:
      write_csv(style, candidate, accepted, reason, out);
      break;
  }
}

void write_header(const Style& style, OutBuffer& out) {
  // Only the comma-separated answers have a header; the summary below writes one for tab-separated
  // output too.
  if (style.format == Format::kCsv)
    out.append(style.explain ? "answer,code,candidate,reason\n" : "answer,code,candidate\n");
}

void write_summary(const Style& style, const Tally& tally, OutBuffer& out) {
  const char separator = style.format == Format::kCsv ? ',' : '\t';
  if (style.format != Format::kJsonl) {
    out.append(style.format == Format::kCsv ? "code,name,accepted,rejected\n"
                                            : "code\tname\taccepted\trejected\n");
  }
  tally.each([&](std::uint32_t code, std::uint64_t accepted, std::uint64_t rejected) {
    const char* name = code_name(code);
    if (style.format == Format::kJsonl) {
      out.append("{\"code\":");
      append_number(out, code);
      out.append(",\"name\":");
      append_json_name(out, name);
      out.append(",\"accepted\":");
      append_number(out, accepted);
      out.append(",\"rejected\":");
      append_number(out, rejected);
      out.append("}\n");
      return;
    }
    append_number(out, code);
    out.push(separator);
    // A code without a row leaves the field empty but keeps both separators, so the line still has
    // four columns: 7,,1,0.
    if (name != nullptr) out.append(name);
    out.push(separator);
    append_number(out, accepted);
    out.push(separator);
    append_number(out, rejected);
    out.push('\n');
  });
}

}  // namespace dlpv::scan::sinks
