// The shared primitives against independent byte-at-a-time definitions, on
// every byte value where the input space allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "checks/ascii.h"
#include "checks/collect_chars.h"
#include "checks/digits.h"
#include "checks/luhn.h"
#include "checks/mod97.h"
#include "checks/prefix.h"
#include "checks/verhoeff.h"
#include "checks/weighted.h"
#include "checks/words.h"
#include "tests/support/guarded_buffer.h"

namespace dlpv {
namespace {

TEST(CharSet, HoldsExactlyItsMembers) {
  // The last two members lie above 0x7f and are negative where char is signed, so a set that
  // indexed by plain char would miss them.
  constexpr std::string_view kMembers = " \t-./\x80\xff";
  constexpr CharSet set{kMembers};
  for (int b = 0; b < 256; ++b) {
    const bool member = kMembers.find(static_cast<char>(b)) != std::string_view::npos;
    EXPECT_EQ(set.contains(static_cast<unsigned char>(b)), member) << b;
  }
  // A set built from nothing must be empty, even for byte 0.
  EXPECT_FALSE(CharSet{}.contains(0));
}

// Runs all 2048 combinations of place and byte. The seven other bytes stay digits, so the one
// replaced byte alone decides the answer.
TEST(EightDigitValues, AnyNonDigitByteAnywhereFails) {
  for (int place = 0; place < 8; ++place) {
    for (int b = 0; b < 256; ++b) {
      unsigned char word[8] = {'1', '2', '3', '4', '5', '6', '7', '8'};
      word[place] = static_cast<unsigned char>(b);
      std::uint8_t values[8] = {};
      const bool digit = b >= '0' && b <= '9';
      ASSERT_EQ(eight_digit_values(word, values), digit) << "byte " << b << " at " << place;
      // The values are compared only after success; nothing is asked of the output when the word
      // is refused.
      if (digit) {
        EXPECT_EQ(values[place], b - '0');
      }
    }
  }
}

TEST(EightDigitValues, GivesTheValuesInOrder) {
  // All eight digits differ, so any swap or reversal of lanes shows up in the comparison.
  const unsigned char word[8] = {'9', '0', '8', '1', '7', '2', '6', '3'};
  std::uint8_t values[8] = {};
  ASSERT_TRUE(eight_digit_values(word, values));
  const std::uint8_t expected[8] = {9, 0, 8, 1, 7, 2, 6, 3};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(values[i], expected[i]) << i;
}

TEST(DigitsNumber, EightDigitWords) {
  for (int place = 0; place < 8; ++place) {
    for (int b = 0; b < 256; ++b) {
      unsigned char word[8] = {'9', '8', '7', '6', '5', '4', '3', '2'};
      word[place] = static_cast<unsigned char>(b);
      const bool digit = b >= '0' && b <= '9';
      std::uint32_t value = 0;
      ASSERT_EQ(eight_digits_number(word, value), digit) << "byte " << b << " at " << place;
      if (digit) {
        const std::string text(reinterpret_cast<const char*>(word), 8);
        // The library parser reads base ten and accepts leading zeros, so a '0' at place 0 gives
        // the text "08765432" and the value 8765432.
        EXPECT_EQ(value, std::stoul(text)) << text;
      }
    }
  }
  // Starts at 1, so a function that returned true without writing its result would fail the
  // comparison with 0.
  std::uint32_t value = 1;
  const unsigned char zeros[8] = {'0', '0', '0', '0', '0', '0', '0', '0'};
  ASSERT_TRUE(eight_digits_number(zeros, value));
  EXPECT_EQ(value, 0u);
  // The largest input, where every partial sum reaches its maximum and a carry lost between lanes
  // would show.
  const unsigned char nines[8] = {'9', '9', '9', '9', '9', '9', '9', '9'};
  ASSERT_TRUE(eight_digits_number(nines, value));
  EXPECT_EQ(value, 99999999u);
}

TEST(EightDigitsMod97, AnyNonDigitFailsAndDigitsGiveTheirRemainder) {
  // The default seed is replaced by a fixed one, so a failing case comes back on the next run.
  std::mt19937 random(8);
  for (int place = 0; place < 8; ++place) {
    for (int b = 0; b < 256; ++b) {
      unsigned char word[8];
      for (unsigned char& c : word) c = static_cast<unsigned char>('0' + random() % 10);
      word[place] = static_cast<unsigned char>(b);
      const bool digit = b >= '0' && b <= '9';
      std::uint32_t piece = 0;
      ASSERT_EQ(eight_digits_mod97(word, piece), digit) << "byte " << b << " at " << place;
      if (digit) {
        const std::string text(reinterpret_cast<const char*>(word), 8);
        // The piece need only be congruent to the number, not already below 97, so both sides are
        // reduced before they are compared.
        EXPECT_EQ(piece % 97, std::stoul(text) % 97) << text;
        EXPECT_LE(piece, 3960u) << text;
      }
    }
  }
  const unsigned char nines[8] = {'9', '9', '9', '9', '9', '9', '9', '9'};
  std::uint32_t piece = 0;
  ASSERT_TRUE(eight_digits_mod97(nines, piece));
  // 100 leaves 3 modulo 97, so the four digit pairs can weigh 27, 9, 3 and 1. Pairs of 99 then
  // give 99 * 40 = 3960, and both 3960 and 99999999 leave 80. A caller that adds pieces up can
  // rely on this bound against overflow.
  EXPECT_EQ(piece, 3960u);
}

TEST(Luhn, ByWordsAgreesWithTheDigitByDigitSum) {
  std::mt19937 random(10);
  // Lengths 1 to 40 cover whole words as well as every size of leftover, and 40 is also the size
  // of the digit array. Random digits pass only about one time in ten, hence the completed half
  // below.
  for (int n = 1; n <= 40; ++n)
    for (int trial = 0; trial < 200; ++trial) {
      std::uint8_t digits[40];
      for (int i = 0; i < n; ++i) digits[i] = static_cast<std::uint8_t>(random() % 10);
      // Half of them completed to pass.
      if (trial % 2 == 0)
        digits[n - 1] = static_cast<std::uint8_t>(luhn_check_digit(digits, n - 1));
      ASSERT_EQ(luhn_ok_by_words(digits, n), luhn_sum(digits, n) % 10 == 0) << n << " " << trial;
    }
}

// The collectors read a leading run of digits a word at a time; these texts
// put the word's edge, separators and the maximum everywhere around it.
enum class Reading { kStrict, kAnySeparator, kLeading, kFirst };

// Returns the number of digits kept, or -1 when the reading refuses the text. For "1234567x" with
// max 4, kFirst stops at the '5' and returns 4, while the other three return -1: kLeading for the
// 'x', kStrict and kAnySeparator for the fifth digit.
int reference_collect(std::string_view text, std::string_view skip, Reading reading,
                      std::string& out, int max) {
  out.clear();
  for (char c : text) {
    const bool full = static_cast<int>(out.size()) == max;
    if (c >= '0' && c <= '9') {
      // Nothing after the last wanted digit is looked at, so a stray character there cannot cause
      // a refusal.
      if (full && reading == Reading::kFirst) break;
      // Surplus digits are dropped but the scan goes on, because a later character outside the
      // skip set must still refuse the text.
      if (full && reading == Reading::kLeading) continue;
      if (full) return -1;
      // Stores the value 0 to 9, not the character, to match the bytes the collectors write.
      out += static_cast<char>(c - '0');
    } else if ((reading == Reading::kStrict || reading == Reading::kLeading) &&
               skip.find(c) == std::string_view::npos) {
      return -1;
    }
  }
  return static_cast<int>(out.size());
}

TEST(CollectDigits, MatchesTheByteByByteReading) {
  const std::string_view texts[] = {
      "",
      "1234567",
      "12345678",
      "123456789",
      "1234567890123456",
      "12345678 9",
      "1234 5678",
      "1234567-8901",
      "12345678901234567",
      "1234567x",
      "x12345678",
      "12345678x",
      " 12345678",
      "123456789012345678901234",
  };
  for (std::string_view text : texts) {
    testing::GuardedBuffer buffer(text);
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
    // The upper limit equals the size of the output array below. With max 0 the first digit is
    // already one too many, which separates the readings at once.
    for (int max = 0; max <= 20; ++max) {
      // Gives the four collectors one signature. Two of them take a skip set as well, and a lambda
      // without captures fixes it and still converts to a plain function pointer.
      const struct {
        Reading reading;
        int (*collect)(const unsigned char*, std::int32_t, std::uint8_t*, int);
      } collectors[] = {
          {Reading::kStrict, [](const unsigned char* t, std::int32_t n, std::uint8_t* o,
                                int m) { return collect_digits(t, n, kBlankOrHyphen, o, m); }},
          {Reading::kAnySeparator, collect_digits_any_separator},
          {Reading::kLeading,
           [](const unsigned char* t, std::int32_t n, std::uint8_t* o, int m) {
             return collect_leading_digits(t, n, kBlankOrHyphen, o, m);
           }},
          {Reading::kFirst, collect_first_digits},
      };
      for (const auto& c : collectors) {
        std::string expected;
        std::uint8_t out[20] = {};
        // The skip characters here have to be the ones in kBlankOrHyphen. The two readings that
        // pass over any non-digit ignore them.
        const int want = reference_collect(text, " -", c.reading, expected, max);
        const int got = c.collect(bytes, buffer.size(), out, max);
        ASSERT_EQ(got, want) << "'" << text << "' max " << max << " reading "
                             << static_cast<int>(c.reading);
        // After 0 or -1 there are no digits to compare, and the output of a refused text is not
        // examined.
        if (got > 0) {
          EXPECT_EQ(std::string(out, out + got), expected) << text;
        }
      }
    }
  }
}

// Word-at-a-time digit tests and sums, against a byte at a time.

std::uint64_t word_of(const unsigned char (&bytes)[8]) { return load_word(bytes); }

TEST(AllDigitLanes, JudgesEveryByteInEveryLeadingLane) {
  for (int lanes = 1; lanes <= 8; ++lanes) {
    for (int place = 0; place < 8; ++place) {
      for (int b = 0; b < 256; ++b) {
        unsigned char bytes[8] = {'0', '9', '5', '1', '8', '2', '7', '3'};
        bytes[place] = static_cast<unsigned char>(b);
        // A byte outside the leading lanes must not matter: with 3 lanes, an 'x' at place 5 still
        // gives true.
        const bool digits = place >= lanes || is_digit(bytes[place]);
        ASSERT_EQ(all_digit_lanes(word_of(bytes), first_lanes(lanes)), digits)
            << "byte " << b << " at " << place << ", " << lanes << " lanes";
      }
    }
  }
}

// A lane above one that is not tested is judged alone, whatever the byte
// below it holds.
TEST(AllDigitLanes, JudgesALaneAboveAnUntestedOneAlone) {
  // Starts at place 1, since lane 0 has no lane below it.
  for (int place = 1; place < 8; ++place) {
    // Selects a single lane. Subtracting '0' from the whole word would borrow from this lane
    // whenever the byte below is smaller: over a 0x00, a '0' would come out as 0xff instead of 0.
    const std::uint64_t lane_mask = 0xffULL << (8 * place);
    for (int below = 0; below < 256; ++below) {
      for (int b = 0; b < 256; ++b) {
        unsigned char bytes[8] = {'1', '1', '1', '1', '1', '1', '1', '1'};
        bytes[place - 1] = static_cast<unsigned char>(below);
        bytes[place] = static_cast<unsigned char>(b);
        ASSERT_EQ(all_digit_lanes(word_of(bytes), lane_mask), is_digit(bytes[place]))
            << "byte " << b << " above " << below;
      }
    }
  }
}

TEST(DigitValues, AreTheDigitValuesInTextOrder) {
  const unsigned char bytes[8] = {'9', '0', '8', '1', '7', '2', '6', '3'};
  const std::uint64_t values = digit_values(word_of(bytes));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(byte_of(values, i), bytes[i] - '0') << i;
  // Lanes 2 and 3 hold 8 and 1, and the lower lane is the tens digit because it comes first in the
  // text: 10 * 8 + 1.
  EXPECT_EQ(lane_pair(values, 2), 81);
  EXPECT_EQ(lane_sum(values), 36);
}

template <std::array<int, 8> kWeights>
void expect_weighted_sums(std::mt19937& rng, int top) {
  // Unlike the generator itself, the distribution may give different numbers with another standard
  // library, so a failing round is best reproduced from the word printed with it.
  std::uniform_int_distribution<int> value(0, top);
  for (int round = 0; round < 2000; ++round) {
    std::uint64_t word = 0;
    int expected = 0;
    for (int l = 0; l < 8; ++l) {
      // Lanes of weight 0 may hold any byte.
      const int v = kWeights[static_cast<std::size_t>(l)] == 0 ? value(rng) | 0x80 : value(rng);
      word |= static_cast<std::uint64_t>(v) << (8 * l);
      expected += v * kWeights[static_cast<std::size_t>(l)];
    }
    // Replaces the first random word by the worst case: the top value in each weighted lane and
    // 0xff in each lane of weight 0. Random rounds would hardly ever reach this largest sum.
    if (round == 0) {
      word = 0;
      expected = 0;
      for (int l = 0; l < 8; ++l) {
        const int v = kWeights[static_cast<std::size_t>(l)] == 0 ? 0xff : top;
        word |= static_cast<std::uint64_t>(v) << (8 * l);
        expected += v * kWeights[static_cast<std::size_t>(l)];
      }
    }
    ASSERT_EQ(lane_weighted_sum<kWeights>(word), expected) << std::hex << word;
  }
}

TEST(LaneWeightedSum, MatchesTheSumLaneByLane) {
  std::mt19937 rng(7);
  expect_weighted_sums<std::array{255, 255, 255, 255, 255, 255, 255, 255}>(rng, 9);
  expect_weighted_sums<std::array{10, 9, 8, 0, 7, 6, 5, 0}>(rng, 9);
  expect_weighted_sums<std::array{0, 0, 0, 0, 0, 0, 2, 0}>(rng, 9);
  // From here on the lanes hold full bytes rather than digits, so the largest sum of this row is 8
  // * 255 = 2040.
  expect_weighted_sums<std::array{1, 1, 1, 1, 1, 1, 1, 1}>(rng, 255);
  expect_weighted_sums<std::array{0, 1, 2, 3, 4, 5, 6, 7}>(rng, 255);
  // The largest sum is 8 * 32 * 255 = 65280, just below 65536, so there is almost no room left in
  // 16 bits.
  expect_weighted_sums<std::array{32, 32, 32, 32, 32, 32, 32, 32}>(rng, 255);
}

template <std::array<int, 8> kWeights>
void expect_small_weighted_sums(std::mt19937& rng) {
  std::uniform_int_distribution<int> digit(0, 9);
  for (int round = 0; round < 2000; ++round) {
    std::uint64_t word = 0;
    int expected = 0;
    for (int l = 0; l < 8; ++l) {
      // The first round puts nine in every lane, which gives the largest sum these weights can
      // reach with digits.
      const int v = round == 0 ? 9 : digit(rng);
      // A lane of weight 0 may hold any byte.
      const int held = kWeights[static_cast<std::size_t>(l)] == 0 ? 0xff : v;
      word |= static_cast<std::uint64_t>(held) << (8 * l);
      // Uses the digit and not the byte held in the lane; for a lane of weight 0 both would add
      // nothing.
      expected += v * kWeights[static_cast<std::size_t>(l)];
    }
    ASSERT_EQ(small_lane_weighted_sum<kWeights>(word), expected) << std::hex << word;
  }
}

TEST(SmallLaneWeightedSum, MatchesTheSumLaneByLaneForDigits) {
  std::mt19937 rng(9);
  // The weights sum to 13, so the result stays at or below 117, far from the limit of a byte.
  expect_small_weighted_sums<std::array{0, 2, 1, 2, 1, 3, 3, 1}>(rng);
  // Weights that sum to 28, the most a byte field holds for nine in every lane.
  expect_small_weighted_sums<std::array{0, 9, 0, 8, 4, 3, 2, 2}>(rng);
  // The whole weight sits in the lowest lane here and in the highest one in the next row. A single
  // product reaches 9 * 28 = 252, which still fits a byte, while a weight of 29 would give 261.
  expect_small_weighted_sums<std::array{28, 0, 0, 0, 0, 0, 0, 0}>(rng);
  expect_small_weighted_sums<std::array{0, 0, 0, 0, 0, 0, 0, 28}>(rng);
}

TEST(LaneWeights, PlaceEachCharactersWeightInItsLane) {
  constexpr std::array weights{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(lane_weights(weights, 0), (std::array{1, 2, 3, 4, 5, 6, 7, 8}));
  // The word at character 4 adds characters 8 to 10 only.
  EXPECT_EQ(lane_weights(weights, 4, 8), (std::array{0, 0, 0, 0, 9, 10, 11, 0}));
  // A word that starts one character before the text has nothing in lane 0, so that lane weighs 0
  // and every weight moves up by one.
  EXPECT_EQ(lane_weights(weights, -1), (std::array{0, 1, 2, 3, 4, 5, 6, 7}));
}

// Two lane weights that differ only in how many zero lanes lead them are two
// sums, not one: a compiler that took them for the same template argument
// would weigh both words alike.
TEST(LaneWeights, ShiftedWeightsAreDistinctTemplateArguments) {
  constexpr std::array weights{4, 3, 2};
  // A 1 in lane 2 only. Starting at -2 puts the weights 4, 3, 2 in lanes 2 to 4, so the sum is 4;
  // starting at -4 puts them in lanes 4 to 6, so it is 0.
  const std::uint64_t lane2 = std::uint64_t{1} << 16;
  EXPECT_EQ(small_lane_weighted_sum<lane_weights(weights, -2)>(lane2), 4);
  EXPECT_EQ(small_lane_weighted_sum<lane_weights(weights, -4)>(lane2), 0);
  EXPECT_EQ(lane_weighted_sum<lane_weights(weights, -2)>(lane2), 4);
  EXPECT_EQ(lane_weighted_sum<lane_weights(weights, -4)>(lane2), 0);
}

TEST(LuhnLanes, CountEachDigitAsLuhnDoes) {
  for (int place = 0; place < 8; ++place) {
    for (int d = 0; d <= 9; ++d) {
      // Besides the digit under test, the lowest and highest lanes hold 9, unless the digit itself
      // stands there. Doubling 9 gives 18, the largest intermediate value, so a spill into another
      // lane would show.
      const std::uint64_t values = static_cast<std::uint64_t>(d) << (8 * place) |
                                   (place == 0 ? 0 : 0x09) |  // a neighbour of 9
                                   (place == 7 ? 0 : 0x0900000000000000ULL);
      const std::uint64_t mine = 0xffULL << (8 * place);
      // Only this lane is doubled, and a two-digit result is folded to its digit sum: 7 becomes 14
      // and counts 5.
      EXPECT_EQ(byte_of(luhn_lanes(values, mine), place), kLuhnDouble[static_cast<std::size_t>(d)]);
      // The mask is turned round: all other lanes are doubled and this one has to keep its plain
      // value.
      EXPECT_EQ(byte_of(luhn_lanes(values, ~mine), place), d);
    }
  }
}

// Verhoeff from the published tables, a digit at a time.
bool reference_verhoeff(std::string_view digits) {
  int c = 0;
  // Works from the right, so the check digit uses permutation row 0, and the rows repeat after
  // eight places.
  for (std::size_t i = 0; i < digits.size(); ++i)
    c = kVerhoeffMultiply[c][kVerhoeffPermute[i % 8][digits[digits.size() - 1 - i] - '0']];
  return c == 0;
}

// The digits followed by the one check digit that passes.
std::string with_verhoeff_check_digit(std::string digits) {
  // Each step permutes the ten digits, so for a given number one check digit brings the state to 0
  // and the first hit is the answer.
  for (char check = '0'; check <= '9'; ++check)
    if (reference_verhoeff(digits + check)) return digits + check;
  // Reached only if the reference tables are wrong. The test is marked as failed and the digits
  // come back one short, without ending the run.
  ADD_FAILURE() << "no Verhoeff check digit for " << digits;
  return digits;
}

TEST(Verhoeff, StepTableMatchesThePublishedTables) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> digit(0, 9);
  for (int n = 1; n <= 20; ++n) {
    for (int round = 0; round < 500; ++round) {
      std::string text;
      for (int i = 0; i < n; ++i) text += static_cast<char>('0' + digit(rng));
      // Half of the rounds end in the digit that passes.
      if (round % 2 == 0) text = with_verhoeff_check_digit(text.substr(0, text.size() - 1));
      const bool expected = reference_verhoeff(text);
      ASSERT_EQ(verhoeff_chars_ok(reinterpret_cast<const unsigned char*>(text.data()), n), expected)
          << text;
      // Guards the reference itself: if a completed number did not pass, the comparison above
      // might only show two functions that agree on refusing it.
      if (round % 2 == 0) {
        ASSERT_TRUE(expected) << text;
      }
    }
  }
}

TEST(Verhoeff, CheckDigitIsTheOneThatPasses) {
  std::mt19937 rng(12);
  std::uniform_int_distribution<int> digit(0, 9);
  // Starts at 0, where there is nothing to protect: the state is still 0, so the check digit is 0.
  for (int n = 0; n <= 20; ++n) {
    for (int round = 0; round < 200; ++round) {
      std::string text;
      std::uint8_t values[20];
      for (int i = 0; i < n; ++i) {
        values[i] = static_cast<std::uint8_t>(digit(rng));
        text += static_cast<char>('0' + values[i]);
      }
      // Cutting off the original text leaves just the appended digit, which is compared as a
      // one-character string.
      ASSERT_EQ(std::string(1, static_cast<char>('0' + verhoeff_check_digit(values, n))),
                with_verhoeff_check_digit(text).substr(text.size()))
          << text;
    }
  }
}

// Every byte value at every place of a word, among neighbours of each
// class, against the byte tests: a carry or borrow between bytes, or a class
// that leaks into its neighbour, shows.
TEST(WordClasses, EveryByteAtEveryPlaceMatchesItsByteTest) {
  // Pairs each word function with the plain byte test it must equal. The first row flips the flags
  // of non_digit_lanes, so it also checks that the function sets or clears the high bit of every
  // lane.
  const struct {
    const char* name;
    std::uint64_t (*of_word)(std::uint64_t);
    bool (*of_byte)(unsigned char);
  } classes[] = {
      {"digit", [](std::uint64_t w) { return non_digit_lanes(w) ^ kHighBitOfEachByte; },
       [](unsigned char c) { return c >= '0' && c <= '9'; }},
      {"non-digit lane", non_digit_lanes, [](unsigned char c) { return c < '0' || c > '9'; }},
      {"letter", letter_bytes,
       [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }},
      {"alnum", alnum_bytes,
       [](unsigned char c) {
         return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
       }},
      {"upper", [](std::uint64_t w) { return bytes_in_range(w, 'A', 'Z'); },
       [](unsigned char c) { return c >= 'A' && c <= 'Z'; }},
  };
  // Chosen at the borders of the classes: '/' and ':' enclose the digits, '@' and '[' the
  // capitals, '`' and '{' the small letters. 0xb0 and 0xc1 are '0' and 'A' with the top bit set,
  // which a test that ignored that bit would accept.
  const unsigned char neighbours[] = {'0', '9', 'a',  'Z',  '/',  ':',  '@',  '[',
                                      '`', '{', 0x00, 0x7f, 0x80, 0xb0, 0xc1, 0xff};
  for (const unsigned char neighbour : neighbours) {
    for (int place = 0; place < 8; ++place) {
      for (int b = 0; b < 256; ++b) {
        unsigned char bytes[8];
        for (unsigned char& c : bytes) c = neighbour;
        bytes[place] = static_cast<unsigned char>(b);
        const std::uint64_t word = load_word(bytes);
        for (const auto& c : classes) {
          const std::uint64_t flags = c.of_word(word);
          unsigned expected = 0;
          // Bit i stands for byte i. With a '5' at place 2 among 'a's, the alnum row expects 0xff
          // and the letter row 0xfb.
          for (int i = 0; i < 8; ++i) expected |= c.of_byte(bytes[i]) ? 1U << i : 0U;
          ASSERT_EQ(marked_bytes(flags), expected)
              << c.name << " byte " << b << " at " << place << " among " << int{neighbour};
          // Flags may sit only in the high bit of each byte, because callers combine them with
          // masks and a stray low bit would corrupt the result.
          ASSERT_EQ(flags & ~kHighBitOfEachByte, 0U) << c.name;
        }
      }
    }
  }
}

// A word with one or two bytes taken out is the text with them erased, for
// every place of the dropped bytes before, inside and after the word.
TEST(WordWithout, ClosesUpOverTheDroppedBytes) {
  const std::string text = "ABCDEFGHIJKLMNOPQRST";
  testing::GuardedBuffer buffer(text);
  const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
  // Hides the function of the same name above; this one reads from an offset inside a longer
  // string.
  const auto word_of = [](const std::string& s, int at) {
    return load_word(reinterpret_cast<const unsigned char*>(s.data()) + at);
  };
  // With two bytes dropped, a word can draw on bytes up to at + 9, so ten bytes must remain from
  // its start.
  for (int at = 0; at + 10 <= static_cast<int>(text.size()); ++at) {
    // Runs from eight bytes before the word to well past its end. A drop before the word shifts
    // all of it: at 5 with byte 1 gone, it reads "GHIJKLMN". A drop past the end must change
    // nothing.
    for (int drop = std::max(0, at - 8); drop <= at + 16 && drop < static_cast<int>(text.size());
         ++drop) {
      std::string erased = text;
      erased.erase(static_cast<std::size_t>(drop), 1);
      EXPECT_EQ(word_without(bytes, at, drop), word_of(erased, at)) << at << " " << drop;
      for (int second = drop + 1; second - 1 <= at + 16 && second < static_cast<int>(text.size());
           ++second) {
        std::string twice = text;
        // The later byte goes first, since erasing the earlier one would move it down a place.
        // Without C and F, the word at 0 is "ABDEGHIJ".
        twice.erase(static_cast<std::size_t>(second), 1);
        twice.erase(static_cast<std::size_t>(drop), 1);
        EXPECT_EQ(word_without_two(bytes, at, drop, second), word_of(twice, at))
            << at << " " << drop << " " << second;
      }
    }
  }
}

TEST(DecimalWeightsMod, SumToTheNumberModM) {
  constexpr auto kMod97 = decimal_weights_mod<13>(97);
  constexpr auto kMod11 = decimal_weights_mod<13>(11);
  std::mt19937_64 random(13);
  for (int round = 0; round < 20000; ++round) {
    // Below ten to the thirteenth, so the number always fits the 13 digits; shorter ones get
    // leading zeros.
    const std::uint64_t number = random() % 10'000'000'000'000ULL;
    std::uint8_t digits[13];
    std::uint64_t rest = number;
    // Fills from the right, so digits[12] is the units digit and the order matches the weights.
    for (int i = 12; i >= 0; --i, rest /= 10) digits[i] = static_cast<std::uint8_t>(rest % 10);
    // The weighted sum is only congruent to the number and can be far larger than the modulus, so
    // it is reduced before the comparison.
    ASSERT_EQ(static_cast<std::uint64_t>(weighted_sum(digits, kMod97) % 97), number % 97) << number;
    ASSERT_EQ(static_cast<std::uint64_t>(weighted_sum(digits, kMod11) % 11), number % 11) << number;
  }
}

TEST(AllDigitsByWords, AnyNonDigitAtAnyPlaceOfAnyLength) {
  // Up to 40 characters, so the faulty byte below falls in whole words as well as in tails of one
  // to seven bytes. An empty text counts as all digits.
  for (int n = 0; n <= 40; ++n) {
    const std::string digits(static_cast<std::size_t>(n), '7');
    {
      testing::GuardedBuffer buffer(digits);
      EXPECT_TRUE(all_digits_by_words(reinterpret_cast<const unsigned char*>(buffer.data()), n));
    }
    for (int place = 0; place < n; ++place) {
      // The two neighbours of the digit range, a letter, and '7' with its top bit set.
      for (const char other : {'/', ':', 'a', '\xb7'}) {
        std::string text = digits;
        text[static_cast<std::size_t>(place)] = other;
        testing::GuardedBuffer buffer(text);
        EXPECT_FALSE(all_digits_by_words(reinterpret_cast<const unsigned char*>(buffer.data()), n))
            << n << " " << place;
      }
    }
  }
}

// The digit test of a word, against the byte test, for every byte at every
// place and for every pair of bytes at every two places: a byte that is no
// digit must be caught whatever stands above it.
TEST(AllDigitLanes, MatchesTheByteTestForOneAndTwoStrayBytes) {
  // Builds the word by shifts instead of load_word, so this test does not depend on the loader.
  // Byte 7 goes in first and ends up in the highest lane.
  const auto chars_of = [](const unsigned char* bytes) {
    std::uint64_t chars = 0;
    for (int i = 7; i >= 0; --i) chars = chars << 8 | bytes[i];
    return chars;
  };
  for (int low = 0; low < 8; ++low) {
    for (int high = low; high < 8; ++high) {
      for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
          // When both places are the same, the second write overwrites the first, so differing
          // pairs would only repeat the single-byte case.
          if (low == high && a != b) continue;
          unsigned char bytes[8] = {'0', '9', '5', '3', '8', '1', '7', '4'};
          bytes[low] = static_cast<unsigned char>(a);
          bytes[high] = static_cast<unsigned char>(b);
          bool digits = true;
          for (unsigned char c : bytes) digits = digits && is_digit(c);
          ASSERT_EQ(all_digit_lanes(chars_of(bytes)), digits)
              << a << " at " << low << ", " << b << " at " << high;
          if (digits) {
            const std::uint64_t values = digit_values(chars_of(bytes));
            for (int i = 0; i < 8; ++i) ASSERT_EQ(byte_of(values, i), bytes[i] - '0');
          }
        }
      }
    }
  }
}

