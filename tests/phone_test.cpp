// Telephone numbers: the 25 area-code plans and their matcher, compared with a
// literal reading of the rules; German numbers; the digit-count and separator
// checks.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "phone/area_code_phone.h"
#include "phone/digit_words.h"
#include "phone/phone_plans.h"
#include "tests/support/cases.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/literal_area_code_phone.h"
#include "tests/support/verdicts.h"

namespace dlpv {
namespace {

using testing::answer;
using testing::expect_answers;
using testing::literal_area_code_phone;
using testing::printable;
using namespace std::literals;

// These type codes tie each by-country test to its row in MatchTheNumberingTable, which pins
// number, country name and prefixes together. If a number moved here alone, the tests would go on
// running, but against another country's plan.
constexpr std::uint32_t kAustria = 343, kBelgium = 344, kDenmark = 349, kEstonia = 350,
                        kIreland = 354, kLatvia = 356, kMalta = 359, kNetherlands = 360,
                        kSpain = 366, kSweden = 367;

// Expands the plan's ranges into single codes, both ends included, so a range whose first equals
// its last gives one code. Overlapping ranges would give a code twice; callers that count
// therefore fold the result into a set, while the generator draws from the list as it is.
std::vector<std::int32_t> codes_of(const phone_plan& plan) {
  std::vector<std::int32_t> codes;
  for (const AreaCodeRange& range : plan.area_codes)
    for (std::int32_t code = range.first; code <= range.last; ++code) codes.push_back(code);
  return codes;
}

// ---------------------------------------------------------------------------
// The plans

TEST(PhonePlans, MatchTheNumberingTable) {
  // One expected plan. distinct_codes counts codes after ranges are expanded and duplicates
  // folded, not ranges. The two following counts bound the digits that may run on directly from
  // the area code: 0 and 0 mean none at all, 5 and 7 in the Latvian row mean five to seven. An
  // empty national prefix means that a national number begins with the area code itself.
  struct Row {
    std::uint32_t type;
    std::string_view country, international, national;
    int distinct_codes, min_following, max_following;
  };
  const Row table[] = {
      {343, "Austria", "+43", "0", 94, 0, 0},    {344, "Belgium", "+32", "0", 47, 0, 0},
      {345, "Bulgaria", "+359", "0", 140, 0, 0}, {346, "Croatia", "+385", "0", 28, 0, 0},
      {347, "Cyprus", "+357", "0", 19, 0, 0},    {348, "Czech Republic", "+420", "0", 30, 0, 0},
      {349, "Denmark", "+45", "", 69, 0, 0},     {350, "Estonia", "+372", "", 1932, 0, 0},
      {351, "Finland", "+358", "0", 13, 0, 0},   {352, "Greece", "+30", "", 62, 0, 0},
      {353, "Hungary", "+36", "0", 42, 0, 0},    {354, "Ireland", "+353", "0", 47, 7, 7},
      {355, "Italy", "+39", "0", 236, 6, 6},     {356, "Latvia", "+371", "", 99, 5, 7},
      {357, "Lithuania", "+370", "0", 68, 7, 7}, {358, "Luxembourg", "+352", "0", 17, 6, 6},
      {359, "Malta", "+356", "", 28, 2, 2},      {360, "Netherlands", "+31", "0", 141, 7, 7},
      {361, "Poland", "+48", "", 49, 0, 0},      {362, "Portugal", "+351", "", 51, 0, 0},
      {363, "Romania", "+40", "0", 90, 0, 0},    {364, "Slovakia", "+421", "0", 25, 7, 7},
      {365, "Slovenia", "+386", "0", 17, 7, 7},  {366, "Spain", "+34", "", 108, 0, 0},
      {367, "Sweden", "+46", "0", 290, 0, 0},
  };
  // The loop below only proves that each row has a plan. The equal sizes are what reveal a plan
  // that was added without a row.
  ASSERT_EQ(std::size(table), kPhonePlans.size());
  for (const Row& row : table) {
    const phone_plan* plan = phone_plan_of(row.type);
    // Must be an assertion that ends the test, because the lines below dereference the plan.
    ASSERT_NE(plan, nullptr) << row.type;
    EXPECT_EQ(plan->country, row.country) << row.type;
    EXPECT_EQ(plan->international_prefix, row.international) << row.country;
    EXPECT_EQ(plan->national_prefix, row.national) << row.country;
    EXPECT_EQ(plan->min_following_digits, row.min_following) << row.country;
    EXPECT_EQ(plan->max_following_digits, row.max_following) << row.country;
    // Counted through a set, so that a code covered by two ranges counts once and a plan may be
    // written with overlapping ranges without changing the expected number.
    const std::vector<std::int32_t> codes = codes_of(*plan);
    EXPECT_EQ(std::set<std::int32_t>(codes.begin(), codes.end()).size(),
              static_cast<std::size_t>(row.distinct_codes))
        << row.country;
  }
  // One below and one above the table's types, to catch a lookup that is off by one at either end.
  EXPECT_EQ(phone_plan_of(342), nullptr);
  EXPECT_EQ(phone_plan_of(368), nullptr);
}

// The lookup set holds exactly the listed codes, every value of 0 to 9999
// tried.
TEST(PhonePlans, LookupSetHoldsExactlyTheListedCodes) {
  for (const phone_plan& plan : kPhonePlans) {
    const std::vector<std::int32_t> codes = codes_of(plan);
    const std::set<std::int32_t> listed(codes.begin(), codes.end());
    // size() must count distinct codes, so it is compared with the folded set and not with the
    // length of the expanded list.
    EXPECT_EQ(plan.area_code_set.size(), static_cast<int>(listed.size())) << plan.country;
    // kAreaCodeLimit is exclusive. The check asserts, so a badly built set stops at its first
    // wrong value and does not print thousands of failures.
    for (std::int32_t value = 0; value < kAreaCodeLimit; ++value)
      ASSERT_EQ(plan.area_code_set.contains(value), listed.count(value) == 1)
          << plan.country << " " << value;
  }
}

// ---------------------------------------------------------------------------
// The matcher against the literal rules

// Candidates built to land on the cases that the rules tell apart: either
// prefix or a near miss, zero to two characters before the code, codes of the
// plan and near misses, repeated digits, and following runs of digits around
// the plan's bounds, with and without separators.
class CandidateGenerator {
 public:
  // Keeps a reference to the plan, which must outlive the generator, and its own expanded copy of
  // the codes. A seed repeats its candidates with the same compiler and library; the standard
  // fixes the numbers of mt19937 but not how a distribution maps them, so another library may give
  // other texts.
  CandidateGenerator(const phone_plan& plan, std::uint32_t seed)
      : plan_(plan), codes_(codes_of(plan)), rng_(seed) {}

