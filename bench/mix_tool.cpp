// dlpvalidate_mix: the generated mix of candidates, for the measurements that
// run outside Google Benchmark.
//
//   dlpvalidate_mix instructions [plain]
//                                      one pass per code and one over the mix,
//                                      each bracketed for callgrind (run by
//                                      bench/instructions.sh); plain: through
//                                      the plain readings (dlpv::explain) in
//                                      place of the entry
//   dlpvalidate_mix batch FILE LINES [quiet]
//                                      a CLI batch file of LINES lines (quiet:
//                                      without the codes that write diagnostic
//                                      lines)
//   dlpvalidate_mix candidates FILE    the mix as CODE<TAB>CANDIDATE<TAB>ANSWER
//                                      (escaped candidate, this library's answer)
//   dlpvalidate_mix time FILE          ns per candidate of the shared library's
//                                      entry over FILE's candidates, per code
//                                      and in the file's order
//   dlpvalidate_mix debug-codes        the codes whose validator writes a
//                                      diagnostic line, one a line
//   dlpvalidate_mix answers [N]        per code: candidates, accepted and a
//                                      digest of the answers over N generated
//                                      candidates a code (default 20000), to
//                                      show that a change kept every answer
// The client requests are no-ops outside valgrind; without its header the
// tool still builds, and only the instruction counts are lost.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(label) static_cast<void>(label)
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/corpus.h"
#include "bench/shared_library.h"
#include "bench/timing.h"
#include "dlpvalidate.h"
#include "interface/dispatch.h"
#include "interface/platform.h"