TEST(WordLoads, PutTheFirstByteInLaneZero) {
  const unsigned char text[8] = {1, 2, 3, 4, 5, 6, 7, 0xff};
  const std::uint64_t word = load_word(text);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(byte_of(word, i), text[i]) << i;
  // A four-byte load leaves the upper four lanes zero, so it equals the full word under a mask of
  // its first four lanes.
  EXPECT_EQ(load_word4(text), word & first_lanes(4));
  EXPECT_EQ(load_word4(text + 4), word >> 32);
  unsigned char out[8] = {};
  // Storing must undo the load and give the bytes back in their text order.
  store_word(out, word);
  EXPECT_TRUE(std::equal(out, out + 8, text));
}

TEST(AllDigitLanes, JudgesOnlyTheSelectedLanes) {
  const auto word = [](std::string_view s) {
    return load_word(reinterpret_cast<const unsigned char*>(s.data()));
  };
  constexpr std::string_view kLayout = "DDD.DDD.";
  EXPECT_TRUE(all_digit_lanes(word("12345678")));
  EXPECT_FALSE(all_digit_lanes(word("123.4567")));
  // The '.' and the 0xff stand in separator lanes, which the mask leaves out. The next check
  // selects just those two lanes and finds the digits '0' and '9' among bytes of 0xff.
  EXPECT_TRUE(all_digit_lanes(word("123.456\xff"), layout_lanes(kLayout, "D")));
  EXPECT_TRUE(
      all_digit_lanes(word("\xff\xff\xff\x30\xff\xff\xff\x39"), layout_lanes(kLayout, ".")));
  // ':' follows '9' directly and stands in lane 5, a digit's place, so it has to be caught.
  EXPECT_FALSE(all_digit_lanes(word("123.4:6."), layout_lanes(kLayout, "D")));
  // A separator read as '0' is a digit of value 0 and hides nothing else.
  EXPECT_EQ(digit_values(zero_lanes(word("123-4567"), layout_lanes("DDD-DDDD", "-"))),
            digit_values(word("12304567")));
  // Zeroing lane 3 must not cover up the 'a' in lane 2.
  EXPECT_FALSE(all_digit_lanes(zero_lanes(word("12a-4567"), layout_lanes("DDD-DDDD", "-"))));
}

