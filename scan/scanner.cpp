#include "scan/scanner.h"

#include <hs.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

#include "interface/core.h"
#include "scan/database_cache.h"

namespace dlpv::scan {
namespace {

bool is_alnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool name_start_byte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}

bool name_word_byte(unsigned char c) { return name_start_byte(c) || c == '\'' || c == '-'; }

bool touches(Boundary boundary, unsigned char c) {
  return is_alnum(c) || (boundary == Boundary::kNameWord && c >= 0x80);
}

// The longest candidate any pattern can give; every body is bounded.
constexpr std::size_t kLongestCandidate = 1024;

// The engine reads copies only, each at an address of this alignment and
// followed by kEnginePadding line feeds: one build of the engine lost matches
// near the end of a buffer depending on its address (docs/robustness.md).
// The padding is two of the widest vectors, so that the engine's last vector
// holds no byte of the input; no pattern matches a line feed, and whatever
// the engine reports in the padding falls outside every piece.
constexpr std::size_t kEngineAlignment = 64;
constexpr std::size_t kEnginePadding = 128;

// The literal database reads the range in copies of this many bytes.
constexpr std::size_t kLiteralPiece = std::size_t{256} << 10;

// A copy of input bytes for the engine, at an aligned address and padded.
class EngineCopy {
 public:
  // Room for size bytes; the padding after them is written.
  unsigned char* prepare(std::size_t size) {
    const std::size_t needed = size + kEngineAlignment + kEnginePadding;
    if (needed > capacity_) {
      capacity_ = std::max(needed, 2 * capacity_);
      storage_ = std::make_unique_for_overwrite<unsigned char[]>(capacity_);
    }
    const auto address = reinterpret_cast<std::uintptr_t>(storage_.get());
    data_ = storage_.get() + (kEngineAlignment - address % kEngineAlignment) % kEngineAlignment;
    size_ = size;
    std::memset(data_ + size, '\n', kEnginePadding);
    return data_;
  }
  const char* data() const { return reinterpret_cast<const char*>(data_); }
  // What the engine reads: the bytes and their padding.
  std::size_t scanned() const { return size_ + kEnginePadding; }

 private:
  std::unique_ptr<unsigned char[]> storage_;
  std::size_t capacity_ = 0;
  unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

// A range's raw matches are kept until they are confirmed; past this many
// the range is cut shorter, so that memory stays bounded whatever the input
// (1.5 MB of them; a run of "1 " gives about 1.5 a byte).
constexpr std::size_t kMaxRawMatches = std::size_t{1} << 16;

struct ThreadScratch {
  hs_scratch_t* scratch = nullptr;
  std::uint64_t serial = 0;  // the matcher the scratch was last sized for
  ~ThreadScratch() {
    if (scratch != nullptr) hs_free_scratch(scratch);
  }
};
thread_local ThreadScratch thread_scratch;

std::atomic<std::uint64_t> next_serial{1};

}  // namespace

CodeSet CodeSet::all() {
  CodeSet set;
  for (std::uint32_t code = kFirstCode; code <= kLastCode; ++code)
    if (has_validator(code)) set.add(code);
  return set;
}

bool CodeSet::parse(std::string_view list, CodeSet& out, std::string& error) {
  CodeSet set;
  auto number = [](std::string_view text, std::uint32_t& value) {
    if (text.empty() || text.size() > 4) return false;
    value = 0;
    for (char c : text) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return true;
  };
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view item = list.substr(0, comma);
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    const std::size_t dash = item.find('-');
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    // A code by its number or its name (no name holds a '-'); a range by
    // numbers only.
    const bool ok =
        dash == std::string_view::npos
            ? (number(item, first) || core::code_named(item, first)) && ((last = first), true)
            : number(item.substr(0, dash), first) && number(item.substr(dash + 1), last);
    if (!ok || first > last) {
      error = "'" + std::string(item) + "' is not a code or a range of codes";
      return false;
    }
    for (std::uint32_t code = first; code <= last; ++code) {
      if (!has_validator(code)) {
        if (first == last) {
          error = "code " + std::to_string(code) + " selects no validator";
          return false;
        }
        continue;  // a range takes the codes inside it that have one
      }
      set.add(code);
    }
  }
  if (set.empty()) {
    error = "no code selected";
    return false;
  }
  out = set;
  return true;
}

void CodeSet::add(std::uint32_t code) {
  if (code >= kFirstCode && code <= kLastCode) bits_.set(code - kFirstCode);
}

bool CodeSet::contains(std::uint32_t code) const {
  return code >= kFirstCode && code <= kLastCode && bits_.test(code - kFirstCode);
}

std::vector<std::uint32_t> CodeSet::codes() const {
  std::vector<std::uint32_t> out;
  for (std::uint32_t code = kFirstCode; code <= kLastCode; ++code)
    if (contains(code)) out.push_back(code);
  return out;
}

// A body of digits and single separators whose start follows from its end:
// the matcher walks back over it, so that the engine need not track the
// start, which costs it three times the time on text dense with digits.
// Either `[0-9](?:[S]?[0-9]){N}`: N + 1 digits, each after at most one
// separator; or `[0-9]{a,b}[S][0-9]{c,d}`: two runs of digits around one
// separator. No separator is a letter or digit, so each end has one start:
// the one the engine would give as the leftmost.
struct StartWalk {
  enum class Kind : std::uint8_t { kNone, kDigitsWithSeparators, kTwoRuns } kind = Kind::kNone;
  std::bitset<256> separators;
  unsigned digits = 0;  // kDigitsWithSeparators
  unsigned first_least = 0, first_most = 0, second_least = 0, second_most = 0;  // kTwoRuns
};