  // One candidate in eight is unstructured text of 0 to 13 characters. The others are put together
  // from three parts drawn independently, so a good prefix can meet a bad code or tail. No part
  // reports whether it is valid: the literal rules decide that afterwards.
  std::string next() {
    if (pick(8) == 0) return random_text(pick(14), "0123456789 -+/(");
    return prefix() + area_code() + tail();
  }

 private:
  // Gives 0 to n - 1, each equally likely. The distribution includes both of its bounds, hence n -
  // 1, and n must be at least 1.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  char digit() { return static_cast<char>('0' + pick(10)); }
  // A length of 0 gives an empty string, which callers use to leave a part out. The alphabet is a
  // string_view so that it can hold a NUL byte; it must not be empty when n is above 0.
  std::string random_text(int n, std::string_view alphabet) {
    std::string s;
    for (int i = 0; i < n; ++i) s += alphabet[static_cast<std::size_t>(pick(int(alphabet.size())))];
    return s;
  }
  // Written without leading zeros. A trunk 0 in front of the code therefore comes from prefix()
  // and not from here.
  std::string code_text() {
    return std::to_string(codes_[static_cast<std::size_t>(pick(int(codes_.size())))]);
  }

  // Of ten draws, three give the national prefix, which is empty for some plans, and two the bare
  // international one. The other five put characters between prefix and code, cut the prefix short
  // or replace it with noise.
  std::string prefix() {
    const std::string international(plan_.international_prefix);
    switch (pick(10)) {
      case 0:
      case 1:
      case 2:
        return std::string(plan_.national_prefix);
      case 3:
      case 4:
        return international;
      case 5:
      case 6:
        // One character between prefix and code is still allowed. A digit is among the choices
        // because it can equal the code's first digit and so move the code's first occurrence
        // forward.
        return international + random_text(1, "0123456789 -/(x");
      case 7:
        // Two characters are one too many for the code to be found behind them, unless the second
        // happens to belong to a code.
        return international + random_text(2, "0123456789 -/");
      case 8:
        // Drops the last digit, so "+43" becomes "+4", and then may add one character. For a
        // prefix that ends in 0, such as "+40", the added 0 can restore it; that does no harm,
        // since no answer is assumed here.
        return international.substr(0, international.size() - 1) + random_text(pick(2), "0+");
      default:
        return random_text(pick(3), "0+123");
    }
  }

  // Six draws in ten give a listed code; the rest are near misses, any number, or one digit
  // repeated. A near miss may be a listed code too, which is why the expected answer is worked out
  // from the finished text.
  std::string area_code() {
    switch (pick(10)) {
      case 6:
        // The neighbours of a code probe the edges of its range: 316 gives 317 or 315, and the
        // code 1 can give 0.
        return std::to_string(std::stoi(code_text()) + (pick(2) == 0 ? 1 : -1));
      case 7:
        return std::to_string(1 + pick(kAreaCodeLimit - 1));
      case 8: {
        std::string code = code_text();
        // Either loses its last digit or gains one, so 316 becomes 31 or a number from 3160 to
        // 3169. A code of one digit is always lengthened, because cutting it would leave no code
        // at all.
        return code.size() > 1 && pick(2) == 0 ? code.substr(0, code.size() - 1) : code + digit();
      }
      case 9:
        // One digit drawn once and repeated one to four times, as in "11". Such texts hold a short
        // code more than once, which tells a search for the first occurrence from one that tries
        // later ones.
        return std::string(static_cast<std::size_t>(1 + pick(4)), digit());
      default:
        return code_text();
    }
  }

