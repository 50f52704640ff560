// Candidates for tests that run over every code of the dispatch table: the
// known candidates of the benchmark corpora and the CLI sample, and generated
// ones of every length (random bytes, bytes of a fixed alphabet, and the known
// candidates cut, stretched and mutated). Generation is seeded, so a failure
// repeats.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/corpus_escape.h"
#include "interface/dispatch.h"

namespace dlpv::testing {

// Every code that has a row in the table, whether its validator is built yet
// or not.
inline std::vector<std::uint32_t> codes_with_rows() {
  std::vector<std::uint32_t> codes;
  for (std::uint32_t code = kFirstCode; code <= kLastCode; ++code)
    if (row_of(code)->kind != RowKind::kNoValidator) codes.push_back(code);
  return codes;
}

// The candidates of bench/corpora/*.tsv (CODE, escaped CANDIDATE, EXPECTED)
// and examples/candidates.tsv (CODE, raw CANDIDATE), by code.
inline std::map<std::uint32_t, std::vector<std::string>> known_candidates(
    const std::filesystem::path& source_dir) {
  std::map<std::uint32_t, std::vector<std::string>> known;
  auto read = [&](const std::filesystem::path& file, bool escaped) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] < '0' || line[0] > '9') continue;
      const std::size_t a = line.find('\t');
      if (a == std::string::npos) continue;
      std::string candidate = line.substr(a + 1);
      if (escaped) {
        const std::size_t b = candidate.rfind('\t');
        if (b == std::string::npos) continue;
        candidate = bench::unescape(std::string_view(candidate).substr(0, b));
      }
      known[static_cast<std::uint32_t>(std::stoul(line.substr(0, a)))].push_back(candidate);
    }
  };
  const std::filesystem::path corpora = source_dir / "bench" / "corpora";
  if (std::filesystem::is_directory(corpora))
    for (const auto& entry : std::filesystem::directory_iterator(corpora))
      if (entry.path().extension() == ".tsv") read(entry.path(), true);
  read(source_dir / "examples" / "candidates.tsv", false);
  return known;
}

// Digits, letters, blanks and the separators of written identifiers, the
// bytes that end lines or strings, and bytes of 128 and above.
inline constexpr char kSweepAlphabet[] =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz -/+()\0\r\n\xC3\xFF";
inline constexpr std::size_t kSweepAlphabetSize = sizeof kSweepAlphabet - 1;

class CandidateGenerator {
 public:
  explicit CandidateGenerator(std::uint32_t seed) : rng_(seed) {}

  // A few candidates of exactly `length` bytes for a code whose known
  // candidates are `known`.
  std::vector<std::string> of_length(std::size_t length, const std::vector<std::string>& known) {
    std::vector<std::string> out;
    for (int i = 0; i < 2; ++i) {
      out.push_back(random(length, [&] { return static_cast<char>(pick(256)); }));
      out.push_back(random(length, [&] { return kSweepAlphabet[pick(kSweepAlphabetSize)]; }));
      out.push_back(random(length, [&] { return static_cast<char>('0' + pick(10)); }));
      out.push_back(random(length, [&] { return mostly_digit(); }));
    }
    // Known candidates reach the deeper steps of a rule: cut or stretched to
    // this length, and with one byte changed.
    const std::size_t step = known.size() > 8 ? known.size() / 8 : 1;
    for (std::size_t k = 0; k < known.size(); k += step) {
      std::string fitted = fit(known[k], length);
      out.push_back(fitted);
      if (length > 0) {
        fitted[pick(length)] = kSweepAlphabet[pick(kSweepAlphabetSize)];
        out.push_back(fitted);
      }
    }
    return out;
  }

 private:
  std::size_t pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
  }

  char mostly_digit() {
    return pick(8) == 0 ? kSweepAlphabet[pick(kSweepAlphabetSize)]
                        : static_cast<char>('0' + pick(10));
  }

  template <typename Byte>
  std::string random(std::size_t length, Byte byte) {
    std::string s(length, '\0');
    for (char& c : s) c = byte();
    return s;
  }

  // The candidate cut to `length`, or repeated until it is that long.
  std::string fit(const std::string& candidate, std::size_t length) {
    if (candidate.empty()) return random(length, [&] { return mostly_digit(); });
    std::string s;
    while (s.size() < length) s += candidate;
    s.resize(length);
    return s;
  }

  std::mt19937 rng_;
};

}  // namespace dlpv::testing