namespace {

bool digit(unsigned char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Reads "[...]" of single bytes none of which is a letter or digit.
bool read_separators(std::string_view& text, std::bitset<256>& out) {
  if (text.size() < 3 || text[0] != '[' || text[1] == '^') return false;
  std::size_t at = 1;
  for (; at < text.size() && text[at] != ']'; ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c == '\\' || c == '[' ||
        (c == '-' && at > 1 && at + 1 < text.size() && text[at + 1] != ']'))
      return false;  // escapes and ranges are not read here
    if (is_alnum(c) || c >= 0x80) return false;
    out.set(c);
  }
  if (at >= text.size() || out.none()) return false;
  text.remove_prefix(at + 1);
  return true;
}

bool read_number(std::string_view& text, unsigned& out) {
  std::size_t at = 0;
  out = 0;
  while (at < text.size() && at < 3 && digit(static_cast<unsigned char>(text[at])))
    out = out * 10 + static_cast<unsigned>(text[at++] - '0');
  text.remove_prefix(at);
  return at > 0;
}

bool read_literal(std::string_view& text, std::string_view literal) {
  if (text.substr(0, literal.size()) != literal) return false;
  text.remove_prefix(literal.size());
  return true;
}

// "{a,b}" or "{a}".
bool read_count(std::string_view& text, unsigned& least, unsigned& most) {
  if (!read_literal(text, "{") || !read_number(text, least)) return false;
  most = least;
  if (read_literal(text, ",") && !read_number(text, most)) return false;
  return read_literal(text, "}") && least >= 1 && least <= most;
}

StartWalk walk_back_of(std::string_view body) {
  StartWalk shape;
  std::string_view text = body;
  unsigned least = 0;
  unsigned most = 0;
  if (read_literal(text, "[0-9](?:") && read_separators(text, shape.separators) &&
      read_literal(text, "?[0-9]){") && read_number(text, shape.digits) &&
      read_literal(text, "}") && text.empty()) {
    shape.kind = StartWalk::Kind::kDigitsWithSeparators;
    ++shape.digits;
    return shape;
  }
  shape = {};
  text = body;
  if (read_literal(text, "[0-9]") && read_count(text, least, most) &&
      read_separators(text, shape.separators) && read_literal(text, "[0-9]") &&
      read_count(text, shape.second_least, shape.second_most) && text.empty()) {
    shape.kind = StartWalk::Kind::kTwoRuns;
    shape.first_least = least;
    shape.first_most = most;
    return shape;
  }
  return {};
}

// The start of the body that ends at end in data, or false where none does.
bool walk_back(const StartWalk& shape, const unsigned char* data, std::size_t end,
               std::size_t& start) {
  if (end == 0 || !digit(data[end - 1])) return false;
  std::size_t at = end - 1;  // the first byte of the body read so far
  if (shape.kind == StartWalk::Kind::kDigitsWithSeparators) {
    for (unsigned count = 1; count < shape.digits; ++count) {
      if (at == 0) return false;
      if (shape.separators.test(data[at - 1])) --at;
      if (at == 0 || !digit(data[at - 1])) return false;
      --at;
    }
    start = at;
    return true;
  }
  auto run_before = [&](std::size_t from) {  // the digits that end just before from
    std::size_t run = 0;
    while (from > run && digit(data[from - run - 1]) && run <= shape.first_most + shape.second_most)
      ++run;
    return run;
  };
  const std::size_t second = run_before(end);
  if (second < shape.second_least || second > shape.second_most || end - second == 0) return false;
  const std::size_t separator = end - second - 1;
  if (!shape.separators.test(data[separator])) return false;
  const std::size_t first = run_before(separator);
  if (first < shape.first_least || first > shape.first_most) return false;
  start = separator - first;
  return true;
}

// Compiles the groups of expressions into one database each (the first in
// vectored mode, for the literals found over the whole input), each group
// on a thread of its own, and gives each expression's shape. On failure,
// frees what was compiled and says why.
// A name's expression finds its own start; of the others, only those of more
// than one width ask the engine for the leftmost start.
struct Expression {
  std::string text;
  std::uint32_t code;  // of its first pattern, for messages
  bool starts_itself;  // a name, or a body the matcher walks back over
};

bool compile_databases(const std::vector<Expression>& expressions,
                       const std::vector<std::vector<std::size_t>>& groups,
                       std::vector<ExpressionShape>& shapes, std::vector<hs_database_t*>& databases,
                       std::string& error) {
  shapes.assign(expressions.size(), {});
  std::vector<unsigned> flags(expressions.size(), 0);
  for (std::size_t e = 0; e < expressions.size(); ++e) {
    hs_expr_info_t* info = nullptr;
    hs_compile_error_t* compile_error = nullptr;
    if (hs_expression_info(expressions[e].text.c_str(), 0, &info, &compile_error) != HS_SUCCESS) {
      error =
          "pattern of code " + std::to_string(expressions[e].code) + ": " + compile_error->message;
      hs_free_compile_error(compile_error);
      return false;
    }
    shapes[e] = {info->min_width == info->max_width, info->max_width};
    std::free(info);
    if (shapes[e].max_width > kLongestCandidate / 2) {
      error = "pattern of code " + std::to_string(expressions[e].code) + " is unbounded";
      return false;
    }
    flags[e] =
        shapes[e].fixed || expressions[e].starts_itself ? 0u : unsigned{HS_FLAG_SOM_LEFTMOST};
  }
  databases.assign(groups.size(), nullptr);
  std::vector<std::string> errors(groups.size());
  std::atomic<std::size_t> next_group{0};
  auto compile_group = [&](std::size_t g) {
    if (groups[g].empty()) return;
    std::vector<const char*> pointers;
    std::vector<unsigned> group_flags;
    std::vector<unsigned> group_ids;
    for (std::size_t e : groups[g]) {
      pointers.push_back(expressions[e].text.c_str());
      group_flags.push_back(flags[e]);
      group_ids.push_back(static_cast<unsigned>(e));
    }
    hs_compile_error_t* compile_error = nullptr;
    if (hs_compile_multi(pointers.data(), group_flags.data(), group_ids.data(),
                         static_cast<unsigned>(pointers.size()),
                         g == 0 ? HS_MODE_VECTORED : HS_MODE_BLOCK, nullptr, &databases[g],
                         &compile_error) != HS_SUCCESS) {
      errors[g] = std::string("cannot compile the patterns: ") + compile_error->message;
      if (compile_error->expression >= 0) {
        const std::size_t e = groups[g][static_cast<std::size_t>(compile_error->expression)];
        errors[g] += " (code " + std::to_string(expressions[e].code) + ")";
      }
      hs_free_compile_error(compile_error);
      databases[g] = nullptr;
    }
  };
  const std::size_t threads =
      std::min<std::size_t>(groups.size(), std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> compilers;
  for (std::size_t t = 0; t < threads; ++t)
    compilers.emplace_back([&] {
      for (std::size_t g; (g = next_group++) < groups.size();) compile_group(g);
    });
  for (std::thread& compiler : compilers) compiler.join();
  for (const std::string& message : errors) {
    if (message.empty()) continue;
    error = message;
    for (hs_database_t* database : databases) hs_free_database(database);
    databases.clear();
    return false;
  }
  return true;
}

// Where an expression stands among the others when they are grouped into
// databases by shape: by the lengths of their first tokens. Deliberately not
// by the tokens' first bytes: a database of many expressions that begin alike
// (the telephone plans' national prefixes) loses matches in the engine.
std::pair<std::size_t, std::size_t> shape_order(const MatchShape& shape) {
  std::size_t shortest = kLongestToken;
  std::size_t longest = 0;
  const std::size_t lengths = kLongestToken + 1;
  for (std::size_t s = shape.first_tokens._Find_first(); s < kTokenShapes;
       s = shape.first_tokens._Find_next(s)) {
    shortest = std::min(shortest, s % lengths);
    longest = std::max(longest, s % lengths);
  }
  return {shortest, longest};
}

}  // namespace

struct Matcher::Raw {
  std::uint32_t code;
  std::size_t start;  // in the window's data
  std::size_t end;
};

std::unique_ptr<Matcher> Matcher::compile(const CodeSet& codes, const FirstNames& first_names,
                                          std::string& error, std::size_t expressions_per_database,
                                          bool walk_starts, bool by_shape) {
  std::unique_ptr<Matcher> matcher(new Matcher());
  for (std::uint32_t code : codes.codes())
    for (Pattern& pattern : patterns_of(code, first_names))
      matcher->patterns_.push_back(std::move(pattern));
  if (matcher->patterns_.empty()) {
    error = "no pattern for the chosen codes";
    return nullptr;
  }
  // Codes that share a layout share its expression: each distinct
  // expression is compiled once and reports for all its patterns.
  std::vector<Expression> expressions;
  std::map<std::string, unsigned> seen;
  for (std::size_t i = 0; i < matcher->patterns_.size(); ++i) {
    const Pattern& pattern = matcher->patterns_[i];
    for (const std::string& expression : engine_expressions(pattern)) {
      if (pattern.tail == Tail::kNone) {
        const auto [at, fresh] =
            seen.try_emplace(expression, static_cast<unsigned>(expressions.size()));
        if (!fresh) {
          matcher->members_[at->second].push_back(static_cast<std::uint32_t>(i));
          continue;
        }
      }
      const StartWalk walk =
          walk_starts && pattern.tail == Tail::kNone && pattern.engine_widths.empty()
              ? walk_back_of(pattern.body)
              : StartWalk{};
      matcher->members_.push_back({static_cast<std::uint32_t>(i)});
      matcher->walks_.push_back(walk);
      expressions.push_back(
          {expression, pattern.code,
           pattern.tail == Tail::kNameWords || walk.kind != StartWalk::Kind::kNone});
    }
  }
  auto first_pattern = [&](std::size_t e) -> const Pattern& {
    return matcher->patterns_[matcher->members_[e].front()];
  };
  // The literals make one database scanned over all of the range; the rest,
  // scanned over the neighbourhoods of the triggers, go into several small
  // ones, which the engine compiles and runs faster than one large one.
  std::vector<std::vector<std::size_t>> groups(1);  // the literals first
  std::vector<std::size_t> near_triggers;
  for (std::size_t e = 0; e < expressions.size(); ++e)
    (first_pattern(e).anywhere ? groups.front() : near_triggers).push_back(e);
  std::vector<MatchShape> digit_shapes(expressions.size());
  std::vector<std::pair<std::size_t, std::size_t>> orders(expressions.size());
  std::vector<char> tracks_start(expressions.size(), 0);
  if (by_shape) {
    // The literals (thousands of first names) are read everywhere: their
    // shapes would only cost the start-up.
    for (const std::size_t e : near_triggers) {
      digit_shapes[e] = match_shape(first_pattern(e), expressions[e].text);
      orders[e] = shape_order(digit_shapes[e]);
      tracks_start[e] = !expressions[e].starts_itself && !one_width(expressions[e].text);
    }
    // A database for each range of lengths of first tokens, so that it reads
    // only the neighbourhoods that hold such a token; those whose starts the
    // engine tracks in databases of their own, which costs the others
    // nothing.
    std::stable_sort(near_triggers.begin(), near_triggers.end(), [&](std::size_t a, std::size_t b) {
      return std::pair(tracks_start[a], orders[a]) < std::pair(tracks_start[b], orders[b]);
    });
  }
  for (std::size_t i = 0; i < near_triggers.size(); ++i) {
    const std::size_t e = near_triggers[i];
    const std::size_t before = i > 0 ? near_triggers[i - 1] : e;
    const bool other_band =
        by_shape && (tracks_start[e] != tracks_start[before] || orders[e] != orders[before]);
    if (groups.size() == 1 || groups.back().size() >= expressions_per_database || other_band)
      groups.emplace_back();
    groups.back().push_back(e);
  }
  if (by_shape) {
    for (std::size_t g = 1; g < groups.size(); ++g) {
      MatchShape shape = digit_shapes[groups[g].front()];
      for (std::size_t e : groups[g]) shape = shape.either(digit_shapes[e]);
      matcher->database_shapes_.push_back(shape);
      if (g - 1 < 64) {
        matcher->token_databases_.resize(kTokenShapes);
        for (std::size_t t = shape.first_tokens._Find_first(); t < kTokenShapes;
             t = shape.first_tokens._Find_next(t))
          matcher->token_databases_[t] |= std::uint64_t{1} << (g - 1);
        // A match without a token, or one that asks for none, may lie in a
        // neighbourhood of no token.
        if (shape.first_tokens.all()) matcher->open_databases_ |= std::uint64_t{1} << (g - 1);
      }
    }
  }
  // Everything the databases are compiled from, for the cache.
  std::string key = std::to_string(expressions_per_database) + (by_shape ? " by shape\n" : "\n");
  for (std::size_t e = 0; e < expressions.size(); ++e) {
    key += first_pattern(e).tail == Tail::kNameWords ? 'n' : '-';
    key += first_pattern(e).anywhere ? 'a' : '-';
    key += expressions[e].starts_itself ? 's' : '-';
    key += expressions[e].text;
    key += '\0';
  }
  const DatabaseCache cache(database_cache_directory(), std::move(key));
  std::vector<ExpressionShape> shapes;
  std::vector<hs_database_t*> databases;
  if (!cache.load(expressions.size(), groups.size(), shapes, databases)) {
    if (!compile_databases(expressions, groups, shapes, databases, error)) return nullptr;
    cache.store(shapes, databases);
  }
  matcher->literal_database_ = databases.front();
  for (std::size_t g = 1; g < databases.size(); ++g) matcher->databases_.push_back(databases[g]);
  unsigned widest = 0;
  for (const ExpressionShape& shape : shapes) {
    matcher->widths_.push_back(shape.fixed ? shape.max_width : 0);
    widest = std::max(widest, shape.max_width);
  }
  for (std::size_t e : groups.front())
    matcher->literal_width_ = std::max<std::size_t>(matcher->literal_width_, shapes[e].max_width);
  // Wider than any candidate, a name with the words the matcher reads after
  // it included.
  matcher->overlap_ = std::max<std::size_t>(
      512, 2 * (std::size_t{widest} + kWordsAfterName * (kLongestNameWord + 1)));
  matcher->serial_ = next_serial++;
  return matcher;
}

Matcher::~Matcher() {
  for (void* database : databases_) hs_free_database(static_cast<hs_database_t*>(database));
  hs_free_database(static_cast<hs_database_t*>(literal_database_));
}

void Matcher::find(const Window& window, std::vector<Finding>& out) const {
  const std::size_t first = out.size();
  // In ranges, so that the copies for the engine and the matches held stay
  // small. A range with too many matches is given up and its first half
  // tried; one with few lets the next grow. The span is kept from one call to
  // the next, so that a dense input does not pay for finding it again at each
  // piece. The findings do not depend on where the ranges are cut.
  constexpr std::size_t kLongestRange = std::size_t{1} << 20;
  thread_local std::size_t span = kLongestRange;
  for (std::size_t from = window.own_from; from < window.own_to;) {
    const std::size_t to = from + std::min(span, window.own_to - from);
    std::size_t kept = 0;
    // A range of one byte is judged whatever it holds: its matches are
    // bounded by the overlap before it.
    if (!find_range(window, from, to, to - from > 1, kept, out)) {
      span = std::max<std::size_t>(1, (to - from) / 2);
      continue;
    }
    from = to;
    if (kept < kMaxRawMatches / 4) span = std::min(kLongestRange, 2 * span);
  }
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
            [](const Finding& a, const Finding& b) {
              return a.offset != b.offset ? a.offset < b.offset : a.code < b.code;
            });
}