TEST(Layout, GivesTheLanesBytesAndWeightsOfItsCharacters) {
  // Fourteen characters with separators at places 3, 7 and 11, so it takes one full word and part
  // of a second.
  constexpr std::string_view kCpf = "DDD.DDD.DDD-DD";
  static_assert(layout_lanes(kCpf, "D") == 0x00ffffff00ffffffULL);
  static_assert(layout_lanes(kCpf, ".-") == 0xff000000ff000000ULL);
  static_assert(layout_marks(kCpf, ".-") == 0x8000000080000000ULL);
  // The word at 8 holds characters 8 to 13 and two places past the layout.
  static_assert(layout_lanes(kCpf, "D", 8) == 0x0000ffff00ffffffULL);
  // The hyphen is character 11, which is lane 3 of the word that starts at 8.
  static_assert(layout_lanes(kCpf, "-", 8) == 0x00000000ff000000ULL);
  // A word that starts two characters early has two empty lanes at the bottom, and the first '.'
  // moves from lane 3 to lane 5.
  static_assert(layout_lanes(kCpf, "D", -2) == 0xffff00ffffff0000ULL);
  // Weights are handed out to the digits in turn, eleven for eleven D's; the separators take none
  // and weigh 0, like the two check digits.
  constexpr auto kWeights = layout_weights<14>(kCpf, std::array{10, 9, 8, 7, 6, 5, 4, 3, 2, 0, 0});
  EXPECT_EQ(kWeights, (std::array{10, 9, 8, 0, 7, 6, 5, 0, 4, 3, 2, 0, 0, 0}));
}

