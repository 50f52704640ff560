/*
 * Turns tab-separated corpus files into per-code candidate lists and derives from them a larger
 * pseudo-random mix for measurements. Corpus lines are grouped by code, mix_codes keeps the codes
 * that have a built validator, and generate_for_code draws from one code's lines, either copying
 * them or passing them through a mutator. generate_mix joins those batches and shuffles them.
 * Randomness comes from an Rng passed by reference, so adding, removing or reordering a draw
 * changes the candidates that follow it.
 */
#include "bench/corpus.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "interface/dispatch.h"

namespace dlpv::bench {

namespace {

// Plain range tests avoid std::isdigit, which is undefined for the negative char values that bytes
// above 127 can have.
bool is_digit_byte(char c) { return c >= '0' && c <= '9'; }
bool is_letter_byte(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Positions of the bytes for which keep(byte) holds.
template <typename Keep>
std::vector<std::size_t> positions(const std::string& s, Keep keep) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (keep(s[i])) out.push_back(i);
  return out;
}

char random_digit(Rng& rng) { return static_cast<char>('0' + rng.below(10)); }

// A digit other than c.
char other_digit(Rng& rng, char c) {
  // The offset added to c is 1 to 9, so modulo 10 never returns to c: for '7' and a draw of 4, 7 +
  // 1 + 4 = 12 gives '2'.
  return static_cast<char>('0' + (c - '0' + 1 + static_cast<int>(rng.below(9))) % 10);
}

// Every digit drawn anew, letters and separators where they were: what a
// pattern for the identifier's layout finds in running text. A layout with no
// digits (a name) has its letters drawn anew instead, keeping their case.
std::string reroll(Rng& rng, std::string s) {
  const auto digits = positions(s, is_digit_byte);
  if (!digits.empty()) {
    for (std::size_t i : digits) s[i] = random_digit(rng);
    return s;
  }
  for (char& c : s)
    if (is_letter_byte(c)) c = static_cast<char>((c >= 'a' ? 'a' : 'A') + rng.below(26));
  return s;
}

// Changes a single digit to a different one, so unlike reroll the result is sure to differ when a
// digit exists.
std::string typo(Rng& rng, std::string s) {
  const auto digits = positions(s, is_digit_byte);
  if (digits.empty()) {
    // No digits to mistype (a name): one character's case flipped instead.
    const auto letters = positions(s, is_letter_byte);
    // Bit 0x20 is the only difference between the ASCII cases, hence the restriction to letter
    // positions.
    if (!letters.empty()) s[letters[rng.below(static_cast<std::uint32_t>(letters.size()))]] ^= 0x20;
    return s;
  }
  const std::size_t at = digits[rng.below(static_cast<std::uint32_t>(digits.size()))];
  s[at] = other_digit(rng, s[at]);
  return s;
}

// Two equal neighbours leave the text as it was. The length check also keeps below() from being
// called with 0, a division by zero.
std::string swap_neighbours(Rng& rng, std::string s) {
  if (s.size() < 2) return s;
  const std::size_t at = rng.below(static_cast<std::uint32_t>(s.size() - 1));
  std::swap(s[at], s[at + 1]);
  return s;
}

std::string malform(Rng& rng, std::string s) {
  static constexpr std::string_view kInserted = "0123456789 -./ABCXYZabcxyz+()";
  const auto size = static_cast<std::uint32_t>(s.size());
  // Cases that pick an existing byte test size first, because below(0) would divide by zero; the
  // others also work on empty text.
  switch (rng.below(6)) {
    case 0:  // a byte dropped
      if (size > 0) s.erase(rng.below(size), 1);
      break;
    case 1:  // a byte added
      // size + 1 allows the position after the last byte, so the insertion can be an append.
      s.insert(s.begin() + rng.below(size + 1),
               kInserted[rng.below(static_cast<std::uint32_t>(kInserted.size()))]);
      break;
    case 2:  // a byte replaced by any byte, NUL and bytes above 127 included
      if (size > 0) s[rng.below(size)] = static_cast<char>(rng.below(256));
      break;
    case 3:  // cut short
      // The new length is at most size - 1, so non-empty text loses at least one byte and may
      // become empty.
      s.resize(size > 0 ? rng.below(size) : 0);
      break;
    case 4:  // run on into the next digits of the text
      for (std::uint32_t n = 1 + rng.below(4); n > 0; --n) s += random_digit(rng);
      break;
    default:  // the match took the neighbouring words along
      s = (rng.below(2) ? "Nr. " : "") + s + (rng.below(2) ? " / 2023" : ",");
      break;
  }
  return s;
}

}  // namespace

std::uint64_t Rng::next() {
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

Corpora load_corpora(const std::string& dir) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().extension() == ".tsv") files.push_back(entry.path());
  // Directory order differs between file systems; the mix must not.
  std::sort(files.begin(), files.end());
  Corpora corpora;
  for (const auto& file : files) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      const std::size_t a = line.find('\t');
      const std::size_t b = line.rfind('\t');
      // Skips lines with fewer than two tabs: none at all, or one that is both first and last.
      if (a == std::string::npos || a == b) continue;
      // A code that is not a number makes std::stoul throw, which ends the whole load.
      const auto code = static_cast<std::uint32_t>(std::stoul(line.substr(0, a)));
      corpora[code].push_back({code, unescape(std::string_view(line).substr(a + 1, b - a - 1)),
                               std::stoi(line.substr(b + 1))});
    }
  }
  if (corpora.empty()) throw std::runtime_error("no corpus lines in " + dir);
  return corpora;
}

