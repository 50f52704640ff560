#include "scan/shapes.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace dlpv::scan {
namespace {

// An expression read into its parts: a set of bytes, a sequence, an
// alternation, or a part counted from least to most times.
struct Node {
  enum class Kind : std::uint8_t { kBytes, kSequence, kAlternation, kCount } kind;
  std::bitset<256> bytes = {};
  std::vector<std::size_t> parts = {};
  std::size_t least = 0, most = 0;
};

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // The index of the root in nodes, or nothing where the text is not read.
  std::optional<std::size_t> expression() {
    const auto root = alternation();
    if (!root || at_ != text_.size()) return std::nullopt;
    return root;
  }
  std::vector<Node> nodes;

 private:
  bool more() const { return at_ < text_.size(); }
  char peek() const { return text_[at_]; }

  std::size_t add(Node node) {
    nodes.push_back(std::move(node));
    return nodes.size() - 1;
  }

  std::optional<std::size_t> alternation() {
    Node node{Node::Kind::kAlternation};
    for (;;) {
      const auto part = sequence();
      if (!part) return std::nullopt;
      node.parts.push_back(*part);
      if (!more() || peek() != '|') break;
      ++at_;
    }
    return add(std::move(node));
  }

  std::optional<std::size_t> sequence() {
    Node node{Node::Kind::kSequence};
    while (more() && peek() != '|' && peek() != ')') {
      const auto part = atom();
      if (!part) return std::nullopt;
      const auto counted = count(*part);
      if (!counted) return std::nullopt;
      node.parts.push_back(*counted);
    }
    return add(std::move(node));
  }

  // A count after a part, if any, applied to it.
  std::optional<std::size_t> count(std::size_t part) {
    if (!more()) return part;
    std::size_t least = 1;
    std::size_t most = 1;
    if (peek() == '?') {
      ++at_;
      least = 0;
    } else if (peek() == '{') {
      ++at_;
      if (!number(least)) return std::nullopt;
      most = least;
      if (more() && peek() == ',') {
        ++at_;
        if (!number(most)) return std::nullopt;  // unbounded: not read
      }
      if (!more() || peek() != '}' || most < least) return std::nullopt;
      ++at_;
    } else if (peek() == '*' || peek() == '+') {
      return std::nullopt;
    } else {
      return part;
    }
    if (more() && (peek() == '?' || peek() == '+')) return std::nullopt;  // lazy or possessive
    Node node{Node::Kind::kCount};
    node.parts = {part};
    node.least = least;
    node.most = most;
    return add(std::move(node));
  }

  bool number(std::size_t& out) {
    const std::size_t start = at_;
    out = 0;
    while (more() && peek() >= '0' && peek() <= '9' && at_ - start < 4)
      out = out * 10 + static_cast<std::size_t>(text_[at_++] - '0');
    return at_ > start;
  }

  std::optional<std::size_t> atom() {
    const char c = peek();
    ++at_;
    if (c == '(') {
      if (text_.substr(at_, 2) != "?:")
        return std::nullopt;  // groups that capture, assert or fold case are not read
      at_ += 2;
      const auto inside = alternation();
      if (!inside || !more() || peek() != ')') return std::nullopt;
      ++at_;
      return inside;
    }
    Node node{Node::Kind::kBytes};
    if (c == '[') {
      if (!byte_class(node.bytes)) return std::nullopt;
    } else if (c == '.') {
      node.bytes.set();
    } else if (c == '^' || c == '$' || c == '{' || c == '}' || c == ']' || c == ')') {
      return std::nullopt;
    } else {
      auto byte = static_cast<unsigned char>(c);
      if (c == '\\' && !escape(byte)) return std::nullopt;
      node.bytes.set(byte);
    }
    return add(std::move(node));
  }

