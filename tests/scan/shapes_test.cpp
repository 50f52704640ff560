// The shapes the matcher reads off its expressions hold for every match the
// engine gives: a database that skips a neighbourhood whose tokens and digits
// allow none of its shapes skips no candidate.
#include <gtest/gtest.h>
#include <hs.h>

#include <array>
#include <string>
#include <vector>

#include "bench/scan_prose.h"
#include "interface/core.h"
#include "scan/scanner.h"
#include "scan/shapes.h"

namespace dlpv::scan {
namespace {

bool alnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The shape of one candidate, read byte by byte: its digits' clusters and
// its first token.
struct Candidate {
  std::array<std::uint32_t, kGapLimits.size()> most_digits = {};
  std::size_t first_token = 0;
  bool has_token = false;
};

Candidate read_candidate(const unsigned char* text, std::size_t size) {
  Candidate out;
  out.most_digits = read_text(text, size, [&](std::size_t token) {
    if (!out.has_token) out.first_token = token;
    out.has_token = true;
  });
  return out;
}

TEST(Shapes, ReadTheDigitsAndFirstTokenOfATable) {
  struct Row {
    const char* expression;
    std::size_t least_digits;
    std::size_t gap_class;
    const char* matches;  // one match, then one of another first token
    const char* other;
  };
  const Row rows[] = {
      {"[^0-9A-Za-z](?:[0-9]{10})", 10, 0, " 1234567890", " 123456789"},
      {"[^0-9A-Za-z](?:[0-9]{3}-[0-9]{3}-[0-9]{4})", 10, 1, " 123-456-7890", " 1234-56-7890"},
      {"[^0-9A-Za-z](?:\\+[0-9]{2}[ /-][0-9](?:[ /-]?[0-9]){5,12})", 8, 1, " +49 1234567",
       " +491 234567"},
      {"[^0-9A-Za-z](?:[A-Za-z]{4}[0-9]{6}[A-Za-z]{6}[A-Za-z0-9]{2})", 6, 4, " ABCD123456ABCDEF12",
       " ABCD12345"},
      {"[^0-9A-Za-z](?:0(?:[2-9][0-9]))", 3, 0, " 023", " 123"},
      {"[^0-9A-Za-z](?:[A-Z0-9]{8,9})", 0, 4, " ABCDEFGH", " abcdefgh"},
  };
  for (const Row& row : rows) {
    const MatchShape shape = match_shape(row.expression);
    EXPECT_EQ(shape.least_digits, row.least_digits) << row.expression;
    EXPECT_EQ(shape.gap_class, row.gap_class) << row.expression;
    for (const char* text : {row.matches, row.other}) {
      const auto* bytes = reinterpret_cast<const unsigned char*>(text);
      const Candidate c = read_candidate(bytes, std::char_traits<char>::length(text));
      ASSERT_TRUE(c.has_token);
      EXPECT_EQ(shape.first_tokens.test(c.first_token), text == row.matches)
          << row.expression << " on \"" << text << "\"";
    }
  }
  // What is not read asks for nothing.
  for (const char* unread : {"[0-9]+", "(a)", "[[:digit:]]", "\\d{3}", "a{2,}"})
    EXPECT_EQ(match_shape(unread), MatchShape{}) << unread;
}

// Every expression the matcher compiles, alone in a database, over random
// text of digits, separators and letters and over prose: each match that a
// candidate could end at has the shape read off the expression.
TEST(Shapes, HoldForEveryMatchOfEveryExpression) {
  std::string compile_error;
  const auto matcher = Matcher::compile(CodeSet::all(), {}, compile_error);
  ASSERT_NE(matcher, nullptr) << compile_error;
  const std::vector<Pattern>& patterns = matcher->patterns();
  bench::Prose random(31);
  const std::string alphabet = "0123456789012345678901234567890123456789 ./-:+()&\tAZKaz ";
  std::string text;
  while (text.size() < (std::size_t{48} << 10))
    text += alphabet[random.below(static_cast<std::uint32_t>(alphabet.size()))];
  random.append(text, std::size_t{16} << 10);
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  hs_scratch_t* scratch = nullptr;
  std::size_t checked = 0;
  for (const Pattern& pattern : patterns) {
    for (const std::string& expression : engine_expressions(pattern)) {
      const MatchShape shape = match_shape(pattern, expression);
      const std::string whole =
          pattern.tail == Tail::kDigits ? expression + tail_expression(pattern) : expression;
      hs_database_t* database = nullptr;
      hs_compile_error_t* error = nullptr;
      ASSERT_EQ(hs_compile(whole.c_str(), HS_FLAG_SOM_LEFTMOST, HS_MODE_BLOCK, nullptr, &database,
                           &error),
                HS_SUCCESS)
          << whole;
      ASSERT_EQ(hs_alloc_scratch(database, &scratch), HS_SUCCESS);
      struct Context {
        const unsigned char* data;
        std::size_t size;
        const MatchShape* shape;
        std::string failure;
        std::size_t checked;
      } context{data, text.size(), &shape, {}, 0};
      auto on_match = [](unsigned, unsigned long long from, unsigned long long to, unsigned,
                         void* user) -> int {
        auto& c = *static_cast<Context*>(user);
        if (to < c.size && alnum(c.data[to])) return 0;  // no candidate ends there
        const Candidate found = read_candidate(c.data + from, to - from);
        ++c.checked;
        if (found.most_digits[c.shape->gap_class] < c.shape->least_digits ||
            (found.has_token && !c.shape->first_tokens.test(found.first_token))) {
          c.failure = std::string(reinterpret_cast<const char*>(c.data + from), to - from);
          return 1;
        }
        return 0;
      };
      hs_scan(database, text.data(), static_cast<unsigned>(text.size()), 0, scratch, on_match,
              &context);
      hs_free_database(database);
      EXPECT_EQ(context.failure, "") << "code " << pattern.code << ": " << whole;
      checked += context.checked;
    }
  }
  hs_free_scratch(scratch);
  EXPECT_GT(checked, 5000u);
}

}  // namespace
}  // namespace dlpv::scan
