// The shape of the digits in what an expression matches, and in the text it
// is run over: the matcher gives each database only the neighbourhoods of
// the triggers whose digits could make one of its expressions' matches, so
// that the engine's time no longer grows with every expression times every
// run of digits in the text.
#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "scan/patterns.h"

namespace dlpv::scan {

// The gaps between digits a shape is measured at: a cluster is a run of
// digits with at most that many other bytes between two of them. The last
// class has no limit: every digit of a neighbourhood is in one cluster.
inline constexpr std::array<std::size_t, 6> kGapLimits = {0, 1, 2, 4, 8, SIZE_MAX};

// A token is a run of ASCII letters and digits with neither before or after
// it: every token of a candidate is one of the text's, whole, since no letter
// or digit touches a candidate. A token's shape is its first byte (which
// digit, or a capital or small letter), which of digits, capitals and small
// letters it holds, and its length (the longest standing for any longer).
inline constexpr std::size_t kLongestToken = 31;
inline constexpr std::size_t kTokenShapes = 12 * 8 * (kLongestToken + 1);
using TokenShapes = std::bitset<kTokenShapes>;

// What any match of an expression holds: at least least_digits digits, none
// further than kGapLimits[gap_class] other bytes from the next, and a first
// token of one of the shapes in first_tokens. Where the expression cannot be
// read, the shape asks for nothing (every text may hold a match).
struct MatchShape {
  std::size_t least_digits = 0;
  std::size_t gap_class = kGapLimits.size() - 1;
  TokenShapes first_tokens = TokenShapes().set();
  bool one_width = false;  // every match is as long as every other

  bool operator==(const MatchShape&) const = default;
  // What a match of this shape or of the other holds.
  MatchShape either(const MatchShape& other) const;
};

// The shape of an expression in the engine's syntax as the pattern table
// writes it, beginning with the byte before the candidate, which is no letter
// or digit: literals, escapes, classes, groups, alternation and bounded
// counts. Anything else gives the shape that asks for nothing.
MatchShape match_shape(std::string_view expression);

// Whether every match of the expression has one length: match_shape's
// one_width, without reading the tokens.
bool one_width(std::string_view expression);

// The shape of one of the pattern's expressions with what the matcher reads
// after the engine's match: the digits of a telephone number's tail; a
// name's asks for nothing.
MatchShape match_shape(const Pattern& pattern, const std::string& expression);

// The digits the matcher reads after a telephone beginning, as an expression.
std::string tail_expression(const Pattern& pattern);

// The shape index of a token: its first byte, which of digits (1),
// capitals (2) and small letters (4) it holds, its length.
std::size_t token_shape(unsigned char first, unsigned kinds, std::size_t length);

// Of a text: for each gap class, the most digits of one cluster; and each of
// its tokens' shapes, handed to visit.
template <typename Visit>
std::array<std::uint32_t, kGapLimits.size()> read_text(const unsigned char* text, std::size_t size,
                                                       Visit&& visit) {
  std::array<std::uint32_t, kGapLimits.size()> most = {};
  std::array<std::uint32_t, kGapLimits.size()> run = {};
  std::size_t previous = 0;  // one past the last digit; 0: none yet
  std::size_t token_start = 0;
  unsigned token_kinds = 0;
  for (std::size_t i = 0; i <= size; ++i) {
    const unsigned char c = i < size ? text[i] : 0;
    const unsigned kind = static_cast<unsigned char>(c - '0') < 10   ? 1
                          : static_cast<unsigned char>(c - 'A') < 26 ? 2
                          : static_cast<unsigned char>(c - 'a') < 26 ? 4
                                                                     : 0;
    if (kind == 0) {
      if (token_kinds != 0) visit(token_shape(text[token_start], token_kinds, i - token_start));
      token_kinds = 0;
      continue;
    }
    if (token_kinds == 0) token_start = i;
    token_kinds |= kind;
    if (kind != 1) continue;
    const std::size_t gap = previous == 0 ? SIZE_MAX : i - previous;
    for (std::size_t g = 0; g < kGapLimits.size(); ++g) {
      if (previous == 0 || gap > kGapLimits[g]) run[g] = 0;
      most[g] = std::max(most[g], ++run[g]);
    }
    previous = i + 1;
  }
  return most;
}

}  // namespace dlpv::scan