// Luhn by words over layouts with separators, against the digit-by-digit
// sum: the doubled lanes come from the layout alone.
TEST(Luhn, WordFormAgreesWithTheByteFormOverLayouts) {
  constexpr std::string_view kLayouts[] = {"DDDDDDDDDDDDDDDD", "DDDD DDDD DDDD DDDD", "DDDDDDDDDD",
                                           "DDDDDD-DDDDDDD", "D"};
  std::mt19937 random(12);
  for (const std::string_view layout : kLayouts) {
    for (int trial = 0; trial < 2000; ++trial) {
      std::string text(layout);
      std::uint8_t digits[24];
      int n = 0;
      for (char& c : text)
        if (c == 'D') {
          digits[n] = static_cast<std::uint8_t>(random() % 10);
          // The digit goes both into the text, at its laid-out place, and into the packed array,
          // so the two sums read the same number.
          c = static_cast<char>('0' + digits[n++]);
        }
      if (trial % 2 == 0) {
        digits[n - 1] = static_cast<std::uint8_t>(luhn_check_digit(digits, n - 1));
        // The corrected check digit has to be written into the text too, or the word form would
        // read the old one.
        text[text.find_last_of("0123456789")] = static_cast<char>('0' + digits[n - 1]);
      }
      // Rounds up to whole words, for example 19 characters to 24, so the last load stays inside
      // the string. The layout has no digit in the added blanks, and the mask below drops them.
      text.resize((text.size() + 7) / 8 * 8, ' ');
      const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
      int sum = 0;
      for (int at = 0; at < static_cast<int>(text.size()); at += 8) {
        const std::uint64_t lanes = layout_lanes(layout, "D", at);
        sum += lane_sum(luhn_lanes(digit_values(load_word(bytes + at)) & lanes,
                                   luhn_doubled_lanes(layout, at)));
      }
      const bool passes = luhn_sum(digits, n) % 10 == 0;
      ASSERT_EQ(sum % 10 == 0, passes) << text;
      // The last digit is never doubled, so taking it off leaves the sum of the others. If that is
      // 42, the complement is 8, the one digit that makes the total a multiple of ten.
      ASSERT_EQ(luhn_complement(sum - digits[n - 1]) == digits[n - 1], passes) << text;
    }
  }
}

