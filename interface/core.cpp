#include "interface/core.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <shared_mutex>
#include <utility>

#include "interface/explain.h"
#include "interface/state.h"

namespace dlpv::core {

namespace {

constexpr std::string_view kNameFile = "spanish-name.txt";

// The names service's lock. The first code-123 call reads the file and so
// runs alone, as do setting the directory, reloading and releasing; once
// the lists are read, code-123 calls only read them and run together. A
// reader takes the lock of its own group of threads alone, so that threads
// judging names at once do not contend for one cache line (one lock for all
// of them cost a batch of names twice its time on six threads); a writer
// takes every group's.
constexpr std::size_t kLockGroups = 32;

struct alignas(128) LockGroup {
  std::shared_mutex mutex;
};

LockGroup* lock_groups() {
  static LockGroup groups[kLockGroups];
  return groups;
}

std::shared_mutex& own_group() {
  static std::atomic<std::size_t> next{0};
  thread_local const std::size_t group = next.fetch_add(1, std::memory_order_relaxed) % kLockGroups;
  return lock_groups()[group].mutex;
}

class ReadLock {
 public:
  ReadLock() : mutex_(own_group()) { mutex_.lock_shared(); }
  ~ReadLock() { mutex_.unlock_shared(); }
  ReadLock(const ReadLock&) = delete;
  ReadLock& operator=(const ReadLock&) = delete;

 private:
  std::shared_mutex& mutex_;
};

class WriteLock {
 public:
  WriteLock() {
    for (std::size_t i = 0; i < kLockGroups; ++i) lock_groups()[i].mutex.lock();
  }
  ~WriteLock() {
    for (std::size_t i = kLockGroups; i-- > 0;) lock_groups()[i].mutex.unlock();
  }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;
};

template <typename F>
auto with_names(F&& run) {
  {
    const ReadLock lock;
    if (library_state().name_lists_loaded) return run();
  }
  const WriteLock lock;
  return run();
}

// Runs the code's call, under the names service's lock for code 123.
template <typename F>
auto as_required(std::uint32_t code, F&& run) {
  return code == kNamesCode ? with_names(std::forward<F>(run)) : run();
}

// The candidate where the validator may write: the caller's bytes when the
// row says it only reads, else a copy followed by a NUL, on the stack for
// the short candidates that are the rule.
class Judged {
 public:
  Judged(std::uint32_t code, std::span<const unsigned char> bytes)
      : text_(const_cast<unsigned char*>(bytes.data())),
        length_(static_cast<std::int32_t>(bytes.size())) {
    if (!writes_candidate(code)) return;
    if (bytes.size() < sizeof small_) {
      text_ = small_;
    } else {
      large_.resize(bytes.size() + 1);
      text_ = large_.data();
    }
    std::copy(bytes.begin(), bytes.end(), text_);
    text_[bytes.size()] = 0;
  }
  Judged(const Judged&) = delete;
  Judged& operator=(const Judged&) = delete;

  unsigned char* text() const { return text_; }
  std::int32_t length() const { return length_; }

