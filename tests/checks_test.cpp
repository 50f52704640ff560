// The shared primitives against independent byte-at-a-time definitions, on
// every byte value where the input space allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "checks/ascii.h"
#include "checks/digits.h"
#include "checks/luhn.h"
#include "checks/mod97.h"
#include "checks/weighted.h"
#include "tests/support/guarded_buffer.h"

namespace dlpv {
namespace {

TEST(CharSet, HoldsExactlyItsMembers) {
  constexpr std::string_view kMembers = " \t-./\x80\xff";
  constexpr CharSet set{kMembers};
  for (int b = 0; b < 256; ++b) {
    const bool member = kMembers.find(static_cast<char>(b)) != std::string_view::npos;
    EXPECT_EQ(set.contains(static_cast<unsigned char>(b)), member) << b;
  }
  EXPECT_FALSE(CharSet{}.contains(0));
}

TEST(EightDigitValues, AnyNonDigitByteAnywhereFails) {
  for (int place = 0; place < 8; ++place) {
    for (int b = 0; b < 256; ++b) {
      unsigned char word[8] = {'1', '2', '3', '4', '5', '6', '7', '8'};
      word[place] = static_cast<unsigned char>(b);
      std::uint8_t values[8] = {};
      const bool digit = b >= '0' && b <= '9';
      ASSERT_EQ(eight_digit_values(word, values), digit) << "byte " << b << " at " << place;
      if (digit) {
        EXPECT_EQ(values[place], b - '0');
      }
    }
  }
}

TEST(EightDigitValues, GivesTheValuesInOrder) {
  const unsigned char word[8] = {'9', '0', '8', '1', '7', '2', '6', '3'};
  std::uint8_t values[8] = {};
  ASSERT_TRUE(eight_digit_values(word, values));
  const std::uint8_t expected[8] = {9, 0, 8, 1, 7, 2, 6, 3};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(values[i], expected[i]) << i;
}

TEST(DigitsNumber, EightAndFourDigitWords) {
  for (int place = 0; place < 8; ++place) {
    for (int b = 0; b < 256; ++b) {
      unsigned char word[8] = {'9', '8', '7', '6', '5', '4', '3', '2'};
      word[place] = static_cast<unsigned char>(b);
      const bool digit = b >= '0' && b <= '9';
      std::uint32_t value = 0;
      ASSERT_EQ(eight_digits_number(word, value), digit) << "byte " << b << " at " << place;
      if (digit) {
        const std::string text(reinterpret_cast<const char*>(word), 8);
        EXPECT_EQ(value, std::stoul(text)) << text;
      }
      if (place < 4) {
        ASSERT_EQ(four_digits_number(word, value), digit) << "byte " << b << " at " << place;
        if (digit) {
          EXPECT_EQ(value, std::stoul(std::string(reinterpret_cast<const char*>(word), 4)));
        }
      }
    }
  }
  std::uint32_t value = 1;
  const unsigned char zeros[8] = {'0', '0', '0', '0', '0', '0', '0', '0'};
  ASSERT_TRUE(eight_digits_number(zeros, value));
  EXPECT_EQ(value, 0u);
  const unsigned char nines[8] = {'9', '9', '9', '9', '9', '9', '9', '9'};
  ASSERT_TRUE(eight_digits_number(nines, value));
  EXPECT_EQ(value, 99999999u);
}

// A remainder built piece by piece, however the pieces are cut, is the
// remainder of the whole string.
TEST(Mod97Running, MatchesTheWholeNumber) {
  std::mt19937 random(97);
  constexpr std::string_view kAlnum = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcxyz";
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const int length = 1 + static_cast<int>(random() % kMod97AlnumMax);
    for (int i = 0; i < length; ++i) {
      // Runs of digits, so that eight- and four-digit pieces occur.
      text += random() % 3 == 0 ? kAlnum[random() % kAlnum.size()]
                                : static_cast<char>('0' + random() % 10);
    }
    const auto* chars = reinterpret_cast<const unsigned char*>(text.data());
    Mod97Running running;
    for (std::size_t i = 0; i < text.size();) {
      std::uint32_t piece = 0;
      if (text.size() - i >= 8 && eight_digits_number(chars + i, piece)) {
        running.append(piece, 100000000);
        i += 8;
      } else if (text.size() - i >= 4 && four_digits_number(chars + i, piece)) {
        running.append(piece, 10000);
        i += 4;
      } else {
        running.append_alnum(chars[i++]);
      }
    }
    ASSERT_EQ(running.remainder(), mod97_alnum(chars, length)) << text;
  }
}

// The collectors read a leading run of digits a word at a time; these texts
// put the word's edge, separators and the maximum everywhere around it.
enum class Reading { kStrict, kAnySeparator, kLeading, kFirst };

int reference_collect(std::string_view text, std::string_view skip, Reading reading,
                      std::string& out, int max) {
  out.clear();
  for (char c : text) {
    const bool full = static_cast<int>(out.size()) == max;
    if (c >= '0' && c <= '9') {
      if (full && reading == Reading::kFirst) break;
      if (full && reading == Reading::kLeading) continue;
      if (full) return -1;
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
    for (int max = 0; max <= 20; ++max) {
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
        const int want = reference_collect(text, " -", c.reading, expected, max);
        const int got = c.collect(bytes, buffer.size(), out, max);
        ASSERT_EQ(got, want) << "'" << text << "' max " << max << " reading "
                             << static_cast<int>(c.reading);
        if (got > 0) {
          EXPECT_EQ(std::string(out, out + got), expected) << text;
        }
      }
    }
  }
}

// The digit test of a word, against the byte test, for every byte at every
// place and for every pair of bytes at every two places: a byte that is no
// digit must be caught whatever stands above it.
TEST(DigitWordValues, MatchesTheByteTestForOneAndTwoStrayBytes) {
  const auto chars_of = [](const unsigned char* bytes) {
    std::uint64_t chars = 0;
    for (int i = 7; i >= 0; --i) chars = chars << 8 | bytes[i];
    return chars;
  };
  for (int low = 0; low < 8; ++low) {
    for (int high = low; high < 8; ++high) {
      for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
          if (low == high && a != b) continue;
          unsigned char bytes[8] = {'0', '9', '5', '3', '8', '1', '7', '4'};
          bytes[low] = static_cast<unsigned char>(a);
          bytes[high] = static_cast<unsigned char>(b);
          bool digits = true;
          for (unsigned char c : bytes) digits = digits && is_digit(c);
          std::uint64_t values = 0;
          ASSERT_EQ(digit_word_values(chars_of(bytes), values), digits)
              << a << " at " << low << ", " << b << " at " << high;
          if (digits) {
            for (int i = 0; i < 8; ++i) ASSERT_EQ(byte_at(values, i), bytes[i] - '0');
          }
        }
      }
    }
  }
}

