// The patterns that find candidates in documents: which layouts of each code
// the scanner hands to the code's validator.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dlpv::scan {

// What may not touch a candidate on either side, so that a candidate is never
// the middle of a longer word or number.
enum class Boundary : std::uint8_t {
  kAlnum,     // an ASCII letter or digit
  kNameWord,  // an ASCII letter or digit, or any byte of a UTF-8 sequence
};

// One line of the pattern table. A row with last_code above first_code
// stands for each code of that range in turn (the telephone plans).
struct PatternRow {
  std::uint32_t first_code;
  std::uint32_t last_code;
  const char* body;  // the candidate itself; the boundary is added around it
};

// The table, one line per pattern.
std::vector<PatternRow> pattern_rows();

// A row made concrete for one code, with its placeholders filled in.
// How the matcher reads on after the engine's match, where a pattern's end
// would cost the engine too much: the engine finds the beginning of a
// candidate (engine_body) and the matcher the ends that body allows.
enum class Tail : std::uint8_t {
  kNone,
  kNameWords,  // the engine ends on the blank after a first name
  kDigits,     // tail_least to tail_most digits, each after at most one of " ./-"
};

struct Pattern {
  std::uint32_t code;
  std::string body;  // the whole candidate, as listed
  Boundary boundary;
  Tail tail = Tail::kNone;
  std::string engine_body = {};  // empty: body
  int tail_least = 0;
  int tail_most = 0;
  // Found over the whole input: a literal the engine finds fast. Every other
  // pattern is looked for only near a digit, two capitals in a row or an
  // accented letter, one of which each of its candidates holds.
  bool anywhere = false;
  // Where not empty, the engine looks for these instead of engine_body: one
  // expression for each width of it, so that no start need be tracked.
  std::vector<std::string> engine_widths = {};
};

// The words after a first name, as the matcher reads them: one to three, each
// a letter, then at most 39 letters, apostrophes or hyphens.
inline constexpr int kWordsAfterName = 3;
inline constexpr int kLongestNameWord = 40;

// The first names a code-123 pattern starts with, as the loaded name list
// holds them (folded).
using FirstNames = std::vector<std::string>;

// The numbers from first to last, both written with the same count of
// digits, as an expression of digit classes: the engine compiles and runs
// that far faster than the list of every number (one plan has thousands of
// area codes).
std::string digit_range(const std::string& first, const std::string& last);

// Every pattern of the code, placeholders filled: the telephone plans from
// the library's plan tables and code 123 from first_names (no pattern when
// that list is empty).
std::vector<Pattern> patterns_of(std::uint32_t code, const FirstNames& first_names);

// A body with its left boundary, in a syntax that ripgrep reads too.
std::string ripgrep_expression(const Pattern& pattern);

// A body with its left boundary consumed as one leading byte, as the matcher
// compiles it.
std::string engine_expression(const Pattern& pattern);

// Every expression the matcher compiles for the pattern.
std::vector<std::string> engine_expressions(const Pattern& pattern);

}  // namespace dlpv::scan
