// Generated documents for the scanner's invariants: accepted candidates of
// every code planted among prose, separators and near misses (an accepted
// candidate with a digit changed, a byte added or dropped, or a letter
// touching it). Seeded: the same documents on every machine.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bench/scan_prose.h"
#include "tests/scan/examples.h"

namespace dlpv::scan::testing {

// The accepted candidates of the examples, by code.
inline std::map<std::uint32_t, std::vector<std::string>> accepted_by_code(
    const std::vector<Example>& examples) {
  std::map<std::uint32_t, std::vector<std::string>> out;
  for (const Example& e : examples)
    if (e.expected == 1 && !e.text.empty()) out[e.code].push_back(e.text);
  return out;
}

inline std::string near_miss(std::string text, bench::Prose& random) {
  switch (random.below(5)) {
    case 0:  // a digit changed
      for (char& c : text)
        if (c >= '0' && c <= '9' && random.below(3) == 0) {
          c = static_cast<char>('0' + (c - '0' + 1 + random.below(9)) % 10);
          break;
        }
      return text;
    case 1:  // a digit after it
      return text + static_cast<char>('0' + random.below(10));
    case 2:  // its last byte dropped
      return text.substr(0, text.size() - 1);
    case 3:  // a letter before it
      return static_cast<char>('a' + random.below(26)) + text;
    default:  // its first half twice
      return text.substr(0, text.size() / 2) + text;
  }
}

// count documents of a few dozen to a few thousand bytes. Document d plants
// the codes from d * 5 on, in the order of the table, so that a few dozen
// documents plant every code.
inline std::vector<std::string> generate_documents(const std::vector<Example>& examples,
                                                   std::size_t count, std::uint64_t seed) {
  const auto by_code = accepted_by_code(examples);
  std::vector<const std::vector<std::string>*> lists;
  for (const auto& [code, texts] : by_code) lists.push_back(&texts);
  static const char* const kSeparators[] = {" ",  "\n", "\r\n", "\t",  ", ", " (",   ") ", ": ",
                                            "; ", ". ", "\"",   " / ", "  ", "\n\n", "=",  "'"};
  constexpr std::size_t kSeparatorCount = sizeof kSeparators / sizeof kSeparators[0];
  bench::Prose random(seed);
  std::vector<std::string> out;
  for (std::size_t d = 0; d < count; ++d) {
    std::string document;
    const std::size_t planted = 3 + random.below(10);
    for (std::size_t p = 0; p < planted; ++p) {
      if (p > 0 || random.below(4) != 0) random.append(document, random.below(120));
      document += kSeparators[random.below(kSeparatorCount)];
      const std::vector<std::string>& texts = *lists[(d * 5 + p) % lists.size()];
      std::string text = texts[random.below(static_cast<std::uint32_t>(texts.size()))];
      if (random.below(4) == 0) text = near_miss(text, random);
      document += text;
      if (p + 1 < planted || random.below(3) != 0)
        document += kSeparators[random.below(kSeparatorCount)];
    }
    out.push_back(document);
  }
  return out;
}

}  // namespace dlpv::scan::testing
