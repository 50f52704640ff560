// Numbers known by their form alone that embed a date: the two multiple-of-11
// numbers (304, 307) and the four-letters-eight-digits code with an MMDD date
// (113).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "dlpvalidate.h"
#include "tests/support/cases.h"
#include "tests/support/variants.h"
#include "tests/support/verdict_cases.h"

namespace dlpv {
namespace {

using testing::answer;
using testing::expect_answers;
using testing::for_each_prefix;
using testing::for_each_substitution;
using testing::printable;
using namespace std::literals;

constexpr std::uint32_t kCodes[] = {113, 304, 307};

TEST(NumbersByFormWithDates, NullTextOrNegativeLengthRejects) {
  for (std::uint32_t code : kCodes) {
    for (std::int32_t len : {-2147483647 - 1, -1, 0, 10, 11, 12, 13, 15, 100})
      EXPECT_EQ(validate_external_entity_value_impl(code, nullptr, len), 0) << code << " " << len;
  }
  char code113[] = "ABCD85012312";
  EXPECT_EQ(validate_external_entity_value_impl(113, code113, -12), 0);
}

TEST(NumbersByFormWithDates, PrefixesAndOneByteChangesStayInsideTheCandidate) {
  const testing::Case valid[] = {
      {304, "850101/1233", 1},
      {307, "18501011232", 1},
      {113, "abcd-85-5123-12", 1},
  };
  for (const testing::Case& c : valid) {
    EXPECT_EQ(answer(c.code, c.candidate), 1) << c.code;
    for_each_prefix(c.candidate, [&](std::string_view v) { answer(c.code, v); });
    for_each_substitution(c.candidate, [&](std::string_view v) { answer(c.code, v); });
  }
}

TEST(Digits10DateMod11, OneNonDigitAnywhere) {
  expect_answers(304, {
                          {"850101/1233", 1},
                          {"8501011233/", 1},
                          {"/8501011233", 1},
                          {"85\xff"
                           "01011233",
                           1},
                          {"850101\x00"
                           "1233"sv,
                           1},
                          {"850101//233", 0},  // two
                          {"85010111233", 0},  // none
                          {"8501011233", 0},
                          {"850101/12333", 0},
                      });
}

TEST(Digits10DateMod11, RejectsMonthOffsetsAndRemainderTen) {
  expect_answers(304, {
                          {"850229/1237", 1},  // February 29 in every year
                          {"855101/1238", 0},  // month 51 has no offset here
                          {"851301/1233", 0},
                          {"850101/1234", 0},
                      });
  // 850101009 mod 11 = 10: no check digit matches.
  for (char last = '0'; last <= '9'; ++last)
    EXPECT_EQ(answer(304, "850101/009"s + last), 0) << last;
}

TEST(Digits11DateMod11, AcceptsLeadingDigitsOneToEight) {
  expect_answers(307, {
                          {"18501011232", 1},
                          {"88501011236", 1},  // beyond 32 bits
                          {"89912319992", 1},
                          {"18502291236", 1},
                          // Each with the check digit its number would give.
                          {"08501011233", 0},
                          {"98501011235", 0},
                          {"18513011231", 0},  // month 13
                          {"1850101123A", 0},
                          {"185010112 2", 0},
                          {"1850101123", 0},
                          {"185010112320", 0},
                      });
  // 1850101010 mod 11 = 10: no check digit matches.
  for (char last = '0'; last <= '9'; ++last)
    EXPECT_EQ(answer(307, "1850101010"s + last), 0) << last;
}

// Every digit place has a weight prime to 11 and the leading digit is bounded:
// any single change shows.
TEST(Digits11DateMod11, EveryOneByteChangeRejects) {
  for_each_substitution("18501011232",
                        [](std::string_view v) { EXPECT_EQ(answer(307, v), 0) << printable(v); });
}

TEST(Letters4Digits8Date, AcceptsSeparatorsAnywhereAndMonthOffsets) {
  expect_answers(113, {
                          {"ABCD85012312", 1},
                          {"abcd-85-5123-12", 1},  // month 51
                          {"ABCD 85 0229 12", 1},  // February 29 in every year
                          {"AB-CD85012312", 1},
                          {"\tABCD85012312\r\n", 1},
                          {"AbCd:85.1231.99", 1},
                          {"ABCD85522912", 1},
                          {"ABCD85623112", 1},
                      });
}

TEST(Letters4Digits8Date, RejectsLengthLayoutAndDate) {
  expect_answers(113, {
                          {"ABCD8501231", 0},       // 11
                          {"ABCD-85-0123-12-", 0},  // 16, though 12 would remain
                          {"ABCD85012312345", 0},   // 15, none removed
                          {"ABCD 85 0123 1", 0},    // 11 remain
                          {"ABCD/8501231", 0},      // '/' is kept
                          {"ABC185012312", 0},
                          {"ABCD8501231X", 0},
                          {"\xc1"
                           "BCD85012312",
                           0},
                          {"ABCD85133112", 0},
                          {"ABCD85000112", 0},
                          {"ABCD85500112", 0},  // month 50
                          {"ABCD85630112", 0},  // month 63
                          {"ABCD85513212", 0},
                          {"ABCD 85 0230 12", 0},
                      });
}

// The separators found a word at a time: one to three of them at every
// place, and a letter or a kept byte among them.
TEST(Letters4Digits8Date, SeparatorsAtEveryPlace) {
  const std::string kept = "AbCd85512312";
  for (std::size_t a = 0; a <= kept.size(); ++a) {
    std::string one = kept;
    one.insert(a, 1, '.');
    EXPECT_EQ(answer(113, one), 1) << one;
    for (std::size_t b = 0; b <= one.size(); ++b) {
      std::string two = one;
      two.insert(b, 1, ' ');
      EXPECT_EQ(answer(113, two), 1) << printable(two);
      std::string three = two;
      three.insert(b == 0 ? 0 : b - 1, 1, '\t');
      EXPECT_EQ(answer(113, three), 1) << printable(three);
      three[b] = '/';  // kept
      EXPECT_EQ(answer(113, three), 0) << printable(three);
    }
  }
  expect_answers(113, {
                          {"ABC-8D5012312", 0},  // a letter among the digits
                          {"ABCD-8501231-2X", 0},
                          {"ABCDE-85012312", 0},
                      });
}

TEST(Digits10DateMod11, TheOtherCharacterAtEveryPlace) {
  const std::string digits = "8501011233";
  for (std::size_t place = 0; place <= digits.size(); ++place) {
    std::string text = digits;
    text.insert(place, 1, '\x80');
    EXPECT_EQ(answer(304, text), 1) << printable(text);
    text[place == 0 ? 1 : 0] = '6';
    EXPECT_EQ(answer(304, text), 0) << printable(text);
  }
}

// The reasons the plain readings give: the kind of fault, the place of the
// character at fault and, for a check character, what the rule expected.
TEST(NumbersByFormWithDates, PlainReadingsSayWhy) {
  using enum Fault;
  testing::expect_verdicts({
      {304, "855101/1238", kDate, 0},
      {304, "850101/1234", kChecksum, 10, '3'},
      {304, "850101/009x", kLength},
      {304, "8501010091/", kChecksum, 9},
      {304, "85010112331", kLength},
      {307, "98501011232", kFormat, 0},
      {307, "18513011232", kDate, 1},
      {307, "18501011233", kChecksum, 10, '2'},
      {113, "ABCD85133112", kDate, 6},
      {113, "ABC185012312", kFormat, 3},
      {113, "ABCD85012312345", kLength},
  });
}

}  // namespace
}  // namespace dlpv
