// The candidates that the benchmarks, the instruction counts, the batch
// throughput file and the comparison with other libraries all share: the
// hand-written corpora of bench/corpora/*.tsv, and a generated mix built from
// them with a fixed seed, so that every run on every machine sees the same
// bytes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench/corpus_escape.h"

namespace dlpv::bench {

inline constexpr int kUnknownAnswer = -1;

struct Candidate {
  std::uint32_t code = 0;
  std::string text;
  int expected = kUnknownAnswer;  // from a corpus line; unknown for generated ones
};

using Corpora = std::map<std::uint32_t, std::vector<Candidate>>;

// Reads every *.tsv of dir (lines CODE<TAB>CANDIDATE<TAB>EXPECTED, '#' lines
// ignored, \t \n \r \\ \xHH escapes in the candidate), by code.
Corpora load_corpora(const std::string& dir);

// Reads a candidate file (lines CODE<TAB>CANDIDATE, optionally followed by
// more tab-separated fields; '#' lines ignored; escapes as in the corpora),
// in file order. The expected answers are unknown.
std::vector<Candidate> read_candidate_file(const std::string& path);

// A small deterministic generator (splitmix64): the same numbers on every
// platform and standard library, unlike the <random> distributions.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  // Uniform enough in [0, n) for n far below 2^32.
  std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(next() % n); }

 private:
  std::uint64_t state_;
};

inline constexpr std::uint64_t kMixSeed = 20240601;
inline constexpr int kMixPerCode = 1000;

// The codes whose corpora feed the mix: every corpus code whose row has a
// built validator (codes still answered "not yet available" are left out, as
// their answer says nothing of a validator).
std::vector<std::uint32_t> mix_codes(const Corpora& corpora);

// Codes with a built validator but no corpus line: the mix cannot cover them.
std::vector<std::uint32_t> codes_without_corpus(const Corpora& corpora);

// per_code candidates for one code, as a scanning engine hands them over:
// real numbers (the corpus lines, valid and invalid), numbers of the right
// shape with random digits (what a pattern finds in running text), typos
// (one digit changed, two neighbours swapped) and malformed matches (a byte
// dropped, added or replaced by any byte, cut short, run on). Deterministic in
// (corpus, code, per_code, seed).
std::vector<Candidate> generate_for_code(const std::vector<Candidate>& seeds, std::uint32_t code,
                                         int per_code, std::uint64_t seed);

// generate_for_code for every code of mix_codes, the same count each,
// interleaved in a shuffled order as candidates of a document stream arrive.
std::vector<Candidate> generate_mix(const Corpora& corpora, int per_code, std::uint64_t seed);

}  // namespace dlpv::bench