Window Window::whole(std::string_view document) {
  return {reinterpret_cast<const unsigned char*>(document.data()),
          document.size(),
          0,
          document.size(),
          true,
          true,
          0};
}

std::vector<Finding> Matcher::find(std::string_view document) const {
  std::vector<Finding> out;
  find(Window::whole(document), out);
  return out;
}

namespace {

// How far a candidate reaches on either side of the nearest byte that
// triggers it: the letters before the first digit of a code or after its
// last; a first name around its accented letter.
constexpr std::size_t kDigitReach = 10;
constexpr std::size_t kAccentReach = 24;

// The neighbourhoods of the triggers in [from, to), merged where they touch:
// a digit, two capitals in a row, or an accented letter's lead byte 0xC3.
void find_neighbourhoods(const unsigned char* data, std::size_t from, std::size_t to,
                         std::vector<std::pair<std::size_t, std::size_t>>& out) {
  auto mark = [&](std::size_t at, std::size_t reach) {
    const std::size_t lo = at > from + reach ? at - reach : from;
    const std::size_t hi = std::min(to, at + reach + 1);
    if (!out.empty() && lo <= out.back().second)
      out.back().second = std::max(out.back().second, hi);
    else
      out.emplace_back(lo, hi);
  };
  auto is_capital = [](unsigned char c) { return static_cast<unsigned char>(c - 'A') < 26; };
  auto mark_if_trigger = [&](std::size_t at, unsigned char c, unsigned char next) {
    if (static_cast<unsigned char>(c - '0') < 10 || (is_capital(c) && is_capital(next)))
      mark(at, kDigitReach);
    else if (c == 0xC3)
      mark(at, kAccentReach);
  };
  constexpr std::size_t kBlock = 64;
  std::size_t i = from;
  // Most blocks of prose hold no trigger: one pass that the compiler
  // vectorises rules them out.
  for (; i + kBlock < to; i += kBlock) {
    const unsigned char* p = data + i;
    unsigned hit = 0;
    for (std::size_t k = 0; k < kBlock; ++k) {
      const unsigned char c = p[k];
      const unsigned digit = static_cast<unsigned char>(c - '0') < 10;
      const unsigned lead = c == 0xC3;
      const unsigned capitals = (static_cast<unsigned char>(c - 'A') < 26) &
                                (static_cast<unsigned char>(p[k + 1] - 'A') < 26);
      hit |= digit | lead | capitals;
    }
    if (hit == 0) continue;
    for (std::size_t k = 0; k < kBlock; ++k) mark_if_trigger(i + k, p[k], p[k + 1]);
  }
  for (; i < to; ++i) mark_if_trigger(i, data[i], i + 1 < to ? data[i + 1] : 0);
}

}  // namespace