  // After a backslash: one byte written as itself, in hexadecimal or as a
  // control character; classes such as \d are not read.
  bool escape(unsigned char& out) {
    if (!more()) return false;
    const char c = peek();
    ++at_;
    if (c == 'x') {
      if (at_ + 2 > text_.size()) return false;
      unsigned value = 0;
      for (int i = 0; i < 2; ++i) {
        const char h = text_[at_++];
        const unsigned v = h >= '0' && h <= '9'   ? unsigned(h - '0')
                           : h >= 'a' && h <= 'f' ? unsigned(h - 'a' + 10)
                           : h >= 'A' && h <= 'F' ? unsigned(h - 'A' + 10)
                                                  : 16u;
        if (v == 16) return false;
        value = value * 16 + v;
      }
      out = static_cast<unsigned char>(value);
      return true;
    }
    if (c == 't' || c == 'n' || c == 'r') {
      out = c == 't' ? '\t' : c == 'n' ? '\n' : '\r';
      return true;
    }
    const auto u = static_cast<unsigned char>(c);
    if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 0x80)
      return false;
    out = u;
    return true;
  }

  // After "[": the bytes up to the closing "]".
  bool byte_class(std::bitset<256>& out) {
    const bool negated = more() && peek() == '^';
    if (negated) ++at_;
    std::bitset<256> bytes;
    bool first = true;
    while (more() && (peek() != ']' || first)) {
      first = false;
      unsigned char low = 0;
      if (!class_byte(low)) return false;
      unsigned char high = low;
      if (at_ + 1 < text_.size() && peek() == '-' && text_[at_ + 1] != ']') {
        ++at_;
        if (!class_byte(high) || high < low) return false;
      }
      for (unsigned b = low; b <= high; ++b) bytes.set(b);
    }
    if (!more()) return false;
    ++at_;  // the "]"
    out = negated ? ~bytes : bytes;
    return true;
  }

  bool class_byte(unsigned char& out) {
    const char c = peek();
    ++at_;
    if (c == '\\') return escape(out);
    if (c == '[') return false;  // named classes are not read
    out = static_cast<unsigned char>(c);
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

constexpr long kNone = -1;

std::bitset<256> byte_range(unsigned from, unsigned to) {
  std::bitset<256> out;
  for (unsigned b = from; b <= to; ++b) out.set(b);
  return out;
}

const std::bitset<256> kDigitBytes = byte_range('0', '9');
const std::bitset<256> kCapitalBytes = byte_range('A', 'Z');
const std::bitset<256> kSmallBytes = byte_range('a', 'z');

// What the matches of a part can be, read as strings of digits and other
// bytes (a byte that may be either counts as both): free, the longest match
// without a digit; lead and trail, the most other bytes before the first
// digit or after the last of a match with digits; inner, the most other
// bytes between two digits; least, the fewest digits. kNone where no match
// has that part.
struct Digits {
  long shortest = 0, longest = 0;  // the lengths of the matches
  long free = 0;
  long lead = kNone;
  long trail = kNone;
  long inner = kNone;
  long least = 0;
};

long plus(long a, long b) { return a == kNone || b == kNone ? kNone : a + b; }

Digits then(const Digits& x, const Digits& y) {
  Digits out;
  out.shortest = x.shortest + y.shortest;
  out.longest = x.longest + y.longest;
  out.free = plus(x.free, y.free);
  // Every part matches something: a match of x with digits keeps its lead
  // whatever follows.
  out.lead = std::max(x.lead, plus(x.free, y.lead));
  out.trail = std::max(y.trail, plus(y.free, x.trail));
  out.inner = std::max({x.inner, y.inner, plus(x.trail, y.lead)});
  out.least = x.least + y.least;
  return out;
}

Digits either(const Digits& x, const Digits& y) {
  return {std::min(x.shortest, y.shortest), std::max(x.longest, y.longest),
          std::max(x.free, y.free),         std::max(x.lead, y.lead),
          std::max(x.trail, y.trail),       std::max(x.inner, y.inner),
          std::min(x.least, y.least)};
}

Digits digits_of(const std::vector<Node>& nodes, std::size_t at) {
  const Node& node = nodes[at];
  switch (node.kind) {
    case Node::Kind::kBytes: {
      const bool digits = (node.bytes & kDigitBytes).any();
      const bool others = (node.bytes & ~kDigitBytes).any();
      Digits out;
      out.shortest = out.longest = 1;
      out.free = others ? 1 : kNone;
      out.lead = out.trail = digits ? 0 : kNone;
      out.least = others ? 0 : 1;
      return out;
    }
    case Node::Kind::kSequence: {
      Digits out;  // the empty string
      for (std::size_t part : node.parts) out = then(out, digits_of(nodes, part));
      return out;
    }
    case Node::Kind::kAlternation: {
      Digits out = digits_of(nodes, node.parts.front());
      for (std::size_t i = 1; i < node.parts.size(); ++i)
        out = either(out, digits_of(nodes, node.parts[i]));
      return out;
    }
    case Node::Kind::kCount: {
      const Digits part = digits_of(nodes, node.parts.front());
      Digits out;
      for (std::size_t i = 0; i < node.least; ++i) out = then(out, part);
      const Digits optional = either(part, Digits{});
      for (std::size_t i = node.least; i < node.most; ++i) out = then(out, optional);
      return out;
    }
  }
  return {};
}

constexpr std::size_t kLengths = kLongestToken + 1;

// The first byte of a token: its digit, 10 for a capital, 11 for a small
// letter.
unsigned first_of(unsigned char b) {
  if (b >= '0' && b <= '9') return b - '0';
  return b >= 'A' && b <= 'Z' ? 10 : 11;
}

std::size_t shape_index(unsigned first, unsigned kind, std::size_t length) {
  return (first * 8 + kind) * kLengths + std::min(length, kLongestToken);
}

// Where a reading of a match from its start may stand after a part: before
// any letter or digit, or in its first token, of a shape so far. The shapes
// of first tokens already passed only ever grow, on every path of the
// reading: they are one set for the whole expression (past).
struct Place {
  bool before = false;
  TokenShapes in;

  Place& operator|=(const Place& other) {
    before = before || other.before;
    in |= other.in;
    return *this;
  }
  bool operator==(const Place&) const = default;
};

// Moves a place past a match of a part, in place: the places are large
// and read for every repetition of a counted part, at every start-up.
void advance(const std::vector<Node>& nodes, std::size_t at, Place& place, TokenShapes& past) {
  // Past the first token nothing a part matches changes the place.
  if (!place.before && place.in.none()) return;
  const Node& node = nodes[at];
  switch (node.kind) {
    case Node::Kind::kBytes: {
      const bool digits = (node.bytes & kDigitBytes).any();
      const bool capitals = (node.bytes & kCapitalBytes).any();
      const bool smalls = (node.bytes & kSmallBytes).any();
      const bool others = (node.bytes & ~(kDigitBytes | kCapitalBytes | kSmallBytes)).any();
      const unsigned kinds =
          (digits ? 1u << 1 : 0) | (capitals ? 1u << 2 : 0) | (smalls ? 1u << 4 : 0);
      TokenShapes in;
      if (place.before) {
        if (digits)
          for (unsigned d = 0; d < 10; ++d)
            if (node.bytes.test('0' + d)) in.set(shape_index(d, 1, 1));
        if (capitals) in.set(shape_index(10, 2, 1));
        if (smalls) in.set(shape_index(11, 4, 1));
      }
      for (std::size_t s = place.in._Find_first(); s < place.in.size();
           s = place.in._Find_next(s)) {
        const std::size_t length = s % kLengths;
        const std::size_t kind = s / kLengths % 8;
        const std::size_t first = s / kLengths / 8;
        for (unsigned k = 1; k < 8; k <<= 1)
          if (kinds & (1u << k))
            in.set(shape_index(static_cast<unsigned>(first), static_cast<unsigned>(kind | k),
                               length + 1));
      }
      if (others) past |= place.in;
      place.in = in;
      place.before = place.before && others;
      return;
    }
    case Node::Kind::kSequence:
      for (std::size_t part : node.parts) advance(nodes, part, place, past);
      return;
    case Node::Kind::kAlternation: {
      const Place from = place;
      place = Place{};
      for (std::size_t part : node.parts) {
        Place branch = from;
        advance(nodes, part, branch, past);
        place |= branch;
      }
      return;
    }
    case Node::Kind::kCount: {
      for (std::size_t i = 0; i < node.least; ++i) advance(nodes, node.parts.front(), place, past);
      for (std::size_t i = node.least; i < node.most; ++i) {
        Place more = place;
        advance(nodes, node.parts.front(), more, past);
        more |= place;
        if (more == place) break;  // one more repetition changes nothing, nor would the rest
        place = more;
      }
      return;
    }
  }
}

}  // namespace

