// Finds the candidates of the chosen codes in a document and keeps those
// that the codes' validators accept. One compiled database serves any number
// of threads; each thread keeps its own scratch space.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "interface/dispatch.h"
#include "scan/patterns.h"
#include "scan/shapes.h"

namespace dlpv::scan {

// A set of entity type codes, among those that select a validator.
class CodeSet {
 public:
  // Every code that selects a validator.
  static CodeSet all();
  // Parses a list such as "102,SPAIN_DNI,343-367": codes by number or name
  // (any case), ranges by number. Returns false, with a message, for a code
  // without a validator, a reversed range or anything else.
  static bool parse(std::string_view list, CodeSet& out, std::string& error);

  void add(std::uint32_t code);
  bool contains(std::uint32_t code) const;
  bool empty() const { return bits_.none(); }
  std::vector<std::uint32_t> codes() const;

 private:
  std::bitset<kRowCount> bits_;
};

// A candidate that its code's validator accepted: offset and length in bytes.
struct Finding {
  std::uint32_t code;
  std::uint64_t offset;
  std::uint32_t length;

  bool operator==(const Finding&) const = default;
};

// A part of a larger input. Findings are reported for the candidates that
// start in [own_from, own_to); the bytes around that range are context. Unless
// at_start, at least overlap() bytes must precede own_from in data; unless
// at_end, at least overlap() bytes must follow own_to.
struct Window {
  const unsigned char* data;
  std::size_t size;
  std::size_t own_from;
  std::size_t own_to;
  bool at_start;       // data[0] is the first byte of the input
  bool at_end;         // data[size - 1] is the last byte of the input
  std::uint64_t base;  // the offset of data[0] in the input

  // The whole of a document held in memory.
  static Window whole(std::string_view document);
};

// How the matcher finds the start of a body the engine gives the end of
// (scanner.cpp).
struct StartWalk;

class Matcher {
 public:
  // Compiles the patterns of the codes into one database. Code 123 needs the
  // first names of the loaded list; without them it finds nothing.
  // The expressions that are not literals go into databases of at most
  // expressions_per_database each, which the engine compiles and runs faster
  // than one large one. With walk_starts, the starts of bodies of digits and
  // single separators are found by the matcher, not tracked by the engine
  // (the same findings, faster; off for the tests that compare the two).
  // With by_shape, the expressions are grouped by the shapes of their
  // matches, and each database reads only the neighbourhoods whose tokens
  // and digits could make one of its expressions' matches (faster; off for
  // the tests that compare the two).
  static std::unique_ptr<Matcher> compile(const CodeSet& codes, const FirstNames& first_names,
                                          std::string& error,
                                          std::size_t expressions_per_database = 40,
                                          bool walk_starts = true, bool by_shape = true);
  ~Matcher();
  Matcher(const Matcher&) = delete;
  Matcher& operator=(const Matcher&) = delete;

  // Appends the findings of the window, ordered by offset, then code.
  void find(const Window& window, std::vector<Finding>& out) const;
  // The findings of a whole document held in memory.
  std::vector<Finding> find(std::string_view document) const;

  // Context a window needs on each side: more than the widest candidate.
  std::size_t overlap() const { return overlap_; }
  const std::vector<Pattern>& patterns() const { return patterns_; }

 private:
  Matcher() = default;
  struct Raw;
  // Appends the findings of the candidates that start in [from, to). When
  // bounded and the range holds too many candidates to keep at once, appends
  // nothing and returns false. kept: the candidates the range held.
  bool find_range(const Window& window, std::size_t from, std::size_t to, bool bounded,
                  std::size_t& kept, std::vector<Finding>& out) const;
  void read_tail(const Window& window, const Pattern& pattern, std::size_t start, std::size_t end,
                 std::vector<Raw>& raw) const;
  void confirm(const Window& window, std::size_t from, std::size_t to, std::vector<Raw>& raw,
               std::vector<Finding>& out) const;

  std::vector<Pattern> patterns_;
  // Per compiled expression: its width (0 where it varies) and its patterns.
  std::vector<unsigned> widths_;
  std::vector<std::vector<std::uint32_t>> members_;
  std::vector<StartWalk> walks_;  // per compiled expression
  std::vector<void*> databases_;  // hs_database_t: the patterns looked for near a trigger
  // Per database: what any match of its expressions holds, which a
  // neighbourhood must allow for the database to read it; empty: each reads
  // every neighbourhood.
  std::vector<MatchShape> database_shapes_;
  // Per shape of a token: the first 64 databases whose expressions' first
  // tokens may have that shape (a bit each).
  std::vector<std::uint64_t> token_databases_;
  // Of those, the databases that read a neighbourhood whatever its tokens
  // (a name, an expression the matcher cannot read).
  std::uint64_t open_databases_ = 0;
  void* literal_database_ = nullptr;  // the patterns looked for anywhere, or null
  std::size_t literal_width_ = 0;     // the widest match of literal_database_
  std::size_t overlap_ = 0;
  std::uint64_t serial_ = 0;
};

// The findings of the codes in a document held in memory, with a matcher
// compiled on the first call for each set of codes and kept.
std::vector<Finding> find(std::string_view document, const CodeSet& codes);

// Frees the calling thread's scratch space, e.g. after a scan it left
// unfinished.
void discard_thread_scratch();

}  // namespace dlpv::scan
