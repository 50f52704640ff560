// The C face of the core for the extension: the only place where the
// PostgreSQL side reaches the validators. Nothing here throws: whatever the
// core or the standard library might throw is caught before it reaches a C
// frame.
#include "core_bridge.h"

#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "interface/core.h"
#include "interface/platform.h"
#include "scan/judge.h"
#include "scan/scanner.h"
#include "scan/sinks/redact.h"

namespace {

void drop_line(const char*) {}

// The matchers compiled in this process, most recently used last. A server
// process runs one statement at a time, so no lock is needed; the count is
// bounded since each holds compiled databases.
struct CachedMatcher {
  std::string key;   // the codes, in order
  bool has_names;    // code 123 among them
  bool names_empty;  // compiled without first names: retried on next use
  std::unique_ptr<dlpv::scan::Matcher> matcher;  // null when it finds nothing
};
constexpr std::size_t kCachedMatchers = 16;
std::vector<CachedMatcher>& cached_matchers() {
  static std::vector<CachedMatcher> cache;
  return cache;
}

std::vector<dlpv::scan::JudgedFinding>& found() {
  static std::vector<dlpv::scan::JudgedFinding> findings;
  return findings;
}
std::vector<DlpvPgFinding>& handed_out() {
  static std::vector<DlpvPgFinding> findings;
  return findings;
}

// The engine compiles on threads of its own. A server process's signal
// handlers must run on its one thread, so the compilers start with every
// signal blocked (they inherit the mask), and what arrived meanwhile is
// delivered once the mask is restored.
std::unique_ptr<dlpv::scan::Matcher> compile_blocking_signals(const dlpv::scan::CodeSet& codes,
                                                              const dlpv::scan::FirstNames& names,
                                                              std::string& error) {
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  std::unique_ptr<dlpv::scan::Matcher> matcher;
  try {
    matcher = dlpv::scan::Matcher::compile(codes, names, error);
  } catch (...) {
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    throw;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return matcher;
}

void copy_message(const std::string& message, char* error, std::size_t error_size) {
  if (error_size == 0) return;
  const std::size_t kept = std::min(message.size(), error_size - 1);
  std::memcpy(error, message.data(), kept);
  error[kept] = '\0';
}

}  // namespace

extern "C" {

void dlpv_pg_init(void) { dlpv::set_standard_output_hook(drop_line); }

int dlpv_pg_valid(uint32_t code, const unsigned char* text, int32_t text_len) {
  try {
    return dlpv::core::judge(code, {text, static_cast<std::size_t>(text_len)}) ? 1 : 0;
  } catch (...) {
    return -1;
  }
}

int dlpv_pg_explain(uint32_t code, const unsigned char* text, int32_t text_len,
                    DlpvPgExplanation* out) {
  try {
    const dlpv::core::Explanation why =
        dlpv::core::explain(code, {text, static_cast<std::size_t>(text_len)});
    out->accepted = why.accepted ? 1 : 0;
    out->has_validator = why.has_validator ? 1 : 0;
    out->kind = why.kind;
    out->position = why.position;
    const std::string& detail = why.detail;
    // The details are short sentences over static words; the cut is only a
    // guard for the buffer.
    const std::size_t kept = std::min(detail.size(), sizeof out->detail - 1);
    std::memcpy(out->detail, detail.data(), kept);
    out->detail[kept] = '\0';
    return 1;
  } catch (...) {
    return 0;
  }
}

int dlpv_pg_parse_code(const char* text, size_t length, uint32_t* code) {
  switch (dlpv::core::parse_code({text, length}, *code)) {
    case dlpv::core::CodeError::kNone:
      return 1;
    case dlpv::core::CodeError::kOutOfRange:
      return -1;
    case dlpv::core::CodeError::kUnknown:
      break;
  }
  return 0;
}

int dlpv_pg_code_at(size_t n, uint32_t* code, const char** name, const char** description) {
  const auto codes = dlpv::core::codes();
  if (n >= codes.size()) return 0;
  const dlpv::Row* row = dlpv::core::row(codes[n]);
  *code = codes[n];
  *name = row->name;
  *description = row->description;
  return 1;
}

size_t dlpv_pg_names_dir_max(void) { return dlpv::core::names::max_dir_length(); }

int dlpv_pg_set_names_dir(const char* dir) {
  if (std::strlen(dir) > dlpv_pg_names_dir_max()) return 0;
  dlpv::core::names::set_dir(dir);
  // The lists are read once per process; a reload makes the next candidate
  // of code 123 read the file of the new directory.
  dlpv::core::names::reload();
  // Matchers of code 123 hold the first names of the old list.
  auto& cache = cached_matchers();
  std::erase_if(cache, [](const CachedMatcher& m) { return m.has_names; });
  return 1;
}

static_assert(DLPV_PG_NAMES_CODE == dlpv::core::kNamesCode);

int dlpv_pg_findable(uint32_t code) { return dlpv::has_validator(code) ? 1 : 0; }

int dlpv_pg_matcher(const uint32_t* codes, size_t count, DlpvPgMatcher** out, char* error,
                    size_t error_size) {
  try {
    dlpv::scan::CodeSet set;
    for (std::size_t i = 0; i < count; ++i) set.add(codes[i]);
    std::string key;
    for (std::uint32_t code : set.codes())
      key.append(reinterpret_cast<const char*>(&code), sizeof code);
    auto& cache = cached_matchers();
    // The most recently used, the likeliest, is looked at first.
    auto found_at = std::find_if(cache.rbegin(), cache.rend(),
                                 [&](const CachedMatcher& m) { return m.key == key; });
    auto hit = found_at == cache.rend() ? cache.end() : std::next(found_at).base();
    if (hit != cache.end()) {
      // A directory without the name file is looked at again, as the
      // validator of code 123 does.
      if (!hit->names_empty || dlpv::core::names::first_names().empty()) {
        std::rotate(hit, hit + 1, cache.end());
        *out = reinterpret_cast<DlpvPgMatcher*>(cache.back().matcher.get());
        return 1;
      }
      cache.erase(hit);
    }
    const bool has_names = set.contains(DLPV_PG_NAMES_CODE);
    const dlpv::scan::FirstNames names =
        has_names ? dlpv::core::names::first_names() : dlpv::scan::FirstNames{};
    // Without first names code 123 finds nothing, as its validator then
    // rejects every candidate; the other codes are searched as ever.
    if (has_names && names.empty()) {
      dlpv::scan::CodeSet others;
      for (std::uint32_t code : set.codes())
        if (code != DLPV_PG_NAMES_CODE) others.add(code);
      set = others;
    }
    std::unique_ptr<dlpv::scan::Matcher> matcher;
    if (!set.empty()) {
      std::string message;
      matcher = compile_blocking_signals(set, names, message);
      if (matcher == nullptr) {
        copy_message(message, error, error_size);
        return 0;
      }
    }
    if (cache.size() >= kCachedMatchers) cache.erase(cache.begin());
    cache.push_back({key, has_names, has_names && names.empty(), std::move(matcher)});
    *out = reinterpret_cast<DlpvPgMatcher*>(cache.back().matcher.get());
    return 1;
  } catch (const std::exception& e) {
    copy_message(e.what(), error, error_size);
    return 0;
  } catch (...) {
    copy_message("the matcher could not be built", error, error_size);
    return 0;
  }
}

int dlpv_pg_find(const DlpvPgMatcher* matcher, const unsigned char* document, size_t size,
                 size_t from, size_t to, int minimum, const DlpvPgFinding** findings,
                 size_t* count) {
  try {
    auto& judged = found();
    auto& out = handed_out();
    judged.clear();
    out.clear();
    // Every code's finding, as the function has always given them; the
    // likelihood is a column to filter on.
    const dlpv::scan::JudgeOptions options{static_cast<dlpv::scan::Likelihood>(minimum), true};
    const dlpv::scan::Judge judge(*reinterpret_cast<const dlpv::scan::Matcher*>(matcher));
    judge.find({document, size, from, to, true, true, 0}, options, judged);
    out.reserve(judged.size());
    for (const dlpv::scan::JudgedFinding& j : judged)
      out.push_back(
          {j.finding.code, j.finding.offset, j.finding.length, static_cast<int>(j.likelihood)});
    *findings = out.data();
    *count = out.size();
    return 1;
  } catch (...) {
    // A window left unfinished may leave the scratch space in use.
    dlpv::scan::discard_thread_scratch();
    return 0;
  }
}

int dlpv_pg_redact(const DlpvPgMatcher* matcher, const unsigned char* document, size_t size,
                   int minimum, DlpvPgRedactStyle style, size_t keep_last, const unsigned char* key,
                   size_t key_size, const char** redacted, size_t* redacted_size) {
  static std::string out;
  try {
    std::vector<dlpv::scan::Finding> findings;
    if (matcher != nullptr) {
      // dlp_find's findings with the same minimum: every code's, none merged
      // (the redaction merges what overlaps), and a line with the ignore
      // marker among them, since a row's author is not who masks it.
      const dlpv::scan::JudgeOptions options{static_cast<dlpv::scan::Likelihood>(minimum), true};
      const dlpv::scan::Judge judge(*reinterpret_cast<const dlpv::scan::Matcher*>(matcher));
      for (const dlpv::scan::JudgedFinding& j :
           judge.find(std::string_view(reinterpret_cast<const char*>(document), size), options))
        findings.push_back(j.finding);
    }
    const dlpv::scan::sinks::Pseudonyms pseudonyms(
        style == DLPV_PG_HASH ? std::string(reinterpret_cast<const char*>(key), key_size)
                              : std::string());
    dlpv::scan::sinks::RedactOptions options;
    options.style = style == DLPV_PG_LABEL    ? dlpv::scan::sinks::RedactStyle::kLabel
                    : style == DLPV_PG_HASH   ? dlpv::scan::sinks::RedactStyle::kHash
                    : style == DLPV_PG_REMOVE ? dlpv::scan::sinks::RedactStyle::kRemove
                                              : dlpv::scan::sinks::RedactStyle::kMask;
    options.keep_last = keep_last;
    options.pseudonyms = &pseudonyms;
    out = dlpv::scan::sinks::redact(std::string_view(reinterpret_cast<const char*>(document), size),
                                    std::move(findings), options);
    *redacted = out.data();
    *redacted_size = out.size();
    return 1;
  } catch (...) {
    dlpv::scan::discard_thread_scratch();
    return 0;
  }
}

}  // extern "C"