TEST(Verhoeff, TwoDigitStepsAgreeWithTheDigitAtATimeCheck) {
  std::mt19937 random(13);
  for (int trial = 0; trial < 20000; ++trial) {
    std::string text;
    for (int i = 0; i < 11; ++i) text += static_cast<char>('0' + random() % 10);
    if (trial % 2 == 0) text = with_verhoeff_check_digit(text.substr(0, 10));
    std::uint8_t d[11];
    for (int i = 0; i < 11; ++i)
      d[i] = static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)] - '0');
    // Places from the right: d[10] is place 0, d[9] place 1, ..., d[0] place 10.
    int c = kVerhoeffTwoDigitStep[0][kVerhoeffStep[0][d[10]] / 10][10 * d[8] + d[9]];
    // Each step consumes the next two digits to the left: j = 1 takes d[6] and d[7], j = 4 takes
    // d[0] and d[1]. The permutation repeats after eight places, which is four pairs, so j % 4
    // picks the table and the last pair uses table 0 again.
    for (std::size_t j = 1; j < 5; ++j)
      c = kVerhoeffTwoDigitStep[j % 4][static_cast<std::size_t>(c)]
                               [10 * d[8 - 2 * j] + d[9 - 2 * j]];
    ASSERT_EQ(c == 0, reference_verhoeff(text)) << text;
  }
}

