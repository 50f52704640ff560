/*
 * Turns a judged finding into the record a sink writes, doing only the work that the sink's needs
 * ask for. window() copies the findings of a window and must run before make(), whose index points
 * into that copy when it fetches context. The masked match, fingerprint and context land in member
 * strings that make() overwrites on later calls, so a sink that keeps them must copy them.
 */
#include "scan/sinks/finding.h"

#include "scan/sinks/escape.h"
#include "scan/sinks/html.h"

namespace dlpv::scan::sinks {
namespace {

constexpr std::size_t kFingerprintDigits = 32;

}  // namespace

// Steps by whole sequences, and by one byte where none is valid, so i advances each time and the
// loop ends.
std::uint64_t characters(const unsigned char* text, std::size_t length) {
  std::uint64_t count = 0;
  for (std::size_t i = 0; i < length;) {
    const std::size_t n =
        utf8_length(std::string_view(reinterpret_cast<const char*>(text + i), length - i));
    i += n == 0 ? 1 : n;
    ++count;
  }
  return count;
}

void FindingMaker::window(const std::vector<JudgedFinding>& findings) {
  if (!needs_.context) return;
  plain_.clear();
  for (const JudgedFinding& judged : findings) plain_.push_back(judged.finding);
}

SinkFinding FindingMaker::make(std::string_view path, std::string_view inner, std::uint32_t page,
                               const unsigned char* data, std::size_t size, std::uint64_t base,
                               const JudgedFinding& judged, std::size_t index,
                               const LineCounter& lines, std::string_view hidden) {
  const Finding& f = judged.finding;
  // Offsets count from the start of the input while data starts at base: offset 1050 with base
  // 1000 is data + 50.
  const unsigned char* text = data + (f.offset - base);
  const std::string_view bytes(reinterpret_cast<const char*>(text), f.length);
  SinkFinding found;
  found.path = path;
  found.inner = inner;
  found.page = page;
  found.offset = f.offset;
  found.length = f.length;
  found.line = lines.line();
  found.column = lines.column(f.offset);
  found.code = f.code;
  found.likelihood = likelihood_name(judged.likelihood);
  found.score = judged.score;
  found.also = judged.also;
  found.context_word = judged.context_word;
  found.context_distance = judged.context_distance;
  if (needs_.characters) {
    found.character_column = lines.character_column();
    found.end_column = found.character_column + characters(text, f.length);
  }
  if (!needs_.match) return found;  // the path is all the sink needs
  if (reveal_) {
    found.shown = bytes;
  } else if (needs_.separators) {
    shown_.clear();
    append_replacement(shown_, f.code, bytes, {RedactStyle::kMask, 4, nullptr});
    found.shown = shown_;
  } else {
    found.shown = hidden;
  }
  if (needs_.fingerprint && pseudonyms_ != nullptr) {
    // The digest takes the match in clear, even when the sink shows it masked.
    fingerprint_ = pseudonyms_->digest(f.code, bytes, kFingerprintDigits);
    found.fingerprint = fingerprint_;
  }
  if (needs_.context) {
    sample_context(data, size, base, plain_, index, before_, after_);
    found.before = before_;
    found.after = after_;
  }
  return found;
}

}  // namespace dlpv::scan::sinks
