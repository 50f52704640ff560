// Nanoseconds per candidate for every code, over the corpora in
// bench/corpora/*.tsv (lines CODE<TAB>CANDIDATE<TAB>EXPECTED, with \t, \n, \r,
// \\ and \xHH escapes in the candidate). Every corpus answer is checked once
// before timing, so a benchmark never measures a wrong validator.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "dlpvalidate.h"

namespace {

struct Candidate {
  std::string text;
  int expected;
};

std::string unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char e = s[++i];
    if (e == 't')
      out += '\t';
    else if (e == 'n')
      out += '\n';
    else if (e == 'r')
      out += '\r';
    else if (e == 'x' && i + 2 < s.size() + 1) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else
      out += e;
  }
  return out;
}

std::map<std::uint32_t, std::vector<Candidate>> load_corpora() {
  std::map<std::uint32_t, std::vector<Candidate>> corpora;
  for (const auto& entry : std::filesystem::directory_iterator(DLPV_CORPORA_DIR)) {
    if (entry.path().extension() != ".tsv") continue;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      const std::size_t a = line.find('\t');
      const std::size_t b = line.rfind('\t');
      if (a == std::string::npos || a == b) continue;
      const auto code = static_cast<std::uint32_t>(std::stoul(line.substr(0, a)));
      corpora[code].push_back(
          {unescape(line.substr(a + 1, b - a - 1)), std::stoi(line.substr(b + 1))});
    }
  }
  return corpora;
}

int call(std::uint32_t code, const std::string& text, std::string& scratch) {
  // Codes 123 and 125 write into their candidate: give them a fresh copy.
  if (code == 123 || code == 125) {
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
  const bool writes = code == 123 || code == 125;
  for (auto _ : state) {
    if (writes) {
      // Codes 123 and 125 write into their candidate: restore each before its call.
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

}  // namespace

int main(int argc, char** argv) {
  validate_external_entity_set_cfg_path(DLPV_DATA_DIR);
  static const auto corpora = load_corpora();
  static std::vector<Candidate> unknown = {{"anything", 1}, {"", 1}, {"1234567890", 1}};
  int wrong = 0;
  std::string scratch;
  for (const auto& [code, corpus] : corpora)
    for (const Candidate& c : corpus)
      if (call(code, c.text, scratch) != c.expected) {
        std::fprintf(stderr, "corpus answer differs: code %u, candidate '%s', expected %d\n", code,
                     c.text.c_str(), c.expected);
        ++wrong;
      }
  if (wrong > 0) return 1;

  benchmark::RegisterBenchmark("code/unknown(999)", bench_code, 999u, &unknown);
  for (const auto& [code, corpus] : corpora)
    benchmark::RegisterBenchmark(("code/" + std::to_string(code)).c_str(), bench_code, code,
                                 &corpus);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  validate_external_entity_free_res();
  return 0;
}
