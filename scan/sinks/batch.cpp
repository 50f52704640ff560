/*
 * Stores findings as items that refer to shared buffers by offset, and later replays a range of
 * them into a sink. Findings of an independent sink are rendered at once and neighbouring ones
 * share an item; others are held field by field and rebuilt when written. Items keep the order in
 * which they were added, and mark() fixes a boundary that later merging must not cross.
 */
#include "scan/sinks/batch.h"

namespace dlpv::scan::sinks {
namespace {

// What a sink writes of held findings is given on past this many bytes.
constexpr std::size_t kGiven = std::size_t{64} << 10;

}  // namespace

// Gives an offset and not a pointer, because text_ may move as it grows; view() resolves the span
// when it is needed.
FindingBatch::Span FindingBatch::keep(std::string_view bytes) {
  const Span span{text_.size(), bytes.size()};
  text_ += bytes;
  return span;
}

// A file's findings come together: its path is kept once.
FindingBatch::Span FindingBatch::keep_path(std::string_view path) {
  // Compares with the last path only, so paths coming as A, B, A are stored three times. The flag
  // is needed because after clear() last_path_ still refers to text that is gone.
  if (!has_path_ || view(last_path_) != path) last_path_ = keep(path);
  has_path_ = true;
  return last_path_;
}

void FindingBatch::add(Sink& sink, const SinkFinding& finding) {
  if (sink.independent()) {
    const std::size_t at = text_.size();
    sink.finding(finding, text_);
    // When the last item is written bytes, nothing has been added to text_ since, so its span ends
    // at `at` and can simply grow: {0, 40} and 25 new bytes make {0, 65}. After mark() a new item
    // is begun, or these bytes would fall before the mark.
    if (!sealed_ && !items_.empty() && items_.back().kind == Kind::kWritten)
      items_.back().span.size += text_.size() - at;
    else
      items_.push_back({Kind::kWritten, {at, text_.size() - at}});
    sealed_ = false;
    return;
  }
  Stored stored;
  stored.offset = finding.offset;
  stored.line = finding.line;
  stored.column = finding.column;
  stored.character_column = finding.character_column;
  stored.end_column = finding.end_column;
  // This and context_word are kept as a view and a pointer, not copied into text_: what they refer
  // to must outlive the batch's use.
  stored.likelihood = finding.likelihood;
  stored.context_word = finding.context_word;
  stored.page = finding.page;
  stored.length = finding.length;
  stored.code = finding.code;
  stored.context_distance = finding.context_distance;
  stored.score = finding.score;
  stored.path = keep_path(finding.path);
  stored.inner = keep(finding.inner);
  stored.shown = keep(finding.shown);
  stored.fingerprint = keep(finding.fingerprint);
  stored.before = keep(finding.before);
  stored.after = keep(finding.after);
  stored.also = {also_.size(), finding.also.size()};
  also_.insert(also_.end(), finding.also.begin(), finding.also.end());
  items_.push_back({Kind::kFinding, {findings_.size(), 0}});
  findings_.push_back(stored);
}

void FindingBatch::file_end(std::string_view path) {
  items_.push_back({Kind::kFileEnd, keep_path(path)});
}

void FindingBatch::write(Sink& sink, std::size_t from, std::size_t to, std::string& out) const {
  std::string scratch;
  write(sink, from, to, scratch, [&out](std::string_view bytes) { out += bytes; });
}

// Uses out as a staging buffer: what it held on entry is neither given to put() nor changed, and
// it has its old length again on return. A `to` past the last item stops at the end.
void FindingBatch::write(Sink& sink, std::size_t from, std::size_t to, std::string& out,
                         const std::function<void(std::string_view)>& put) const {
  const std::size_t start = out.size();
  const auto give = [&] {
    if (out.size() == start) return;
    put(std::string_view(out).substr(start));
    out.resize(start);
  };
  for (std::size_t i = from; i < to && i < items_.size(); ++i) {
    const Item& item = items_[i];
    if (item.kind == Kind::kWritten) {
      // Output still staged comes from earlier items, so it must go out before these bytes, which
      // bypass out.
      give();
      put(view(item.span));
      continue;
    }
    if (item.kind == Kind::kFileEnd) {
      sink.file_end(view(item.span), out);
      continue;
    }
    const Stored& stored = findings_[item.span.at];
    // Its strings are views into the batch's buffers, good only while the batch is not changed.
    SinkFinding finding;
    finding.path = view(stored.path);
    finding.inner = view(stored.inner);
    finding.page = stored.page;
    finding.offset = stored.offset;
    finding.length = stored.length;
    finding.line = stored.line;
    finding.column = stored.column;
    finding.character_column = stored.character_column;
    finding.end_column = stored.end_column;
    finding.code = stored.code;
    finding.likelihood = stored.likelihood;
    finding.score = stored.score;
    finding.also = {also_.data() + stored.also.at, stored.also.size};
    finding.context_word = stored.context_word;
    finding.context_distance = stored.context_distance;
    finding.shown = view(stored.shown);
    finding.fingerprint = view(stored.fingerprint);
    finding.before = view(stored.before);
    finding.after = view(stored.after);
    sink.finding(finding, out);
    if (out.size() - start >= kGiven) give();
  }
  give();
}

void FindingBatch::clear() {
  text_.clear();
  also_.clear();
  findings_.clear();
  items_.clear();
  // Forces the next path to be stored anew, as the old span refers to the emptied text_.
  has_path_ = false;
  sealed_ = false;
}

}  // namespace dlpv::scan::sinks