  std::string tail() {
    switch (pick(8)) {
      case 0:
        return "";
      case 1:
      case 2:
      case 3: {
        // Half the time within the plan's bounds, else one short or one over.
        const int low = plan_.min_following_digits, high = plan_.max_following_digits;
        // For Latvia's 5 to 7, half the draws give 5, 6 or 7 and the others 4 or 8. For a plan
        // with bounds 0 and 0 the lower miss would be -1, so max() lifts it to 0 and the only real
        // miss is one digit.
        const int n = pick(2) == 0 ? low + pick(high - low + 1)
                                   : std::max(0, pick(2) == 0 ? low - 1 : high + 1);
        // The middle part may be empty, and then the last digits join the first run. A run of 7
        // can so grow to as many as 10, past the bounds chosen above.
        return random_text(n, "0123456789") + random_text(pick(3), " -/)x") +
               random_text(pick(4), "0123456789");
      }
      case 4:
      case 5:
        // The sv suffix keeps the NUL in the alphabet as a sixth character. A plain literal would
        // be measured up to its first NUL and that byte would not be drawn.
        return random_text(1, " -/).\0"sv) + random_text(pick(9), "0123456789 ");
      default:
        return random_text(pick(11), "0123456789 -/+");
    }
  }

  // Refers to an element of kPhonePlans in the test below, where the generator lives for one turn
  // of the loop over the plans.
  const phone_plan& plan_;
  std::vector<std::int32_t> codes_;
  std::mt19937 rng_;
};

TEST(AreaCodePhone, AgreesWithTheLiteralRulesOnGeneratedCandidates) {
  for (const phone_plan& plan : kPhonePlans) {
    // Seeding with the type gives each plan its own stream of candidates, and the same one again
    // on the next run, so a failure can be repeated.
    CandidateGenerator generator(plan, plan.type);
    int accepted = 0;
    int rejected = 0;
    int differences = 0;
    for (int i = 0; i < 6000; ++i) {
      const std::string candidate = generator.next();
      // The yardstick for both readings below. It is applied to the finished text, so it makes no
      // difference how the generator built it.
      const int expected = literal_area_code_phone(candidate, plan);
      const int got = answer(plan.type, candidate);
      // The plain reading, which the entry's fast path stands beside.
      std::string copy = candidate;
      // This call takes a pointer to non-const bytes, which the const candidate cannot supply,
      // hence the copy. It also leaves the candidate untouched for the failure message. accepted()
      // is stored as 0 or 1 so that it compares with the other two answers.
      const int plain = explain(plan.type, reinterpret_cast<unsigned char*>(copy.data()),
                                static_cast<std::int32_t>(copy.size()))
                            .accepted();
      (expected == 1 ? accepted : rejected) += 1;
      // The increment runs only after a mismatch, so differences counts all of them while just the
      // first five are printed. Either reading can cause one, and a candidate on which both are
      // wrong counts once.
      if ((got != expected || plain != expected) && ++differences <= 5)
        ADD_FAILURE() << plan.country << ": \"" << printable(candidate) << "\" gave " << got
                      << " (plain reading " << plain << "), the rules give " << expected;
    }
    // Gives the full number of mismatches, which the five printed messages do not show.
    EXPECT_EQ(differences, 0) << plan.country;
    // Both answers must be common, or the comparison would prove little.
    EXPECT_GT(accepted, 600) << plan.country;
    // 600 is a tenth of the candidates. A change to the generator's weights that makes nearly all
    // texts good or bad for one plan fails here, although no answer was wrong.
    EXPECT_GT(rejected, 600) << plan.country;
  }
}

// ---------------------------------------------------------------------------
// The matcher by country

TEST(AreaCodePhone, AustriaNationalForm) {
  // Each entry is a text and its expected answer. The plan allows no digit directly after the area
  // code: in "01 2345678" the blank ends the code 1, and in "01" the text does, while in
  // "012345678" the 2 runs on and rejects. In "00316 123" the second 0 stands where the code must
  // begin.
  expect_answers(kAustria, {
                               {"01 2345678", 1},
                               {"01-2345678", 1},
                               {"01/2345678", 1},  // any non-digit ends a code of 0-0 digits
                               {"0316 123456", 1},
                               {"01", 1},
                               {"07752", 1},
                               // digits run on from the area code
                               {"012345678", 0},
                               {"0316123456", 0},
                               // no prefix, or the prefix twice
                               {"316 123456", 0},
                               {"00316 123", 0},
                               {"0", 0},
                               {"0317 123", 0},  // 317 is no Austrian code; 3 is none either
                           });
}

TEST(AreaCodePhone, AustriaInternationalForm) {
  // The code may stand right after "+43" or one character later, whatever that character is. Both
  // places keep the rule that no digit follows the code, so "+43316" passes and "+43316123456"
  // does not.
  expect_answers(kAustria, {
                               {"+43 316 123456", 1},
                               {"+43-316-123456", 1},
                               {"+43/316 123456", 1},
                               {"+43316 123456", 1},
                               {"+43316", 1},
                               // directly after the prefix only the following digits count
                               {"+43316123456", 0},
                               // one character between: the run of digits still rejects
                               {"+43 316123456", 0},
                               // two characters between prefix and code
                               {"+43  316 123456", 0},
                               {"+4 316 123456", 0},
                               {"+43", 0},
                           });
}

// The blank-or-hyphen test belongs to the first occurrence of the code: a
// code that already stands right after the prefix is judged there.
TEST(AreaCodePhone, OneCharacterBeforeTheCodeMeansItsFirstOccurrence) {
  expect_answers(kAustria, {
                               {"+4301 234", 1},  // '0' stands between, "1" first occurs after it
                               {"+4311 234", 0},  // "1" first occurs right after the prefix
                               {"+43x1 234", 1},
                           });
  // A NUL byte is a character like any other, and the text goes on after it.
  EXPECT_EQ(answer(kAustria, "+43"s + '\0' + "1 234"), 1);
  // The NUL is added as a single character because "\0234" inside one literal would be read as the
  // octal escape \023 followed by 4. Here the NUL ends the code 1, just as a blank would.
  EXPECT_EQ(answer(kAustria, "01"s + '\0' + "234"), 1);
  // With a character before the code, a blank after it is enough: in "+35301 1234567" the 1 is
  // found one place on and a blank follows. In "+35311 1234567" the first 1 is at once after the
  // prefix, where seven digits are needed, and one digit follows before the blank.
  expect_answers(kIreland, {
                               {"+35301 1234567", 1},
                               {"+35311 1234567", 0},
                               // "1" first occurs right after the prefix, with eight digits after
                               // it; the seven after its second occurrence do not count
                               {"+353111234567", 0},
                           });
}

TEST(AreaCodePhone, EmptyNationalPrefix) {
  // With no national prefix the code must be the very start of the text, so the 0 in "020 12 34
  // 56" is not skipped as a trunk digit but spoils the code.
  expect_answers(kDenmark, {
                               {"20 12 34 56", 1},
                               {"+45 20 12 34 56", 1},
                               {"+4520 12 34 56", 1},
                               {"20123456", 0},
                               {"020 12 34 56", 0},
                               {"37 12 34 56", 0},  // 37 is no Danish code
                           });
  // 319 and 8500 are one step outside the accepted 320 and 8499, so these rows hold the edges of
  // the ranges. The codes differ in length, three digits or four, and the matcher has to cope with
  // both.
  expect_answers(kEstonia, {
                               {"5123 4567", 1},
                               {"+372 5123 4567", 1},
                               {"320 1234", 1},
                               {"8499 1234", 1},
                               {"51234567", 0},
                               {"319 1234", 0},
                               {"8500 1234", 0},
                           });
  // 91 is rejected although 911 is listed: the beginning of a longer code is not a code. 71 is
  // listed in its own right and passes with two digits.
  expect_answers(kSpain, {
                             {"911 23 45 67", 1},
                             {"+34 911 23 45 67", 1},
                             {"71 123 45 67", 1},
                             {"91 123 45 67", 0},  // 91 is no code of the plan
                             {"0911 23 45 67", 0},
                         });
}

TEST(AreaCodePhone, FixedCountOfFollowingDigits) {
  // The plan wants exactly seven digits after the code, or a blank right after it where that is
  // allowed. "011234567" is trunk 0, code 1 and seven digits; "0112345678" has eight and
  // "01123456" six. A slash or a parenthesis after the code does not stand in for the blank, so
  // "01/1234567" has no following digits and fails.
  expect_answers(kIreland, {
                               {"01 1234567", 1},
                               {"011234567", 1},
                               {"+353 1 1234567", 1},
                               {"+353 11234567", 1},
                               {"+35311234567", 1},
                               {"01 x", 1},  // after a blank nothing is examined
                               {"0112345678", 0},
                               {"011234567 8", 1},  // seven digits, then anything
                               {"01123456", 0},
                               {"01/1234567", 0},
                               {"01)1234567", 0},
                               {"+3531 1234567", 0},  // the blank counts only one character on
                               {"01", 0},
                           });
  // A plan with an empty national prefix and a fixed count. "22123456" is code 2212 with four
  // digits directly after it, where the plan allows two; the blank in "2212 3456" makes that count
  // irrelevant.
  expect_answers(kMalta, {
                             {"2212 3456", 1},
                             {"+356 2212 3456", 1},
                             {"22123456", 0},
                             {"2123 4567", 0},
                         });
  // "+31 20 123456" and "+3120 123456" differ in one blank. The first has a character before the
  // code, so the blank after 20 is enough; in the second the code touches the prefix, where seven
  // digits must follow directly and none do.
  expect_answers(kNetherlands, {
                                   {"020 1234567", 1},
                                   {"0201234567", 1},
                                   {"+31 20 1234567", 1},
                                   {"+31201234567", 1},
                                   {"+31 20 123456", 1},  // blank after the area code
                                   {"+3120 123456", 0},
                                   {"020123456", 0},
                               });
}

TEST(AreaCodePhone, RangeOfFollowingDigits) {
  // Five to seven digits may follow. After 67, "6712345" has five and "671234567" seven, the two
  // accepted ends; "671234" has four and "67123456789" nine.
  expect_answers(kLatvia, {
                              {"67 123 456", 1},
                              {"6712345", 1},
                              {"671234567", 1},
                              {"67123456789", 0},
                              {"671234", 0},
                              {"7 1234567", 1},
                          });
}

TEST(AreaCodePhone, SwedenAndTheCodeSelectsTheCountry) {
  // A second plan with the trunk 0 and no following digits, here with a code of one digit: in
  // "08123456" the 1 runs on from the 8 and rejects.
  expect_answers(kSweden, {
                              {"08 123 456", 1},
                              {"08-123456", 1},
                              {"+46 8 123456", 1},
                              {"08123456", 0},
                          });
  // The text is the same in all three calls, so the type alone changes the answer. A matcher that
  // used the wrong plan or merged the code sets would accept all three.
  EXPECT_EQ(answer(kAustria, "0316 123456"), 1);
  EXPECT_EQ(answer(kBelgium, "0316 123456"), 0);
  EXPECT_EQ(answer(kSweden, "0316 123456"), 0);
}

// ---------------------------------------------------------------------------
// Bad input, every telephone code

std::vector<std::uint32_t> phone_codes() {
  std::vector<std::uint32_t> codes = {306, 322, 324};
  for (std::uint32_t code = 343; code <= 367; ++code) codes.push_back(code);
  return codes;
}

TEST(PhoneBadInput, NullTextAndNonPositiveLengthsReject) {
  // Fourteen characters, and a number that the Austrian plan accepts at that length. For that type
  // the rejections below can only come from the length passed in.
  char text[] = "+43 316 123456";
  for (std::uint32_t code : phone_codes()) {
    // Null must be turned down for plausible lengths too, up to the largest 32-bit value, so the
    // pointer has to be tested before anything is read.
    for (std::int32_t len : {0, 1, 14, 2147483647})
      EXPECT_EQ(validate_external_entity_value_impl(code, nullptr, len), 0) << code << " " << len;
    // The smallest 32-bit value is written as a subtraction because 2147483648 does not fit an
    // int, and the list needs elements of one type. It is also the value whose negation overflows.
    for (std::int32_t len : {0, -1, -14, -2147483647 - 1})
      EXPECT_EQ(validate_external_entity_value_impl(code, text, len), 0) << code << " " << len;
  }
}

TEST(PhoneBadInput, EverySingleByteRejects) {
  // Built with an explicit length of 1, so the NUL byte is tested as a real character and not as
  // an empty text. A digit can be a complete code, as 7 is for Latvia, and still fails for want of
  // a blank or enough digits after it.
  for (std::uint32_t code : phone_codes())
    for (int b = 0; b < 256; ++b)
      EXPECT_EQ(answer(code, std::string(1, static_cast<char>(b))), 0) << code << " byte " << b;
}

TEST(PhoneBadInput, LongCandidatesAreReadSafely) {
  // Digits and bytes outside ASCII take different paths: the first make a digit run far over any
  // limit, the second hold no digit at all. The prefixes added below lead the long run into each
  // form that a first character can select.
  const std::string digits(10000, '3');
  const std::string junk(10000, '\xff');
  for (std::uint32_t code : phone_codes()) {
    for (const std::string& candidate :
         {"0" + digits, "+" + digits, "(" + digits, "1" + digits, "+43 " + digits, junk})
      EXPECT_EQ(answer(code, candidate), 0) << code << " \"" << candidate.substr(0, 8) << "...\"";
  }
  // Only the beginning is examined.
  EXPECT_EQ(answer(kAustria, "01 " + junk), 1);
  // The code 1 has its seven digits before the junk begins, so the answer is settled by then and
  // the 10000 bytes after it change nothing.
  EXPECT_EQ(answer(kIreland, "+353 1 1234567" + junk), 1);
  // This type counts digits across the text. The ten in front are within its limit and the junk
  // adds none, so the number stays acceptable however long the text is.
  EXPECT_EQ(answer(322, "0123456789" + junk), 1);
}

// ---------------------------------------------------------------------------
// The telephone checks read their candidates eight bytes at a time

// Every byte value at every place of texts of 1 to 20 bytes (a word and a
// half past two words), the rest digits, each text ending at a guard page so
// that a load past its end faults: each step agrees with a byte-by-byte
// reading. Bytes 0x3a to 0x3f and 0xb0 to 0xb9 lie next to the digits or
// differ from them in the high bit only.
TEST(PhoneWords, EveryByteAtEveryPlaceAgreesWithTheBytes) {
  // One page serves all texts, about 54000 of them: 210 pairs of length and place, each with 256
  // byte values.
  testing::GuardedPage page;
  // Twenty digits make two full words and half of a third. They are mixed, so digits kept in the
  // wrong order give a wrong value, which a text of equal digits would hide.
  constexpr std::string_view kDigits = "31415926535897932384";
  // Takes an unsigned char so that bytes from 0x80 up compare as large values and not as negative
  // ones.
  const auto is_digit_byte = [](unsigned char c) { return c >= '0' && c <= '9'; };
  for (std::size_t len = 1; len <= kDigits.size(); ++len) {
    for (std::size_t place = 0; place < len; ++place) {
      for (int b = 0; b < 256; ++b) {
        std::string bytes(kDigits.substr(0, len));
        bytes[place] = static_cast<char>(b);
        const auto* text = reinterpret_cast<const unsigned char*>(page.place(bytes));
        const auto n = static_cast<std::int32_t>(len);
        const std::string where = printable(bytes);

        std::int32_t digits = 0;
        // Starts with all bits set because a slot that gets no digit must stay 0xff, a value no
        // digit has. Six digits are kept, so the two highest bytes remain 0xff even in long texts.
        std::uint64_t first = ~std::uint64_t{0};
        std::vector<std::int32_t> non_digits;
        for (std::size_t i = 0; i < len; ++i) {
          if (!is_digit_byte(text[i])) {
            non_digits.push_back(static_cast<std::int32_t>(i));
          } else if (digits++ < 6) {
            // digits has already been raised, so the first digit gets shift 0 and lands in the
            // lowest byte. The text "314" gives 0xffffffffff040103.
            const int shift = 8 * (digits - 1);
            // The slot still holds 0xff and has to be cleared first; merging the digit into it
            // with a bare OR would leave 0xff.
            first = (first & ~(std::uint64_t{0xff} << shift)) | std::uint64_t(text[i] - '0')
                                                                    << shift;
          }
        }
        ASSERT_EQ(phone_words::count_digits_by_words(text, n), digits) << where;
        // The total must count all digits, not stop at the six that are kept.
        const phone_words::DigitCount counted = phone_words::count_digits_keeping_first(text, n, 6);
        ASSERT_EQ(counted.count, digits) << where;
        ASSERT_EQ(counted.first_values, first) << where;

        std::vector<std::int32_t> visited;
        // Returning false asks for the next non-digit, which the comparison below relies on to see
        // them all. The check inside is an EXPECT because ASSERT needs a function that returns
        // void, and this one returns bool.
        phone_words::for_each_non_digit(text, n, 0, [&](std::int32_t i, unsigned char c) {
          EXPECT_EQ(c, text[i]);
          visited.push_back(i);
          return false;
        });
        // Comparing the lists also checks the order: positions must come in ascending order,
        // without repeats.
        ASSERT_EQ(visited, non_digits) << where;

        // Starts at every offset, so the eight bytes often reach past the end of the text. With 20
        // digits and a start at 17 the answer must be 3: the places past the end may neither be
        // read nor count as digits.
        for (std::int32_t at = 0; at < n; ++at) {
          int run = 0;
          while (run < 8 && at + run < n && is_digit_byte(text[at + run])) ++run;
          ASSERT_EQ(leading_digit_count(phone_words::eight_bytes_at(text, n, at)), run)
              << where << " from " << at;
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Type 306, German numbers

TEST(GermanyPhone, NationalFormByCountAndPrefix) {
  // The digits after the trunk 0 are counted first, and the count decides which prefixes are good.
  // "030 12345678" has 10 and passes; "030 1234567" has 9 and fails. The same start can pass at
  // one count and fail at another: 0800 with seven more digits makes 10 and passes, with eight it
  // makes 11 and fails.
  expect_answers(306, {
                          // geographic numbers: 10 or 11 digits after the trunk 0
                          {"030 12345678", 1},
                          {"089 123456789", 1},
                          {"030-1234-5678", 1},
                          {"030\xff"
                           "12345678",
                           1},  // every non-digit is skipped
                          {"0803 1234567", 1},
                          {"030 1234567", 0},
                          {"030 123456789012", 0},
                          // service ranges that the geographic rule leaves out
                          {"0800 1234567", 1},
                          {"0800 12345678", 0},
                          {"0801 1234567", 0},
                          {"0901 1234567", 0},
                          {"0902 1234567", 0},
                          {"0900 1234567", 1},
                          {"0900 3123456", 1},
                          {"0900 2151234", 1},
                          {"0900 5123456", 0},
                          {"0900 2141234", 0},
                          {"09009 1234567", 1},
                          {"09009 123456", 0},
                          {"0180 7123456", 1},
                          {"0180 1123456", 1},
                          {"0180 8123456", 0},
                          {"0180 0123456", 0},
                          // mobile and other non-geographic numbers
                          {"0170 1234567", 1},
                          {"0151 12345678", 1},
                          {"0176 12345678", 1},
                          {"01609 123456", 1},
                          {"01609 1234567", 1},
                          {"01608 1234567", 0},
                          {"0171 12345678", 0},
                          {"018 123456789", 1},
                          {"0137 123456789", 0},
                          {"0138 1234567890", 1},
                          {"01381234567890", 1},
                          {"01234567890123", 0},
                          {"0181 1234", 1},
                          {"0181 123456", 1},
                          {"0181 1234567890", 1},
                          {"0181 123", 0},
                          // short counts
                          {"0310", 1},
                          {"0311", 1},
                          {"0312", 0},
                          {"01012", 1},
                          {"01112", 0},  // "11" serves only the other counts
                          {"010012", 1},
                          {"019123", 1},
                          {"010112", 0},
                          {"011", 1},
                          {"012", 1},
                          {"012 3456", 1},
                          {"0198 123", 1},
                          {"0198", 0},  // three digits: only 310 and 311
                          {"01", 0},
                          {"0", 0},
                      });
}

TEST(GermanyPhone, FourteenthDigitRejects) {
  // The rejected texts are the accepted ones with one digit more. A count that stopped at 13 would
  // take them for good numbers, so the reading has to notice that another digit follows.
  expect_answers(306, {
                          {"0 1381 2345 6789 0", 1},  // 13 digits after the trunk 0...
                          {"+49 1811 2345 6789 0", 1},
                          {"0 1381 2345 6789 01", 0},  // ...but not 14
                          {"0 1811 2345 6789 01", 0},
                          {"+49 1811 2345 6789 01", 0},
                      });
}

TEST(GermanyPhone, InternationalFormSkipsTheFourthCharacter) {
  // Four characters are passed over unseen and the digits after them are counted, with no trunk 0
  // expected. "+4930 12345678" loses its 3 that way and keeps nine digits, too few. In "+49
  // 0301234567" the 0 is kept and counted, so the number begins with a prefix that is not
  // accepted.
  expect_answers(306, {
                          {"+49 30 12345678", 1},
                          {"+49/30/12345678", 1},
                          {"+33 30 12345678", 1},  // the country code is not examined
                          {"+4930 12345678", 0},   // the 3 is taken for the separator
                          {"+1 30 12345678", 0},
                          {"+49 0301234567", 0},
                          {"+49 310", 1},
                          {"+49 ", 0},
                          {"+49", 0},
                          {"+4", 0},
                          {"+", 0},
                      });
}

TEST(GermanyPhone, ParenthesisedForm) {
  // Here the total of digits decides, the 0 or the 49 in the parentheses included. "(030)
  // 12345678" has 11 and "(+49)30-12345678" has 12, both accepted; "(030) 1234567" has 10 and
  // "(030) 1234567890" has 13. The cut-off texts at the end stop inside the opening and must not
  // be read further.
  expect_answers(306, {
                          {"(030) 12345678", 1},
                          {"(+49) 30 1234567", 1},
                          {"(+49)30-12345678", 1},
                          {"(030) 1234567", 0},
                          {"(030) 1234567890", 0},
                          {"(0", 0},
                          {"(+4", 0},
                          {"(+", 0},
                          {"(", 0},
                      });
}

TEST(GermanyPhone, ShortNumbers) {
  // A first 1 selects a fixed set of short numbers, and the length is part of the match: "1100"
  // and "192220" fail although they begin with accepted ones. A start of 116 needs exactly six
  // characters, so "116" and "1161170" fail.
  expect_answers(306, {
                          {"110", 1},
                          {"112", 1},
                          {"115", 1},
                          {"116117", 1},
                          {"116000", 1},
                          {"116abc", 1},  // the characters after 116 are not examined
                          {"11880", 1},
                          {"19222", 1},
                          {"113", 0},
                          {"1100", 0},
                          {"116", 0},
                          {"12345", 0},
                          {"19223", 0},
                          {"192220", 0},
                          {"1181", 0},
                          {"1161170", 0},
                          {"11", 0},
                          {"1", 0},
                      });
}

TEST(GermanyPhone, OtherFirstCharactersReject) {
  // The first character alone selects the form, and nothing is skipped before it: a blank turns
  // the good "030 12345678" into a rejected text. The literal is split after \xff because a hex
  // escape would take in the digits that follow.
  expect_answers(306, {
                          {"30 12345678", 0},
                          {" 030 12345678", 0},
                          {"\xff"
                           "030 12345678",
                           0},
                          {"", 0},
                      });
}

// ---------------------------------------------------------------------------
// Types 322 and 324

TEST(PhoneDigitCount, CountsEveryDigitAfterTheRightFirstCharacter) {
  // The first character picks the limits and all digits count, the first included. A text starting
  // with 0 needs 9 or 10, one starting with 6 or + needs 10 or 11. So "+60 12 345 678" passes with
  // 10, and "601234567" fails with 9.
  expect_answers(322, {
                          {"0123456789", 1},
                          {"012345678", 1},
                          {"0 12-34/56\xff"
                           "78",
                           1},
                          {"01234567890", 0},
                          {"01234567", 0},
                          {"6012345678", 1},
                          {"60123456789", 1},
                          {"+60 12 345 6789", 1},
                          {"+60 12 345 678", 1},
                          {"601234567", 0},
                          {"601234567890", 0},
                          {"+", 0},
                          {"1234567890", 0},
                          {" 0123456789", 0},
                          {"", 0},
                      });
}

TEST(PhoneSeparatorForm, NationalNeedsAHyphenFirst) {
  // The accepted texts have 11 digits; "020-1234-567" has 10 and "020-1234-56789" has 12. The
  // right count is not enough: "02012345678" has 11 and fails because no hyphen is found.
  expect_answers(324, {
                          {"020-1234-5678", 1},
                          {"0201234-5678", 1},
                          {"020-1234 5678", 1},   // only the first separator is examined
                          {"020(1234)-5678", 1},  // parentheses are no separators
                          {"020 1234 5678", 0},
                          {"02012345678", 0},
                          {"020(1234)5678", 0},
                          {"020-1234-567", 0},
                          {"020-1234-56789", 0},
                      });
}

TEST(PhoneSeparatorForm, InternationalNeedsMatchingSeparatorsOrSpacedParentheses) {
  // These numbers need 12 digits, and their first two separators must be equal. "+44 20-1234-5678"
  // has the digits but mixes a blank with a hyphen. Once both parentheses are present, their
  // surroundings decide: "+44(20) 1234 5678" fails although its two blanks match.
  expect_answers(324, {
                          {"+44 20 1234 5678", 1},
                          {"+44-20-1234-5678", 1},
                          {"+44.20.1234.5678", 1},
                          {"+442012345678", 1},
                          {"+44+2012345678", 1},  // a lone separator must be '+'
                          {"+44 (20) 1234 5678", 1},
                          {"+44 20-1234-5678", 0},
                          {"+44 2012345678", 0},
                          {"+44 20 1234 567", 0},
                          {"+44 20 1234 56789", 0},
                          // parentheses must stand between blanks
                          {"+44(20) 1234 5678", 0},
                          {"+44 (20)1234 5678", 0},
                          {"+4412345678 (90)", 0},  // nothing after ')'
                          {"+44 (201234 5678", 1},  // no ')': the separators decide
                          {"44 20 1234 5678", 0},
                          {" +44 20 1234 5678", 0},
                          {"", 0},
                      });
}

// The reasons of the plain readings, on the cases a reader checks first.
TEST(PhoneVerdicts, NameTheFaultAndWhereItIs) {
  using testing::expect_verdicts;
  // Austria: trunk 0, nothing may follow the area code directly.
  expect_verdicts(343, {
                           {"0316 123456", Fault::kNone},
                           {"+43 316 123456", Fault::kNone},
                           {"012345678", Fault::kFormat, 2},
                           {"0999 123", Fault::kComponent, 1},
                           {"316 123456", Fault::kComponent, 0},
                           {"+43316123456", Fault::kFormat, 6},
                           {"+43 999 123", Fault::kComponent, 3},
                       });
  // The third value is a position counted from 0, given where the fault has one. Nine digits after
  // a trunk 0 are reported as a bad component at 1, where the counted digits begin, and after "+49
  // " at 4; in the parenthesised form a wrong count is a length fault without a position.
  expect_verdicts(306, {
                           {"030 12345678", Fault::kNone},
                           {"030 1234567", Fault::kComponent, 1},
                           {"+49 30 1234567", Fault::kComponent, 4},
                           {"0 12345678901234", Fault::kLength},
                           {"(030) 1234567", Fault::kLength},
                           {"113", Fault::kComponent, 0},
                           {"5123", Fault::kFormat, 0},
                       });
  // "1234567890" has ten digits, a good count for a leading 0, yet the verdict names the first
  // character: the form is settled before the digits are counted.
  expect_verdicts(322, {
                           {"+60 12 345 6789", Fault::kNone},
                           {"01234567890", Fault::kLength},
                           {"1234567890", Fault::kFormat, 0},
                       });
  // Position 2 in "+44(20) 1234 5678" is the second 4, the character before the parenthesis that
  // is not a blank. Mismatched separators have no single place and are reported without one. "+44
  // 20 1234 567" has good separators and 11 digits, so the length is what remains to be named.
  expect_verdicts(324, {
                           {"020-1234-5678", Fault::kNone},
                           {"+44 (20) 1234 5678", Fault::kNone},
                           {"020 1234 5678", Fault::kFormat},
                           {"+44(20) 1234 5678", Fault::kFormat, 2},
                           {"+44 20-1234-5678", Fault::kFormat},
                           {"+44 20 1234 567", Fault::kLength},
                           {"44 20 1234 5678", Fault::kFormat, 0},
                       });
}

}  // namespace
}  // namespace dlpv