bool Matcher::find_range(const Window& window, std::size_t from, std::size_t to, bool bounded,
                         std::size_t& kept, std::vector<Finding>& out) const {
  if (from >= to) return true;
  ThreadScratch& held = thread_scratch;
  auto* literal_database = static_cast<hs_database_t*>(literal_database_);
  if (held.serial != serial_ || held.scratch == nullptr) {
    for (void* database : databases_)
      if (database != nullptr &&
          hs_alloc_scratch(static_cast<hs_database_t*>(database), &held.scratch) != HS_SUCCESS)
        throw std::bad_alloc();
    if (literal_database != nullptr &&
        hs_alloc_scratch(literal_database, &held.scratch) != HS_SUCCESS)
      throw std::bad_alloc();
    held.serial = serial_;
  }
  // A candidate that starts in [from, to) lies in [scan_from, scan_to); the
  // candidates before from are judged too, since one of them can hold one
  // that starts in range. Without the input's first byte, data[0] only
  // serves as the byte before the scan.
  const std::size_t first = window.at_start ? 0 : 1;
  const std::size_t scan_from = std::max(first, from > overlap_ ? from - overlap_ : 0);
  const std::size_t scan_to = std::min(window.size, to + overlap_);

  thread_local std::vector<Raw> raw;
  raw.clear();
  // A few matches may follow the one that reaches the limit: room for them,
  // so that the vector never doubles past it.
  if (bounded && raw.capacity() < kMaxRawMatches + 4096) raw.reserve(kMaxRawMatches + 4096);
  // The engine reads a copy of pieces of the window, each after one byte of
  // context: piece k starts at joined[k] in the copy and at place[k] in the
  // window.
  struct Pieces {
    std::vector<std::size_t> joined;
    std::vector<std::size_t> place;
    std::vector<std::size_t> length;
    void clear() {
      joined.clear();
      place.clear();
      length.clear();
    }
  };
  thread_local Pieces pieces;
  thread_local EngineCopy copy;
  struct Context {
    const Matcher* matcher;
    const Window* window;
    const Pieces* pieces;
    std::size_t to;
    std::vector<Raw>* raw;
    std::size_t piece;
    std::size_t scanned;               // the bytes the engine read
    std::size_t min_end;               // a match that ends at or before this was reported already
    std::size_t limit;                 // raw matches past which the scan stops
    const unsigned char* engine_data;  // what the engine reads
  } context{};
  context.matcher = this;
  context.window = &window;
  context.pieces = &pieces;
  context.to = to;
  context.raw = &raw;
  context.limit = bounded ? kMaxRawMatches : std::numeric_limits<std::size_t>::max();
  auto on_match = [](unsigned id, unsigned long long match_from, unsigned long long match_to,
                     unsigned, void* user) -> int {
    auto& c = *static_cast<Context*>(user);
    // No offset of the engine's is used before it is checked: one build
    // reported a start after the end. A match holds at least the byte before
    // its candidate and one byte of it, and ends in what the engine read.
    if (id >= c.matcher->widths_.size() || match_to < 2 || match_to > c.scanned) return 0;
    const unsigned width = c.matcher->widths_[id];
    const std::vector<std::uint32_t>& members = c.matcher->members_[id];
    const Pattern& pattern = c.matcher->patterns_[members.front()];
    const bool name = pattern.tail == Tail::kNameWords;
    // Every expression begins with the byte before its candidate.
    unsigned long long before = match_from;
    if (width != 0) {
      if (match_to < width) return 0;
      before = match_to - width;
    } else if (const StartWalk& walk = c.matcher->walks_[id]; walk.kind != StartWalk::Kind::kNone) {
      std::size_t body_start = 0;
      if (!walk_back(walk, c.engine_data, static_cast<std::size_t>(match_to), body_start) ||
          body_start == 0)
        return 0;
      before = body_start - 1;
    }
    // A start at or after the end, or further before it than any candidate.
    if (!name && (before + 1 >= match_to || match_to - before > kLongestCandidate)) return 0;
    const auto body = static_cast<std::size_t>(before + 1);
    const auto body_end = static_cast<std::size_t>(match_to);
    const std::vector<std::size_t>& joined = c.pieces->joined;
    // The piece of the match's last byte: mostly the one of the match before.
    std::size_t k = c.piece;
    if (k >= joined.size() || joined[k] > body_end - 1 ||
        (k + 1 < joined.size() && joined[k + 1] <= body_end - 1)) {
      const auto after = std::upper_bound(joined.begin(), joined.end(), body_end - 1);
      if (after == joined.begin()) return 0;  // ends before the first piece
      k = static_cast<std::size_t>(after - joined.begin() - 1);
      c.piece = k;
    }
    if (body_end - joined[k] > c.pieces->length[k]) return 0;  // in a separator or the padding
    const std::size_t end = c.pieces->place[k] + (body_end - joined[k]);
    if (end <= c.min_end) return 0;
    std::size_t start = 0;
    if (name) {
      // A first name is one run of letters before the blank: its start is
      // where that run begins, so the engine need not track it. A run longer
      // than any candidate is none the engine can have found.
      start = end - 1;
      while (start > 0 && name_start_byte(c.window->data[start - 1])) {
        if (end - start >= kLongestCandidate) return 0;
        --start;
      }
    } else {
      if (body < joined[k]) return 0;  // began in the context byte, or in an earlier piece
      start = c.pieces->place[k] + (body - joined[k]);
    }
    if (start >= c.to) return 0;  // the next range's
    if (pattern.tail != Tail::kNone) {
      c.matcher->read_tail(*c.window, pattern, start, end, *c.raw);
      return c.raw->size() >= c.limit ? 1 : 0;
    }
    if (end < c.window->size ? touches(pattern.boundary, c.window->data[end]) : !c.window->at_end)
      return 0;
    if (c.raw->size() >= c.limit) return 1;
    for (std::uint32_t member : members)
      c.raw->push_back({c.matcher->patterns_[member].code, start, end});
    return 0;
  };
  hs_error_t status = HS_SUCCESS;
  auto run = [&](void* database) {
    context.piece = 0;
    context.scanned = copy.scanned();
    context.engine_data = reinterpret_cast<const unsigned char*>(copy.data());
    const auto length = static_cast<unsigned>(copy.scanned());
    if (database == literal_database_) {
      // Compiled in vectored mode, which the engine builds far faster for
      // thousands of literals than block mode; read as one buffer.
      const char* buffers[1] = {copy.data()};
      return hs_scan_vector(literal_database, buffers, &length, 1, 0, held.scratch, on_match,
                            &context);
    }
    return hs_scan(static_cast<hs_database_t*>(database), copy.data(), length, 0, held.scratch,
                   on_match, &context);
  };
  if (literal_database != nullptr) {
    // The range in pieces, each read from literal_width_ bytes before it
    // (or from the range's start) after the byte before that (a line feed at
    // the start of the input); a piece reports the matches that end in it.
    for (std::size_t own = scan_from; own < scan_to && status == HS_SUCCESS; own += kLiteralPiece) {
      const std::size_t own_end = std::min(scan_to, own + kLiteralPiece);
      const std::size_t lo = own - std::min(own - scan_from, literal_width_);
      unsigned char* at = copy.prepare(1 + own_end - lo);
      at[0] = lo > 0 ? window.data[lo - 1] : '\n';
      std::memcpy(at + 1, window.data + lo, own_end - lo);
      pieces.clear();
      pieces.joined.push_back(1);
      pieces.place.push_back(lo);
      pieces.length.push_back(own_end - lo);
      context.min_end = own == scan_from ? 0 : own;
      status = run(literal_database);
    }
    context.min_end = 0;
  }
  if (!databases_.empty() && status == HS_SUCCESS) {
    // The neighbourhoods of the triggers, copied one after another, each
    // after a line feed (which no candidate holds) and its byte of context:
    // one call of the engine for them all.
    thread_local std::vector<std::pair<std::size_t, std::size_t>> neighbourhoods;
    neighbourhoods.clear();
    find_neighbourhoods(window.data, scan_from, scan_to, neighbourhoods);
    // By shape, each database reads the neighbourhoods that may hold a match
    // of one of its expressions: a first token of their shapes and digits
    // enough (a database past the 64th reads them all). A selection that is
    // that of the database before is not copied again.
    thread_local std::vector<std::vector<std::size_t>> chosen;  // per shaped database
    thread_local std::vector<std::size_t> every, copied;
    const std::size_t shaped =
        database_shapes_.empty() ? 0 : std::min<std::size_t>(64, databases_.size());
    chosen.resize(std::max(chosen.size(), shaped));
    for (std::size_t d = 0; d < shaped; ++d) chosen[d].clear();
    for (std::size_t n = 0; n < neighbourhoods.size() && shaped > 0; ++n) {
      const auto [lo, hi] = neighbourhoods[n];
      std::uint64_t mask = open_databases_;
      const auto most = read_text(window.data + lo, hi - lo,
                                  [&](std::size_t token) { mask |= token_databases_[token]; });
      for (; mask != 0; mask &= mask - 1) {
        const auto d = static_cast<std::size_t>(__builtin_ctzll(mask));
        const MatchShape& shape = database_shapes_[d];
        if (most[shape.gap_class] >= shape.least_digits) chosen[d].push_back(n);
      }
    }
    every.clear();
    if (shaped < databases_.size())
      for (std::size_t n = 0; n < neighbourhoods.size(); ++n) every.push_back(n);
    bool have_copy = false;
    std::size_t size = 0;
    for (std::size_t d = 0; d < databases_.size() && status == HS_SUCCESS; ++d) {
      const std::vector<std::size_t>& taken = d < shaped ? chosen[d] : every;
      if (!have_copy || taken != copied) {
        size = 0;
        for (std::size_t n : taken)
          size += 2 + (neighbourhoods[n].second - neighbourhoods[n].first);
        unsigned char* at = copy.prepare(size);
        pieces.clear();
        std::size_t used = 0;
        for (std::size_t n : taken) {
          const auto [lo, hi] = neighbourhoods[n];
          at[used++] = '\n';
          at[used++] = lo > 0 ? window.data[lo - 1] : '\n';
          pieces.joined.push_back(used);
          pieces.place.push_back(lo);
          pieces.length.push_back(hi - lo);
          std::memcpy(at + used, window.data + lo, hi - lo);
          used += hi - lo;
        }
        copied = taken;
        have_copy = true;
      }
      if (size != 0) status = run(databases_[d]);
    }
  }
  if (status == HS_SCAN_TERMINATED) return false;  // too many candidates at once
  if (status != HS_SUCCESS) throw std::runtime_error("the pattern engine failed");
  kept = raw.size();
  std::vector<Raw> taken;
  taken.swap(raw);
  confirm(window, from, to, taken, out);
  taken.swap(raw);
  return true;
}