std::size_t token_shape(unsigned char first, unsigned kinds, std::size_t length) {
  return shape_index(first_of(first), kinds, length);
}

MatchShape match_shape(const Pattern& pattern, const std::string& expression) {
  if (pattern.tail == Tail::kNameWords) return {};
  if (pattern.tail == Tail::kDigits) return match_shape(expression + tail_expression(pattern));
  return match_shape(expression);
}

std::string tail_expression(const Pattern& pattern) {
  return "(?:[ ./-]?[0-9]){" + std::to_string(pattern.tail_least) + "," +
         std::to_string(pattern.tail_most) + "}";
}

MatchShape MatchShape::either(const MatchShape& other) const {
  MatchShape out;
  out.least_digits = std::min(least_digits, other.least_digits);
  out.gap_class = std::max(gap_class, other.gap_class);
  out.first_tokens = first_tokens | other.first_tokens;
  out.one_width = one_width && other.one_width;
  return out;
}

bool one_width(std::string_view expression) {
  Reader reader(expression);
  const auto root = reader.expression();
  if (!root) return MatchShape{}.one_width;
  const Digits digits = digits_of(reader.nodes, *root);
  return digits.shortest == digits.longest;
}

MatchShape match_shape(std::string_view expression) {
  Reader reader(expression);
  const auto root = reader.expression();
  if (!root) return {};
  const Digits digits = digits_of(reader.nodes, *root);
  MatchShape shape;
  shape.least_digits = static_cast<std::size_t>(digits.least);
  shape.one_width = digits.shortest == digits.longest;
  shape.gap_class = 0;
  while (shape.gap_class + 1 < kGapLimits.size() && digits.inner != kNone &&
         static_cast<std::size_t>(digits.inner) > kGapLimits[shape.gap_class])
    ++shape.gap_class;
  Place start;
  start.before = true;
  Place end = start;
  TokenShapes past;
  advance(reader.nodes, *root, end, past);
  // A match with no letter or digit has no token; one that ends in its first
  // token ends that token, since no letter or digit follows a candidate.
  if (!end.before) shape.first_tokens = end.in | past;
  return shape;
}

}  // namespace dlpv::scan