// Declared at namespace scope because the template below takes its layout by reference, which
// needs an object with static storage.
constexpr std::string_view kPartedLayout = "DDDDDD-DDDD";

// Every byte at every place of a laid-out text: a digit's place rejects any
// non-digit, a separator's place takes any byte as 0, and the values, pairs
// and weighted sum are those of the digits read one at a time.
template <const std::string_view& kLayout>
void expect_digit_words_read_the_layout() {
  constexpr int n = static_cast<int>(kLayout.size());
  constexpr std::array<int, n> kWeights = [] {
    std::array<int, n> w{};
    // Gives 3, 10, 5, 0, 7 and so on: neighbouring weights differ, so a swapped lane changes the
    // sum, and one weight is 0.
    for (int i = 0; i < n; ++i) w[static_cast<std::size_t>(i)] = (7 * i + 3) % 12;
    return w;
  }();
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> digit('0', '9');
  for (int place = 0; place < n; ++place) {
    for (int byte = 0; byte < 256; ++byte) {
      unsigned char text[16];
      // The separator's place gets a random digit as well, so a loader that counted it would give
      // a wrong value or sum.
      for (int i = 0; i < n; ++i) text[i] = static_cast<unsigned char>(digit(rng));
      text[place] = static_cast<unsigned char>(byte);
      DigitWords<kLayout> d;
      const bool separator = kLayout[static_cast<std::size_t>(place)] != 'D';
      ASSERT_EQ(d.load(text), separator || is_digit(text[place])) << place << " " << byte;
      // After a refused load the values mean nothing, so they are not read.
      if (!separator && !is_digit(text[place])) continue;
      int sum = 0;
      for (int i = 0; i < n; ++i) {
        const int value = kLayout[static_cast<std::size_t>(i)] == 'D' ? text[i] - '0' : 0;
        ASSERT_EQ(d.value(i), value) << i;
        sum += value * kWeights[static_cast<std::size_t>(i)];
        // Pairs are checked only where two digits stand side by side; in the parted layout that
        // leaves out the pairs at places 5 and 6, which touch the hyphen.
        if (i + 1 < n && kLayout[static_cast<std::size_t>(i)] == 'D' &&
            kLayout[static_cast<std::size_t>(i + 1)] == 'D') {
          ASSERT_EQ(d.pair(i), 10 * value + text[i + 1] - '0') << i;
        }
      }
      ASSERT_EQ(weighted_sum_of<kWeights>(d), sum);
    }
  }
}