namespace {

using dlpv::bench::Candidate;

using Validate = int (*)(std::uint32_t, char*, std::int32_t);

// Read through a volatile so that the compiler cannot specialise the entry
// for the loop it sits in: every call is the call a host makes.
Validate volatile static_entry = &validate_external_entity_value_impl;

// The plain readings behind the entry, called as the entry is: what a
// validator would cost without its fast path.
int plain_entry(std::uint32_t code, char* text, std::int32_t text_len) {
  return dlpv::explain(code, reinterpret_cast<unsigned char*>(text), text_len).accepted() ? 1 : 0;
}

int call(Validate validate, Candidate& c) {
  return validate(c.code, c.text.data(), static_cast<std::int32_t>(c.text.size()));
}

dlpv::bench::Corpora corpora() { return dlpv::bench::load_corpora(DLPV_CORPORA_DIR); }

int check_corpus_answers(Validate validate, std::vector<Candidate>& candidates) {
  int wrong = 0;
  for (Candidate& c : candidates) {
    if (c.expected == dlpv::bench::kUnknownAnswer) continue;
    const Candidate original = c;
    if (call(validate, c) != c.expected) {
      std::fprintf(stderr, "corpus answer differs: code %u, candidate '%s', expected %d\n", c.code,
                   dlpv::bench::escape(original.text).c_str(), c.expected);
      ++wrong;
    }
    c = original;
  }
  return wrong;
}

std::size_t debug_lines = 0;
void count_debug_line(const char*) { ++debug_lines; }
void drop_debug_line(const char*) {}

// One pass, bracketed so that callgrind dumps exactly its instructions under
// the label; the label and the number of candidates go to standard output.
Validate volatile measured_entry = &validate_external_entity_value_impl;

void measured_pass(const std::string& label, std::vector<Candidate>& candidates) {
  Validate validate = measured_entry;
  // Warm: the name file read, lazy symbol binding, the first syslog
  // connection attempt. Codes that write into their candidate write the same
  // bytes again on the measured pass, and answer the same.
  for (Candidate& c : candidates) call(validate, c);
  CALLGRIND_ZERO_STATS;
  for (Candidate& c : candidates) call(validate, c);
  CALLGRIND_DUMP_STATS_AT(label.c_str());
  std::printf("%s\t%zu\n", label.c_str(), candidates.size());
}

// Whether the code of these candidates writes diagnostic lines (the
// candidates may be changed by a writing code).
bool writes_debug_lines(std::vector<Candidate> candidates) {
  debug_lines = 0;
  dlpv::set_debug_output_hook(count_debug_line);
  for (Candidate& c : candidates) call(static_entry, c);
  dlpv::set_debug_output_hook(nullptr);
  return debug_lines > 0;
}

int instructions(bool plain) {
  if (plain) measured_entry = &plain_entry;
  validate_external_entity_set_cfg_path(DLPV_DATA_DIR);
  const auto all = corpora();
  for (std::uint32_t code : dlpv::bench::codes_without_corpus(all))
    std::printf("no-corpus %u\n", code);
  int wrong = 0;
  for (std::uint32_t code : dlpv::bench::mix_codes(all)) {
    auto candidates = dlpv::bench::generate_for_code(all.at(code), code, dlpv::bench::kMixPerCode,
                                                     dlpv::bench::kMixSeed);
    wrong += check_corpus_answers(static_entry, candidates);
    // A code that writes diagnostic lines is measured twice: with the real
    // channel, and with a hook that drops the lines (the validator's own cost).
    if (!writes_debug_lines(candidates)) {
      measured_pass("code " + std::to_string(code), candidates);
      continue;
    }
    measured_pass("code " + std::to_string(code) + " channel", candidates);
    dlpv::set_debug_output_hook(drop_debug_line);
    measured_pass("code " + std::to_string(code) + " hook", candidates);
    dlpv::set_debug_output_hook(nullptr);
  }
  // The entry itself: a code that selects no validator.
  std::vector<Candidate> unknown(dlpv::bench::kMixPerCode, Candidate{999, "12345678901"});
  measured_pass("call 999", unknown);

  auto mix = dlpv::bench::generate_mix(all, dlpv::bench::kMixPerCode, dlpv::bench::kMixSeed);
  measured_pass("mix channel", mix);
  dlpv::set_debug_output_hook(drop_debug_line);
  measured_pass("mix hook", mix);
  dlpv::set_debug_output_hook(nullptr);
  validate_external_entity_free_res();
  return wrong == 0 ? 0 : 1;
}

// Lines for the CLI's batch mode, drawn from the per-code candidates: each
// line a code at random and one of its candidates at random. Candidates that
// hold a line feed cannot be written as one line and are not drawn.
int batch(const char* path, long lines, bool quiet) {
  validate_external_entity_set_cfg_path(DLPV_DATA_DIR);
  const auto all = corpora();
  std::vector<std::vector<std::string>> pools;
  std::vector<std::uint32_t> codes;
  for (std::uint32_t code : dlpv::bench::mix_codes(all)) {
    auto candidates = dlpv::bench::generate_for_code(all.at(code), code, dlpv::bench::kMixPerCode,
                                                     dlpv::bench::kMixSeed);
    if (quiet && writes_debug_lines(candidates)) continue;
    std::vector<std::string> pool;
    for (const Candidate& c : candidates)
      if (c.text.find('\n') == std::string::npos) pool.push_back(c.text);
    codes.push_back(code);
    pools.push_back(std::move(pool));
  }
  std::FILE* out = std::fopen(path, "wb");
  if (out == nullptr) {
    std::perror(path);
    return 2;
  }
  dlpv::bench::Rng rng(dlpv::bench::kMixSeed);
  std::string line;
  for (long i = 0; i < lines; ++i) {
    const std::uint32_t k = rng.below(static_cast<std::uint32_t>(codes.size()));
    const std::string& text = pools[k][rng.below(static_cast<std::uint32_t>(pools[k].size()))];
    line = std::to_string(codes[k]);
    line += '\t';
    line += text;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), out);
  }
  return std::fclose(out) == 0 ? 0 : 2;
}

int candidates(const char* path) {
  validate_external_entity_set_cfg_path(DLPV_DATA_DIR);
  const auto all = corpora();
  auto mix = dlpv::bench::generate_mix(all, dlpv::bench::kMixPerCode, dlpv::bench::kMixSeed);
  std::ofstream out(path, std::ios::binary);
  out << "# code\tcandidate\tanswer of this library (generated; seed " << dlpv::bench::kMixSeed
      << ")\n";
  for (Candidate& c : mix) {
    const std::string escaped = dlpv::bench::escape(c.text);
    out << c.code << '\t' << escaped << '\t' << call(static_entry, c) << '\n';
  }
  validate_external_entity_free_res();
  return out ? 0 : 2;
}

// Keeps the answers of a timed pass alive.
volatile int answer_sink = 0;