void Matcher::read_tail(const Window& window, const Pattern& pattern, std::size_t start,
                        std::size_t end, std::vector<Raw>& raw) const {
  const unsigned char* data = window.data;
  auto delimited = [&](std::size_t at) {
    return at < window.size ? !touches(pattern.boundary, data[at]) : window.at_end;
  };
  if (pattern.tail == Tail::kDigits) {
    std::size_t at = end;
    for (int digits = 1; digits <= pattern.tail_most; ++digits) {
      if (at < window.size &&
          (data[at] == ' ' || data[at] == '.' || data[at] == '/' || data[at] == '-'))
        ++at;
      if (at >= window.size || data[at] < '0' || data[at] > '9') return;
      ++at;
      if (digits >= pattern.tail_least && delimited(at)) raw.push_back({pattern.code, start, at});
    }
    return;
  }
  // A name: the engine's match ends on the blank after the first name.
  if (end >= window.size || !name_start_byte(data[end])) return;
  std::size_t at = end;
  for (int word = 0; word < kWordsAfterName; ++word) {
    const std::size_t limit = std::min(window.size, at + kLongestNameWord);
    std::size_t word_end = at + 1;
    while (word_end < limit && name_word_byte(data[word_end])) ++word_end;
    if (word_end < window.size ? name_word_byte(data[word_end]) : !window.at_end) return;
    if (delimited(word_end)) raw.push_back({pattern.code, start, word_end});
    if (word_end + 1 >= window.size || data[word_end] != ' ' ||
        !name_start_byte(data[word_end + 1]))
      return;
    at = word_end + 1;
  }
}

