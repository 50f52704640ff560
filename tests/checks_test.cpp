// The shared primitives against independent byte-at-a-time definitions, on
// every byte value where the input space allows.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "checks/ascii.h"
#include "checks/digits.h"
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

}  // namespace
}  // namespace dlpv