TEST(DigitWords, ReadEveryByteOfTheLayout) {
  // Nine digits go one past a word, 13 need a partial second word, and 16 fill two words exactly.
  expect_digit_words_read_the_layout<kAllDigits<9>>();
  expect_digit_words_read_the_layout<kAllDigits<13>>();
  expect_digit_words_read_the_layout<kAllDigits<16>>();
  expect_digit_words_read_the_layout<kPartedLayout>();
}

TEST(PrefixRanges, WidthAndMembership) {
  constexpr std::array<PrefixRange, 2> kGood = {{{100000, 100000}, {350000, 359999}}};
  static_assert(ranges_of_width(kGood, 6));
  // Each of these three breaks one rule: 99999 has only five digits, 350000 to 349999 runs
  // backwards, and 1000000 has seven digits.
  static_assert(!ranges_of_width(std::array<PrefixRange, 1>{{{99999, 100000}}}, 6));
  static_assert(!ranges_of_width(std::array<PrefixRange, 1>{{{350000, 349999}}}, 6));
  static_assert(!ranges_of_width(std::array<PrefixRange, 1>{{{999999, 1000000}}}, 6));
  // Both ends belong to a range, so 359999 is inside and 360000 is not; a range of a single number
  // holds only that number.
  EXPECT_TRUE(in_prefix_ranges(kGood, 100000));
  EXPECT_TRUE(in_prefix_ranges(kGood, 359999));
  EXPECT_FALSE(in_prefix_ranges(kGood, 100001));
  EXPECT_FALSE(in_prefix_ranges(kGood, 360000));
}