// A file that cannot be opened yields an empty list rather than an error, so callers test for
// empty.
std::vector<Candidate> read_candidate_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<Candidate> candidates;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t a = line.find('\t');
    if (a == std::string::npos) continue;
    std::size_t b = line.find('\t', a + 1);
    if (b == std::string::npos) b = line.size();
    candidates.push_back({static_cast<std::uint32_t>(std::stoul(line.substr(0, a))),
                          unescape(std::string_view(line).substr(a + 1, b - a - 1))});
  }
  return candidates;
}

std::vector<std::uint32_t> mix_codes(const Corpora& corpora) {
  std::vector<std::uint32_t> codes;
  for (const auto& [code, lines] : corpora) {
    const Row* row = row_of(code);
    if (row != nullptr && row->kind == RowKind::kValidator && !lines.empty()) codes.push_back(code);
  }
  return codes;
}

std::vector<std::uint32_t> codes_without_corpus(const Corpora& corpora) {
  std::vector<std::uint32_t> codes;
  // The row is dereferenced without a null check, unlike in mix_codes, so each code from
  // kFirstCode to kLastCode must have one.
  for (std::uint32_t code = kFirstCode; code <= kLastCode; ++code)
    if (row_of(code)->kind == RowKind::kValidator && !corpora.contains(code)) codes.push_back(code);
  return codes;
}

std::vector<Candidate> generate_for_code(const std::vector<Candidate>& seeds, std::uint32_t code,
                                         int per_code, std::uint64_t seed) {
  std::vector<const Candidate*> valid, invalid;
  for (const Candidate& c : seeds) (c.expected == 1 ? valid : invalid).push_back(&c);
  // With one kind missing, the other stands in for it. Both stay empty only if seeds is empty, and
  // then pick would divide by zero.
  if (valid.empty()) valid = invalid;
  if (invalid.empty()) invalid = valid;
  // Mixing in the code gives each code its own stream, so a code's candidates do not depend on
  // which other codes have a corpus.
  Rng rng(seed ^ (0x9e3779b97f4a7c15ULL * code));
  auto pick = [&rng](const std::vector<const Candidate*>& from) -> const Candidate& {
    return *from[rng.below(static_cast<std::uint32_t>(from.size()))];
  };

  std::vector<Candidate> out;
  out.reserve(static_cast<std::size_t>(per_code));
  for (int i = 0; i < per_code; ++i) {
    // The thresholds are cumulative percentages: 30 valid, 15 invalid, 30 rerolled, 10 typos, 5
    // swaps and 10 malformed.
    const std::uint32_t kind = rng.below(100);
    if (kind < 30) {
      // Copied corpus lines keep their expected answer; mutated ones get kUnknownAnswer, since a
      // change may turn a valid number invalid or the reverse.
      out.push_back(pick(valid));
    } else if (kind < 45) {
      out.push_back(pick(invalid));
    } else if (kind < 75) {
      out.push_back({code, reroll(rng, pick(rng.below(2) ? valid : invalid).text)});
    } else if (kind < 85) {
      out.push_back({code, typo(rng, pick(valid).text)});
    } else if (kind < 90) {
      out.push_back({code, swap_neighbours(rng, pick(valid).text)});
    } else {
      out.push_back({code, malform(rng, pick(rng.below(2) ? valid : invalid).text)});
    }
  }
  return out;
}

std::vector<Candidate> generate_mix(const Corpora& corpora, int per_code, std::uint64_t seed) {
  std::vector<Candidate> mix;
  for (std::uint32_t code : mix_codes(corpora)) {
    std::vector<Candidate> part = generate_for_code(corpora.at(code), code, per_code, seed);
    mix.insert(mix.end(), std::make_move_iterator(part.begin()),
               std::make_move_iterator(part.end()));
  }
  Rng rng(seed);
  // Fisher-Yates shuffle: slot i - 1 swaps with one of slots 0 to i - 1, itself included.
  for (std::size_t i = mix.size(); i > 1; --i)
    std::swap(mix[i - 1], mix[rng.below(static_cast<std::uint32_t>(i))]);
  return mix;
}

}  // namespace dlpv::bench