namespace {

// The small words that join Spanish family names.
constexpr std::string_view kJoiners[] = {"de", "del", "la", "las", "los", "y",  "i",
                                         "e",  "da",  "do", "dos", "das", "san"};

bool joiner(const unsigned char* word, std::size_t length);

// Whether a word of a name reads as a part of it: capitalised, or a joiner.
bool name_like_word(const unsigned char* word, std::size_t length) {
  if (length == 0) return false;
  if (word[0] >= 'A' && word[0] <= 'Z') return true;
  if (word[0] == 0xC3 && length > 1 && word[1] >= 0x80 && word[1] <= 0x9E) return true;
  return joiner(word, length);
}

// In any case: a name in capitals has its joiners in capitals.
bool joiner(const unsigned char* word, std::size_t length) {
  return std::any_of(std::begin(kJoiners), std::end(kJoiners), [&](std::string_view j) {
    if (j.size() != length) return false;
    for (std::size_t i = 0; i < length; ++i)
      if ((word[i] | 0x20) != static_cast<unsigned char>(j[i])) return false;
    return true;
  });
}

// Whether a name's last word is a joiner: the name goes on after it, or the
// joiner belongs to the words after the name ("y su hermano").
bool ends_in_joiner(const unsigned char* text, std::size_t length) {
  std::size_t word = length;
  while (word > 0 && text[word - 1] != ' ') --word;
  return joiner(text + word, length - word);
}

bool name_like(const unsigned char* text, std::size_t length) {
  const unsigned char* blank = static_cast<const unsigned char*>(std::memchr(text, ' ', length));
  while (blank != nullptr) {
    const unsigned char* word = blank + 1;
    const std::size_t rest = length - static_cast<std::size_t>(word - text);
    const unsigned char* next = static_cast<const unsigned char*>(std::memchr(word, ' ', rest));
    const std::size_t word_length = next != nullptr ? static_cast<std::size_t>(next - word) : rest;
    if (!name_like_word(word, word_length)) return false;
    blank = next;
  }
  return true;
}

// Orders a range's raw matches by code, then start, the longest first. Each
// is made one integer key that keeps that order (the code, the start from the
// range's first, the length from the longest); the keys are laid out by code
// (a count of each first) and each code's sorted, in one buffer beside the
// matches: about three times faster than a sort by the three fields. Matches
// with the same key are the same match, so the order is the plain sort's,
// which serves wherever a key would not fit in 64 bits.
template <typename Raw>
void sort_raw(std::vector<Raw>& raw) {
  std::size_t base = SIZE_MAX;
  std::size_t last = 0;
  std::size_t longest = 0;
  bool valid = true;
  for (const Raw& r : raw) {
    base = std::min(base, r.start);
    last = std::max(last, r.start);
    valid = valid && r.end > r.start && r.code >= kFirstCode && r.code <= kLastCode;
    if (valid) longest = std::max(longest, r.end - r.start);
  }
  const unsigned length_bits = static_cast<unsigned>(std::bit_width(longest));
  const unsigned start_bits = static_cast<unsigned>(std::bit_width(raw.empty() ? 0 : last - base));
  constexpr unsigned kCodeBits = std::bit_width(kRowCount);
  if (!valid || kCodeBits + start_bits + length_bits > 64) {
    std::sort(raw.begin(), raw.end(), [](const Raw& a, const Raw& b) {
      if (a.code != b.code) return a.code < b.code;
      if (a.start != b.start) return a.start < b.start;
      return a.end > b.end;
    });
    return;
  }
  thread_local std::vector<std::uint64_t> keys;
  std::array<std::size_t, kRowCount + 1> place{};
  for (const Raw& r : raw) ++place[r.code - kFirstCode + 1];
  for (std::size_t c = 1; c <= kRowCount; ++c) place[c] += place[c - 1];
  keys.resize(raw.size());
  std::array<std::size_t, kRowCount> next{};
  std::copy(place.begin(), place.end() - 1, next.begin());
  for (const Raw& r : raw)
    keys[next[r.code - kFirstCode]++] =
        std::uint64_t{r.code - kFirstCode} << (start_bits + length_bits) |
        std::uint64_t{r.start - base} << length_bits | (longest - (r.end - r.start));
  for (std::size_t c = 0; c < kRowCount; ++c)
    std::sort(keys.begin() + static_cast<std::ptrdiff_t>(place[c]),
              keys.begin() + static_cast<std::ptrdiff_t>(place[c + 1]));
  const std::uint64_t length_mask = (std::uint64_t{1} << length_bits) - 1;
  const std::uint64_t start_mask = (std::uint64_t{1} << start_bits) - 1;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::uint64_t key = keys[i];
    raw[i].code = static_cast<std::uint32_t>(key >> (start_bits + length_bits)) + kFirstCode;
    raw[i].start = base + ((key >> length_bits) & start_mask);
    raw[i].end = raw[i].start + (longest - (key & length_mask));
  }
}

}  // namespace