double ns_per_candidate(Validate validate, std::vector<Candidate>& candidates) {
  return dlpv::bench::ns_per_call(candidates.size(), [&] {
    int sink = 0;
    for (Candidate& c : candidates) sink += call(validate, c);
    answer_sink = sink;
  });
}

int time_file(const char* path) {
  const auto lib = dlpv::bench::open_shared_library(DLPV_SHARED_LIBRARY);
  lib.set_cfg_path(DLPV_DATA_DIR);
  std::vector<Candidate> in_order = dlpv::bench::read_candidate_file(path);
  if (in_order.empty()) {
    std::fprintf(stderr, "no candidates in %s\n", path);
    return 2;
  }
  std::map<std::uint32_t, std::vector<Candidate>> by_code;
  for (const Candidate& c : in_order) by_code[c.code].push_back(c);
  // Through the shared library with the platform's debug channel, and linked
  // in with the channel hooked to a no-op: the validators' own cost.
  validate_external_entity_set_cfg_path(DLPV_DATA_DIR);
  auto hooked = [](std::vector<Candidate>& candidates) {
    dlpv::set_debug_output_hook(drop_debug_line);
    const double ns = ns_per_candidate(static_entry, candidates);
    dlpv::set_debug_output_hook(nullptr);
    return ns;
  };
  std::printf(
      "# code\tcandidates\tns per candidate: shared library\tlinked in, debug channel hooked\n");
  for (auto& [code, candidates] : by_code)
    std::printf("%u\t%zu\t%.2f\t%.2f\n", code, candidates.size(),
                ns_per_candidate(lib.validate, candidates), hooked(candidates));
  std::printf("all\t%zu\t%.2f\t%.2f\n", in_order.size(), ns_per_candidate(lib.validate, in_order),
              hooked(in_order));
  lib.free_res();
  validate_external_entity_free_res();
  return 0;
}

int debug_codes() {
  validate_external_entity_set_cfg_path(DLPV_DATA_DIR);
  const auto all = corpora();
  for (std::uint32_t code : dlpv::bench::mix_codes(all))
    if (writes_debug_lines(dlpv::bench::generate_for_code(
            all.at(code), code, dlpv::bench::kMixPerCode, dlpv::bench::kMixSeed)))
      std::printf("%u\n", code);
  validate_external_entity_free_res();
  return 0;
}

int answers(int per_code) {
  validate_external_entity_set_cfg_path(DLPV_DATA_DIR);
  const auto all = corpora();
  for (std::uint32_t code : dlpv::bench::mix_codes(all)) {
    auto candidates =
        dlpv::bench::generate_for_code(all.at(code), code, per_code, dlpv::bench::kMixSeed + 1);
    std::uint64_t digest = 0xcbf29ce484222325ULL;  // FNV-1a over the answers
    long accepted = 0;
    for (Candidate& c : candidates) {
      const int answer = call(static_entry, c);
      accepted += answer;
      digest = (digest ^ static_cast<std::uint64_t>(answer + 1)) * 0x100000001b3ULL;
    }
    std::printf("%u\t%zu\t%ld\t%016llx\n", code, candidates.size(), accepted,
                static_cast<unsigned long long>(digest));
  }
  validate_external_entity_free_res();
  return 0;
}

int usage() {
  std::fprintf(
      stderr,
      "usage: dlpvalidate_mix instructions [plain] | batch FILE LINES [quiet] | candidates FILE | "
      "time FILE | debug-codes | answers [N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string command = argv[1];
  if (command == "instructions" && argc == 2) return instructions(false);
  if (command == "instructions" && argc == 3 && std::strcmp(argv[2], "plain") == 0)
    return instructions(true);
  if (command == "batch" && (argc == 4 || (argc == 5 && std::strcmp(argv[4], "quiet") == 0)))
    return batch(argv[2], std::atol(argv[3]), argc == 5);
  if (command == "candidates" && argc == 3) return candidates(argv[2]);
  if (command == "time" && argc == 3) return time_file(argv[2]);
  if (command == "debug-codes" && argc == 2) return debug_codes();
  if (command == "answers" && argc <= 3) return answers(argc == 3 ? std::atoi(argv[2]) : 20000);
  return usage();
}