TEST(CollectPlacedChars, KeepsTheFirstMaxWithTheirPlacesAndCountsThemAll) {
  const auto text = reinterpret_cast<const unsigned char*>("12 3-45 6");
  unsigned char kept[4] = {};
  std::int32_t place[4] = {};
  // Six characters remain after skipping, though there is room for four. The full count tells the
  // caller that the text was too long, while the arrays are filled only up to their size.
  EXPECT_EQ(collect_placed_chars(text, 9, CharSet{" -"}, kept, place, 4), 6);
  EXPECT_EQ(std::string(kept, kept + 4), "1234");
  // Places refer to the original text, so they jump over the blank at 2 and the hyphen at 4.
  EXPECT_EQ((std::array{place[0], place[1], place[2], place[3]}), (std::array{0, 1, 3, 5}));
  EXPECT_EQ(collect_placed_chars(text, 0, CharSet{" -"}, kept, place, 4), 0);
}

TEST(DigitsOnlyVerdict, LengthFirstThenTheFirstNonDigit) {
  const auto text = reinterpret_cast<const unsigned char*>("1234a6x8");
  EXPECT_TRUE(digits_only_verdict(text, 4, 4, "4 digits").accepted());
  EXPECT_EQ(digits_only_verdict(text, 5, 4, "4 digits").fault, Fault::kLength);
  // A null text is reported as a length fault even when the length is right.
  EXPECT_EQ(digits_only_verdict(nullptr, 4, 4, "4 digits").fault, Fault::kLength);
  const Verdict v = digits_only_verdict(text, 8, 3, 8, "3 to 8 digits");
  EXPECT_EQ(v.fault, Fault::kFormat);
  // The text has strays at 4 and 6, and the first one is reported.
  EXPECT_EQ(v.position, 4);
  // For a length fault, count carries the length that was given.
  EXPECT_EQ(digits_only_verdict(text, 2, 3, 8, "3 to 8 digits").count, 2);
}

}  // namespace
}  // namespace dlpv
