// Nanoseconds per candidate for every code, over the corpora in
// bench/corpora/*.tsv (lines CODE<TAB>CANDIDATE<TAB>EXPECTED, with \t, \n, \r,
// \\ and \xHH escapes in the candidate), and over the generated mix of
// bench/corpus.h: per code (mix/CODE), all codes interleaved (mix/all; without
// the codes that write diagnostic lines, mix/quiet), and the same through the
// exported entry of libdlpvalidate.so loaded with dlopen (shared/...). The codes that write
// diagnostic lines are also run with the debug channel hooked to a no-op (.../debug_hook) and,
// on Linux, with a log daemon listening (.../log_daemon). Every corpus answer is checked once
// before timing, so a benchmark never measures a wrong validator.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/corpus.h"
#include "bench/shared_library.h"
#include "dlpvalidate.h"
#include "interface/core.h"
#include "interface/platform.h"

#if defined(__linux__)
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#endif

namespace {

using dlpv::bench::Candidate;
using Validate = int (*)(std::uint32_t, char*, std::int32_t);

int call(std::uint32_t code, const std::string& text, std::string& scratch) {
  // A code whose validator writes into its candidate gets a fresh copy.
  if (dlpv::core::writes_candidate(code)) {
    scratch.assign(text);
    return validate_external_entity_value_impl(code, scratch.data(),
                                               static_cast<std::int32_t>(scratch.size()));
  }
  return validate_external_entity_value_impl(code, const_cast<char*>(text.data()),
                                             static_cast<std::int32_t>(text.size()));
}

void bench_code(benchmark::State& state, std::uint32_t code, const std::vector<Candidate>* corpus) {
  // Pointer and length pairs prepared up front, so the loop costs one call per candidate.
  struct View {
    char* text;
    std::int32_t len;
  };
  std::vector<std::string> copies;
  for (const Candidate& c : *corpus) copies.push_back(c.text);
  std::vector<View> views;
  for (std::string& c : copies) views.push_back({c.data(), static_cast<std::int32_t>(c.size())});
  const bool writes = dlpv::core::writes_candidate(code);
  for (auto _ : state) {
    if (writes) {
      // The validator writes into its candidate: restore each before its call.
      for (std::size_t i = 0; i < views.size(); ++i) {
        copies[i].assign((*corpus)[i].text);
        benchmark::DoNotOptimize(
            validate_external_entity_value_impl(code, copies[i].data(), views[i].len));
      }
    } else {
      for (const View& v : views)
        benchmark::DoNotOptimize(validate_external_entity_value_impl(code, v.text, v.len));
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(corpus->size()));
  state.counters["ns_per_candidate"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(corpus->size()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void drop_debug_line(const char*) {}

// Candidates of the generated mix, each with its own code, through `validate`.
// The codes that write into their candidate (123, 125) write the same bytes
// again on every pass and give the same answer, so no copy is made.
// `debug_hook` replaces the platform's debug channel by a hook that drops the
// lines (only possible with the library linked in, not through the .so).
void bench_mix(benchmark::State& state, Validate validate, bool debug_hook,
               const std::vector<Candidate>* candidates) {
  std::vector<Candidate> copies = *candidates;
  if (debug_hook) dlpv::set_debug_output_hook(drop_debug_line);
  for (auto _ : state)
    for (Candidate& c : copies)
      benchmark::DoNotOptimize(
          validate(c.code, c.text.data(), static_cast<std::int32_t>(c.text.size())));
  if (debug_hook) dlpv::set_debug_output_hook(nullptr);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(copies.size()));
  state.counters["ns_per_candidate"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(copies.size()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

#if defined(__linux__)
// A log daemon's end of the debug channel: a datagram socket in a temporary
// directory, read by a thread of its own as fast as lines come.
class LogDaemon {
 public:
  LogDaemon() {
    char dir[] = "/tmp/dlpv-log-XXXXXX";
    if (mkdtemp(dir) != nullptr) path_ = std::string(dir) + "/log";
    fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    if (bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
      std::fprintf(stderr, "log daemon: cannot bind %s\n", path_.c_str());
    timeval timeout{0, 100'000};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    reader_ = std::thread([this] {
      char line[1024];
      while (!stop_.load())
        if (recv(fd_, line, sizeof line, 0) > 0) received_.fetch_add(1);
    });
  }
  ~LogDaemon() {
    stop_.store(true);
    reader_.join();
    close(fd_);
    std::filesystem::remove_all(std::filesystem::path(path_).parent_path());
  }
  LogDaemon(const LogDaemon&) = delete;
  LogDaemon& operator=(const LogDaemon&) = delete;

  const std::string& path() const { return path_; }
  std::size_t received() const { return received_.load(); }

 private:
  std::string path_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> received_{0};
  std::thread reader_;
};

// The mix of a code that writes diagnostic lines, with a daemon reading them;
// "lines_read" is the daemon's lines per candidate (a code may write no line
// for some candidates, and a line that finds the queue full is dropped).
void bench_mix_with_log_daemon(benchmark::State& state, const std::vector<Candidate>* candidates) {
  LogDaemon daemon;
  dlpv::set_system_log_for_test(daemon.path().c_str(), std::chrono::seconds(1));
  bench_mix(state, &validate_external_entity_value_impl, false, candidates);
  dlpv::set_system_log_for_test(nullptr, std::chrono::seconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  state.counters["lines_read"] =
      static_cast<double>(daemon.received()) /
      (static_cast<double>(state.iterations()) * static_cast<double>(candidates->size()));
}
#endif

std::size_t debug_lines = 0;
void count_debug_line(const char*) { ++debug_lines; }

bool writes_debug_lines(std::vector<Candidate> candidates) {
  debug_lines = 0;
  dlpv::set_debug_output_hook(count_debug_line);
  for (Candidate& c : candidates)
    validate_external_entity_value_impl(c.code, c.text.data(),
                                        static_cast<std::int32_t>(c.text.size()));
  dlpv::set_debug_output_hook(nullptr);
  return debug_lines > 0;
}

}  // namespace

int main(int argc, char** argv) {
  validate_external_entity_set_cfg_path(DLPV_DATA_DIR);
  static const auto corpora = dlpv::bench::load_corpora(DLPV_CORPORA_DIR);
  static std::vector<Candidate> unknown = {
      {999, "anything", 1}, {999, "", 1}, {999, "1234567890", 1}};
  int wrong = 0;
  std::string scratch;
  for (const auto& [code, corpus] : corpora)
    for (const Candidate& c : corpus)
      if (call(code, c.text, scratch) != c.expected) {
        std::fprintf(stderr, "corpus answer differs: code %u, candidate '%s', expected %d\n", code,
                     dlpv::bench::escape(c.text).c_str(), c.expected);
        ++wrong;
      }
  if (wrong > 0) return 1;

  static const auto shared = dlpv::bench::open_shared_library(DLPV_SHARED_LIBRARY);
  shared.set_cfg_path(DLPV_DATA_DIR);
  const Validate linked = &validate_external_entity_value_impl;

  benchmark::RegisterBenchmark("code/unknown(999)", bench_code, 999u, &unknown);
  for (const auto& [code, corpus] : corpora)
    benchmark::RegisterBenchmark(("code/" + std::to_string(code)).c_str(), bench_code, code,
                                 &corpus);

  static std::map<std::uint32_t, std::vector<Candidate>> generated;
  std::vector<std::uint32_t> debug_codes;
  for (std::uint32_t code : dlpv::bench::mix_codes(corpora)) {
    auto& candidates = generated[code] = dlpv::bench::generate_for_code(
        corpora.at(code), code, dlpv::bench::kMixPerCode, dlpv::bench::kMixSeed);
    const std::string name = "mix/" + std::to_string(code);
    benchmark::RegisterBenchmark(name.c_str(), bench_mix, linked, false, &candidates);
    if (writes_debug_lines(candidates)) {
      debug_codes.push_back(code);
      benchmark::RegisterBenchmark((name + "/debug_hook").c_str(), bench_mix, linked, true,
                                   &candidates);
#if defined(__linux__)
      benchmark::RegisterBenchmark((name + "/log_daemon").c_str(), bench_mix_with_log_daemon,
                                   &candidates);
#endif
    }
    benchmark::RegisterBenchmark(("shared/" + name).c_str(), bench_mix, shared.validate, false,
                                 &candidates);
  }
  static const auto mix =
      dlpv::bench::generate_mix(corpora, dlpv::bench::kMixPerCode, dlpv::bench::kMixSeed);
  benchmark::RegisterBenchmark("mix/all", bench_mix, linked, false, &mix);
  benchmark::RegisterBenchmark("mix/all/debug_hook", bench_mix, linked, true, &mix);
  benchmark::RegisterBenchmark("shared/mix/all", bench_mix, shared.validate, false, &mix);
  // The mix without the codes that write a diagnostic line for every
  // candidate, whose cost is the platform channel's.
  static std::vector<Candidate> quiet;
  for (const Candidate& c : mix)
    if (std::find(debug_codes.begin(), debug_codes.end(), c.code) == debug_codes.end())
      quiet.push_back(c);
  benchmark::RegisterBenchmark("mix/quiet", bench_mix, linked, false, &quiet);
  benchmark::RegisterBenchmark("shared/mix/quiet", bench_mix, shared.validate, false, &quiet);

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  shared.free_res();
  validate_external_entity_free_res();
  return 0;
}