 private:
  unsigned char small_[256];
  std::vector<unsigned char> large_;
  unsigned char* text_;
  std::int32_t length_;
};

Explanation explanation(std::uint32_t code, unsigned char* text, std::int32_t text_len) {
  const Verdict verdict = as_required(code, [&] { return dlpv::explain(code, text, text_len); });
  Explanation out;
  out.accepted = verdict.accepted();
  out.has_validator = has_validator(code);
  out.kind = fault_name(verdict.fault);
  out.position = verdict.position;
  out.detail = fault_detail(verdict, text, text_len);
  return out;
}

// Every name a code answers to, its own and its aliases, sorted for lookup.
// The table's names are written in capitals, digits and underscores.
using NamedCode = std::pair<std::string_view, std::uint32_t>;
const std::vector<NamedCode>& names_sorted() {
  static const std::vector<NamedCode> sorted = [] {
    std::vector<NamedCode> all;
    for (const std::uint32_t code : codes()) all.emplace_back(row_of(code)->name, code);
    for (const CodeAlias& alias : code_aliases()) all.emplace_back(alias.name, alias.code);
    std::sort(all.begin(), all.end());
    return all;
  }();
  return sorted;
}

}  // namespace

std::span<const std::uint32_t> codes() {
  static const std::vector<std::uint32_t> all = [] {
    std::vector<std::uint32_t> out;
    for (std::uint32_t code = kFirstCode; code <= kLastCode; ++code)
      if (has_validator(code)) out.push_back(code);
    return out;
  }();
  return all;
}

bool code_named(std::string_view name, std::uint32_t& code) {
  std::array<char, 64> upper{};
  if (name.empty() || name.size() > upper.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  const std::string_view key(upper.data(), name.size());
  const std::vector<NamedCode>& sorted = names_sorted();
  const auto found =
      std::lower_bound(sorted.begin(), sorted.end(), key,
                       [](const NamedCode& n, std::string_view k) { return n.first < k; });
  if (found == sorted.end() || found->first != key) return false;
  code = found->second;
  return true;
}

CodeError parse_code(std::string_view field, std::uint32_t& code) {
  if (field.empty()) return CodeError::kUnknown;
  if (std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    std::uint64_t value = 0;
    for (const char c : field) {
      value = value * 10 + static_cast<std::uint64_t>(c - '0');
      if (value > 0xffffffffu) return CodeError::kOutOfRange;
    }
    code = static_cast<std::uint32_t>(value);
    return CodeError::kNone;
  }
  return code_named(field, code) ? CodeError::kNone : CodeError::kUnknown;
}

bool judge(std::uint32_t code, std::span<const unsigned char> bytes) {
  const Judged judged(code, bytes);
  return as_required(code, [&] { return dispatch(code, judged.text(), judged.length()); }) != 0;
}

bool judge_in_place(std::uint32_t code, unsigned char* text, std::int32_t text_len) {
  return as_required(code, [&] { return dispatch(code, text, text_len); }) != 0;
}

Explanation explain(std::uint32_t code, std::span<const unsigned char> bytes) {
  const Judged judged(code, bytes);
  return explanation(code, judged.text(), judged.length());
}

Explanation explain_in_place(std::uint32_t code, unsigned char* text, std::int32_t text_len) {
  return explanation(code, text, text_len);
}

namespace names {

std::size_t max_dir_length() { return kCfgPathSize - 1 - kNameFile.size(); }

bool set_dir(std::string_view dir) {
  // A longer directory is stored all the same, cut as the exported call
  // cuts it: the name file then never opens and code 123 rejects, where a
  // directory left as it was would be read instead.
  const std::string terminated(dir.substr(0, kCfgPathSize - 1));
  const WriteLock lock;
  set_cfg_path(terminated.c_str());
  return dir.size() <= max_dir_length() && dir.find('\0') == std::string_view::npos;
}

std::string dir() {
  const ReadLock lock;
  return library_state().cfg_path;
}

void reload() {
  const WriteLock lock;
  release_name_lists();
  library_state().name_lists_loaded = false;
}

void release() {
  const WriteLock lock;
  release_name_lists();
}

std::vector<std::string> first_names() {
  const WriteLock lock;
  const LibraryState& state = library_state();
  if (!state.name_lists_loaded) {
    // The first code-123 call reads the file; any candidate will do.
    unsigned char probe[] = "a b";
    dispatch(kNamesCode, probe, 3);
  }
  std::vector<std::string> out;
  out.reserve(static_cast<std::size_t>(state.first_name_count));
  for (std::int32_t i = 0; i < state.first_name_count; ++i)
    out.emplace_back(state.first_name_list[i].text);
  return out;
}

Status status() {
  const ReadLock lock;
  const LibraryState& state = library_state();
  return {state.name_lists_loaded, state.first_name_count, state.last_name_count};
}

}  // namespace names

}  // namespace dlpv::core