// The word steps on digit values against their byte-at-a-time definitions,
// on random words and on the largest values and weights they are made for.
TEST(DigitWordSteps, MatchTheByteDefinitions) {
  std::mt19937_64 random(2024);
  for (int round = 0; round < 20000; ++round) {
    std::uint8_t digits[8];
    for (std::uint8_t& d : digits)
      d = static_cast<std::uint8_t>(round < 2 ? 9 * (1 - round) : random() % 10);
    std::array<int, 8> weights{};
    for (int& w : weights) w = round == 0 ? 255 : static_cast<int>(random() % 256);
    const std::uint64_t values = digit_word(digits, 8);
    std::uint8_t stored[8] = {};
    store_digit_word(values, stored);
    int weighted = 0;
    int doubled_sum = 0;
    for (int i = 0; i < 8; ++i) {
      ASSERT_EQ(stored[i], digits[i]);
      ASSERT_EQ(byte_at(values, i), digits[i]);
      weighted += digits[i] * weights[static_cast<std::size_t>(i)];
      ASSERT_EQ(byte_at(luhn_doubled_bytes(values), i), kLuhnDouble[digits[i]]);
      doubled_sum += kLuhnDouble[digits[i]];
      if (i < 7) {
        ASSERT_EQ(byte_at(digit_pairs(values), i), digits[i] * 10 + digits[i + 1]);
      }
    }
    ASSERT_EQ(lane_weighted_sum(values, lane_weights(weights)), weighted);
    const std::uint64_t reversed = byte_reversed(values);
    std::array<int, 8> reversed_weights = weights;
    std::reverse(reversed_weights.begin(), reversed_weights.end());
    ASSERT_EQ(lane_weighted_sum(values, reversed,
                                {lane_weights(weights), lane_weights(reversed_weights)}),
              2 * weighted);
    ASSERT_EQ(byte_sum(luhn_doubled_bytes(values)), doubled_sum);
    ASSERT_EQ(digit_word(digits, 5), values & 0xffffffffffULL);
  }
}

}  // namespace
}  // namespace dlpv