void Matcher::confirm(const Window& window, std::size_t from, std::size_t to, std::vector<Raw>& raw,
                      std::vector<Finding>& out) const {
  sort_raw(raw);
  // The core copies a candidate whose validator writes (123, 125): the input
  // may be a read-only mapping.
  auto accepts = [&](std::uint32_t code, std::size_t start, std::size_t end) {
    // A span that does not lie in the window, start before end, or is longer
    // than any pattern gives is no candidate, whoever made it.
    if (start >= end || end > window.size || end - start > kLongestCandidate) return false;
    return core::judge(code, std::span(window.data + start, end - start));
  };
  std::size_t i = 0;
  std::uint32_t code = 0;
  std::size_t reach = 0;  // the furthest end of an accepted candidate of this code so far
  while (i < raw.size()) {
    if (raw[i].code != code) {
      code = raw[i].code;
      reach = 0;
    }
    const std::size_t start = raw[i].start;
    std::size_t group_end = i;
    while (group_end < raw.size() && raw[group_end].code == code && raw[group_end].start == start)
      ++group_end;
    // Of the candidates at one start, the longest one the validator accepts;
    // for a name, the longest whose words read as a name, else the shortest.
    std::size_t chosen = 0;
    std::size_t fallback = 0;
    std::size_t previous_end = 0;
    for (std::size_t j = i; j < group_end; ++j) {
      const std::size_t end = raw[j].end;
      if (end == previous_end) continue;
      previous_end = end;
      if (start >= end || end > window.size) continue;
      // A name never ends in a joiner, whatever the validator says of it.
      if (code == 123 && ends_in_joiner(window.data + start, end - start)) continue;
      if (!accepts(code, start, end)) continue;
      if (code != 123) {
        chosen = end;
        break;
      }
      fallback = end;
      if (name_like(window.data + start, end - start)) {
        chosen = end;
        break;
      }
    }
    if (chosen == 0) chosen = fallback;
    // A candidate inside a longer accepted one of the same code is part of
    // it; only the longer one is reported.
    if (chosen != 0 && chosen > reach) {
      if (start >= from && start < to)
        out.push_back({code, window.base + start, static_cast<std::uint32_t>(chosen - start)});
    }
    if (chosen > reach) reach = chosen;
    i = group_end;
  }
}

std::vector<Finding> find(std::string_view document, const CodeSet& codes) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<Matcher>> matchers;
  std::shared_ptr<Matcher> matcher;
  {
    std::string key;
    for (std::uint32_t code : codes.codes()) key += std::to_string(code) + ",";
    std::lock_guard lock(mutex);
    auto& slot = matchers[key];
    if (slot == nullptr) {
      std::string error;
      const FirstNames names =
          codes.contains(core::kNamesCode) ? core::names::first_names() : FirstNames{};
      slot = Matcher::compile(codes, names, error);
      if (slot == nullptr) throw std::runtime_error(error);
    }
    matcher = slot;
  }
  return matcher->find(document);
}

void discard_thread_scratch() {
  if (thread_scratch.scratch != nullptr) hs_free_scratch(thread_scratch.scratch);
  thread_scratch.scratch = nullptr;
  thread_scratch.serial = 0;
}

}  // namespace dlpv::scan
