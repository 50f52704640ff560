// Bank and card identifiers: IBAN, BIC, Chinese bank accounts, UnionPay and
// 19-digit card numbers, card issuer prefixes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "checks/mod97.h"
#include "dlpvalidate.h"
#include "tests/support/cases.h"
#include "tests/support/debug_capture.h"
#include "tests/support/verdicts.h"

namespace dlpv {
namespace {

// A run of `count` bytes `c` followed by `tail`.
std::string after_run(std::size_t count, char c, std::string_view tail) {
  std::string text(count, c);
  text.append(tail);
  return text;
}

using testing::answer;
using testing::expect_answers;
using namespace std::literals;

// These codes choose which rule judges the text. FinancialVerdicts writes the same codes as plain
// numbers, so a change here has to be repeated there.
constexpr std::uint32_t kIban = 102;
constexpr std::uint32_t kBic = 106;
constexpr std::uint32_t kChinaAccount = 333;
constexpr std::uint32_t kUnionPay = 318;
constexpr std::uint32_t kIssuerPrefix = 340;
constexpr std::uint32_t kCard19 = 342;

// The null, length and junk tests loop over this list, so a new code gets those checks only once
// it is added here.
constexpr std::uint32_t kAllCodes[] = {kIban,     kBic,          kChinaAccount,
                                       kUnionPay, kIssuerPrefix, kCard19};

// Taking the text by value gives the validator a private, writable buffer. The explicit size
// carries embedded NUL bytes through, and each use makes exactly one validator call.
int call(std::uint32_t code, std::string text) {
  return validate_external_entity_value_impl(code, text.data(),
                                             static_cast<std::int32_t>(text.size()));
}

// ---- IBAN ----------------------------------------------------------------

TEST(Iban, AcceptsTheWorkedExampleInEveryWriting) {
  // The sv suffix keeps the text behind the embedded NUL, which a plain literal would lose on
  // conversion to a view. The rejected rows raise a check digit by one, raise the last digit by
  // one, and swap the last two digits.
  expect_answers(kIban, {
                            {"GB82WEST12345698765432", 1},
                            {"GB82 WEST 1234 5698 7654 32", 1},
                            {"gb82west12345698765432", 1},
                            {"gb82 West 1234-5698.7654/32", 1},
                            {"GB82\xff WEST\x80-1234\n5698\r7654\0/32"sv, 1},
                            {"GB83WEST12345698765432", 0},
                            {"GB82WEST12345698765433", 0},
                            {"GB82WEST12345698765423", 0},
                        });
}

TEST(Iban, RealNumbers) {
  // Three rejected rows change one digit of an accepted one: DE...000 becomes DE...001, AL47
  // becomes AL48, and BG80BNBG9661 becomes BG80BNBG9961. The LC row sits exactly on the upper
  // limit of 32 characters.
  expect_answers(kIban, {
                            {"DE89370400440532013000", 1},
                            {"DE89370400440532013001", 0},
                            {"AD12 0001 2030 2003 5910 0100", 1},
                            {"AL47212110090000000235698741", 1},
                            {"BG80 BNBG 9661 1020 3456 78", 1},
                            {"BR1800000000141455123924100C2", 1},
                            {"MT84MALT011000012345MTLCAST001S", 1},
                            {"LC55 HEMM 0001 0001 0012 0012 0002 3015", 1},  // 32 characters
                            {"AL48212110090000000235698741", 0},
                            {"AT611804300234573201", 0},
                            {"BG80BNBG99611020345678", 0},
                            {"CZ6508000000129000145399", 0},
                            {"DK5000400440116342", 0},
                        });
}

// Only the remainder is judged: a wrong length for the country, an unknown
// country or a letter where the country wants digits passes.
TEST(Iban, JudgesTheRemainderOnly) {
  // With four characters nothing is left to move, so "0001" is simply the number 1 and passes,
  // while "0002" leaves 2 and fails.
  expect_answers(kIban, {
                            {"QQ93 1234 5678", 1},
                            {"AD48 0001 2030 2003 5910 01", 1},
                            {"NL56 3003 0A17 1643 00", 1},
                            {"0001", 1},
                            {"0002", 0},
                        });
}

TEST(Iban, RejectsTooFewOrTooManyCharacters) {
  // "1", "001" and "0 0 1" would all leave the remainder 1, so it is the minimum of four
  // characters that turns them down. Separators don't count towards it.
  expect_answers(kIban, {
                            {"", 0},
                            {" - / ", 0},
                            {"1", 0},
                            {"001", 0},
                            {"0 0 1", 0},
                            // the first 32 characters pass, the 33rd rejects
                            {"LC55HEMM0001000100120012000230150", 0},
                            {"LC55HEMM000100010012001200023015A", 0},
                            {std::string(10'000, '1'), 0},
                        });
  // The upper limit of 32 counts letters and digits, not bytes: 10,000 blanks in front, or 9,978
  // bytes of 0xff behind, leave the 22 characters of the number valid.
  EXPECT_EQ(answer(kIban, after_run(10'000, ' ', "GB82WEST12345698765432")), 1);
  EXPECT_EQ(answer(kIban, "GB82WEST12345698765432" + std::string(9'978, '\xff')), 1);
}

// The remainder exactly as the rule defines it: the first four characters
// moved to the end, letters written as two digits, then chunks of at most
// nine digits, each led by the previous remainder.
int chunked_remainder(const std::string& alnums) {
  // Needs at least four characters, because substr(4) throws on a shorter string. Callers check
  // the size first or never build shorter strings.
  const std::string moved = alnums.substr(4) + alnums.substr(0, 4);
  std::string digits;
  // A letter of either case becomes two digits, A as 10 up to Z as 35, so GB82 at the end of the
  // moved text reads 161182.
  for (char c : moved)
    digits += std::isdigit(static_cast<unsigned char>(c))
                  ? std::string(1, c)
                  : std::to_string(std::toupper(static_cast<unsigned char>(c)) - 'A' + 10);
  int r = 0;
  // For GB82WEST12345698765432 the digits are 3214282912345698765432161182. The chunks become
  // 321428291, leaving 70; 702345698, leaving 29; 297654321, leaving 24; and 2461182, leaving 1,
  // so the number passes.
  for (std::size_t at = 0; at < digits.size();) {
    const std::string head = r == 0 ? "" : std::to_string(r);
    // The remainder is at most 96, so the head takes up to two of the nine places and every full
    // chunk brings at least seven new digits. Nine digits stay below 1,000,000,000, which fits the
    // int that stoi returns.
    const std::size_t k = std::min(9 - head.size(), digits.size() - at);
    r = std::stoi(head + digits.substr(at, k)) % 97;
    at += k;
  }
  return r;
}

// Random letters and digits of every length from 4 to 32, half of them given
// the check digits that make them pass.
TEST(Iban, AgreesWithTheChunkedRemainder) {
  // The fixed seed repeats the same trials on every run. The standard fixes the engine's output
  // but not how the distributions map it, so another standard library may build other strings.
  std::mt19937 random(20240601);
  const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<std::size_t> length(4, 32);
  int accepted = 0;
  for (int trial = 0; trial < 20'000; ++trial) {
    std::string s;
    // The length is drawn once, in the loop's first clause; drawing it in the condition would give
    // a new target on every pass.
    for (std::size_t n = length(random); s.size() < n;) s += alphabet[pick(random)];
    // The check digits end the moved number, so with "00" there the remainder is r, and writing 98
    // - r makes it 98, which is 1 modulo 97. As r runs from 0 to 96, the value runs from 98 down
    // to 2 and always fits two digits. For GB00WEST12345698765432 r is 16, which gives 82.
    if (trial % 2 == 0) {
      s[2] = '0';
      s[3] = '0';
      const int check = 98 - chunked_remainder(s);
      s[2] = static_cast<char>('0' + check / 10);
      s[3] = static_cast<char>('0' + check % 10);
    }
    const int expected = chunked_remainder(s) == 1;
    accepted += expected;
    // ASSERT ends the test at the first disagreement and prints its string, instead of reporting
    // up to 20,000 of them.
    ASSERT_EQ(call(kIban, s), expected) << s;
  }
  // The 10,000 even trials all carry fitting check digits, and a few odd ones pass by chance. The
  // floor shows that the comparison didn't run on rejections alone.
  EXPECT_GE(accepted, 10'000);
}

// The same with separators of every kind between the characters, and texts
// of every length around the eight-byte steps, each from a guarded buffer:
// the count of characters and the remainder decide.
TEST(Iban, AgreesWithTheChunkedRemainderAcrossSeparators) {
  std::mt19937 random(20240602);
  const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // The s suffix keeps the NUL and the two bytes after it; a plain literal would end at the NUL
  // and leave only four separators.
  const std::string separators = " -/\t\0\x80\xff"s;
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  // The range runs past both limits, so counts of 0 to 3 and of 33 to 36 occur as well.
  std::uniform_int_distribution<std::size_t> length(0, 36);
  for (int trial = 0; trial < 20'000; ++trial) {
    std::string alnums;
    // Mostly digits, as in the numbers, so that runs of eight occur.
    for (std::size_t n = length(random); alnums.size() < n;)
      alnums += random() % 4 == 0 ? alphabet[pick(random)] : alphabet[random() % 10];
    // Shorter strings have no room for check digits, and chunked_remainder would throw on them.
    // Strings of 33 to 36 characters are completed too, so that only their count can reject them.
    if (trial % 2 == 0 && alnums.size() >= 4) {
      alnums.replace(2, 2, "00");
      const int check = 98 - chunked_remainder(alnums);
      alnums[2] = static_cast<char>('0' + check / 10);
      alnums[3] = static_cast<char>('0' + check % 10);
    }
    std::string text;
    // Before each character a separator is added with a chance of one in spacing, again and again
    // until a draw fails. That averages one per gap at 2 and one in six gaps at 7. The value must
    // stay at 2 or more: with 1 the loop below would never end.
    const unsigned spacing = 2 + static_cast<unsigned>(random() % 6);
    for (char c : alnums) {
      while (random() % spacing == 0) text += separators[random() % separators.size()];
      text += c;
    }
    // The size tests must come first, since chunked_remainder throws on fewer than four
    // characters.
    const int expected =
        alnums.size() >= 4 && alnums.size() <= 32 && chunked_remainder(alnums) == 1;
    ASSERT_EQ(answer(kIban, text), expected) << testing::printable(text);
  }
}

// The letter-and-digit remainder, over its whole range of lengths, against the
// digit-by-digit fold of the same number written out in digits.
TEST(Mod97Alnum, AgreesWithTheDigitFold) {
  std::mt19937 random(97);
  const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  // Both ends are included: length 0 has to give 0, and kMod97AlnumMax is the longest input tried.
  for (int n = 0; n <= kMod97AlnumMax; ++n)
    for (int trial = 0; trial < 50; ++trial) {
      std::string chars;
      // Holds the number as single digits, with two entries for a letter, so it can grow to twice
      // the length of chars.
      std::vector<std::uint8_t> digits;
      for (int i = 0; i < n; ++i) {
        // Some all digits, some all letters (128 digits at the longest).
        const std::size_t at = pick(random);
        // The alphabet starts with its 10 digits, followed by 52 letters. Every fifth trial
        // therefore uses at % 10 for digits only, the one after it 10 + at % 52 for letters only,
        // and the other three mix both.
        const char c = alphabet[trial % 5 == 0 ? at % 10 : trial % 5 == 1 ? 10 + at % 52 : at];
        chars += c;
        const int v = std::isdigit(static_cast<unsigned char>(c))
                          ? c - '0'
                          : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
        // Only letters have a tens digit: C is 12 and adds 1 and 2, while the digit 7 adds just 7.
        if (v >= 10) digits.push_back(static_cast<std::uint8_t>(v / 10));
        digits.push_back(static_cast<std::uint8_t>(v % 10));
      }
      std::uint32_t remainder = 0;
      // The remainder never exceeds 96, so the largest step is 96 * 10 + 9 = 969, far from
      // overflow.
      for (std::uint8_t d : digits) remainder = (remainder * 10 + d) % 97;
      // The characters go in as they stand. Moving the first four to the end belongs to the IBAN
      // rule, not to mod97_alnum.
      ASSERT_EQ(mod97_alnum(reinterpret_cast<const unsigned char*>(chars.data()), n), remainder)
          << chars;
    }
}

// ---- BIC -----------------------------------------------------------------

TEST(Bic, AcceptsEightOrElevenWithAKnownUpperCaseCountry) {
  // The country is the fifth and sixth letter or digit, wherever separators fall. Only these two
  // must be upper case; the rest may be of either case or digits, as in 1234DE56. The dashes after
  // \xff, \x80 and \0 also end the escapes, which would otherwise take in the D, F or 5 that
  // follows.
  expect_answers(kBic, {
                           {"DEUTDEFF", 1},
                           {"DEUTDEFF500", 1},
                           {"DEUT DE FF", 1},
                           {"DEUT-DE-FF-500", 1},
                           {"DEUT\xff-DE\x80-FF\0-500"sv, 1},
                           {"deutDEff", 1},
                           {"deutDEff5x0", 1},
                           {"1234DE56", 1},
                           {"ABNCNL2AGIR", 1},
                           {"AIYLKG22", 1},
                           {"ALFXAEAD", 1},
                           {"AGUBDZAL", 1},
                       });
}

TEST(Bic, RejectsCountry) {
  // Each row has a valid count of eight, so only the country pair decides. Lower case in either
  // letter, a digit in either place and unlisted pairs such as XX fail; ZW and AD at the end show
  // that listed ones pass.
  expect_answers(kBic, {
                           {"DEUTdeFF", 0},
                           {"DEUTDeFF", 0},
                           {"DEUTXXFF", 0},
                           {"DEUTQAFF", 0},  // not in the table
                           {"DEUTOMFF", 0},
                           {"DEUTWSFF", 0},
                           {"DEUTAAFF", 0},
                           {"DEUTZZFF", 0},
                           {"DEUT1EFF", 0},
                           {"DEUTD1FF", 0},
                           {"DEUTZWFF", 1},
                           {"DEUTADFF", 1},
                       });
}

TEST(Bic, RejectsOtherCounts) {
  // The rows stand at 7, 9, 10 and 12 characters, around and between the two accepted counts.
  // "DEUT DE FF 500 1" has 12 once the blanks are left out.
  expect_answers(kBic, {
                           {"", 0},
                           {"DEUTDEF", 0},
                           {"DEUTDEFF5", 0},
                           {"DEUTDEFF50", 0},
                           {"DEUTDEFF5001", 0},
                           {"DEUT DE FF 500 1", 0},
                           {std::string(10'000, 'A'), 0},
                       });
  EXPECT_EQ(answer(kBic, after_run(10'000, '-', "DEUTDEFF")), 1);
}

// ---- Chinese bank account ------------------------------------------------

TEST(ChinaBankAccount, FirstSixDigitsAtTheRangeEdges) {
  // The pairs sit on both sides of a range edge, such as 349999 and 350000 or 359999 and 360000.
  // Three prefixes, 103000, 185720 and 984301, are accepted alone, with both neighbours rejected.
  const std::vector<std::pair<std::string, int>> prefixes = {
      {"102999", 0}, {"103000", 1}, {"103001", 0}, {"185719", 0}, {"185720", 1}, {"185721", 0},
      {"984300", 0}, {"984301", 1}, {"984302", 0}, {"349999", 0}, {"350000", 1}, {"359999", 1},
      {"360000", 0}, {"369999", 0}, {"370000", 1}, {"379999", 1}, {"380000", 0}, {"439999", 0},
      {"440000", 1}, {"622202", 1}, {"629999", 1}, {"630000", 0}, {"649999", 0}, {"650000", 1},
      {"659999", 1}, {"660000", 0}, {"679999", 0}, {"680000", 1}, {"699999", 1}, {"700000", 0},
      {"839999", 0}, {"840000", 1}, {"849999", 1}, {"850000", 0}, {"869999", 0}, {"870000", 1},
      {"889999", 1}, {"890000", 0}, {"949999", 0}, {"950000", 1}, {"959999", 1}, {"960000", 0},
  };
  // Nine more digits bring each prefix to 15 bytes, an accepted length, so the prefix alone
  // decides the answer.
  for (const auto& [prefix, expected] : prefixes)
    EXPECT_EQ(answer(kChinaAccount, prefix + "123456789"), expected) << prefix;
}

TEST(ChinaBankAccount, CountsEveryByteButReadsOnlyDigits) {
  // The length must be 15 to 19 bytes with separators included: "6222 0212 3456 789" counts as 18,
  // and the same form with 17 digits has 21 and fails. The prefix is the first six digits found,
  // whatever stands between or after them. In "62\0-22..." the dash also keeps the 22 out of the
  // octal escape.
  expect_answers(kChinaAccount, {
                                    {"622202123456789", 1},
                                    {"6222021234567890123", 1},
                                    {"6222 0212 3456 789", 1},
                                    {"6222-0212-3456-7890", 1},
                                    {"\xff-622202xxxxxxxx", 1},
                                    {"62 22 02 ab cd ef g", 1},
                                    {"62220212345678", 0},         // 14 bytes
                                    {"62220212345678901234", 0},   // 20 bytes
                                    {"6222 0212 3456 7890 1", 0},  // 21 bytes
                                    {"1030001234567", 0},
                                    {"10300012345678901234", 0},
                                    // a NUL ends the search before six digits
                                    {"62\0-220212345678"sv, 0},
                                    {"622202\0xxxxxxxx"sv, 1},
                                    {"62220 xxxxxxxxxx", 0},  // five digits only
                                    {"abcdefghijklmnop", 0},
                                });
  EXPECT_EQ(answer(kChinaAccount, std::string(10'000, '6')), 0);
}

TEST(ChinaBankAccount, WritesItsLineOnEveryCall) {
  // The capture has to exist before the first call. The five calls cover an accepted number, a
  // rejected prefix, a text that is too short, a null pointer and a null pointer with a negative
  // length, and each must write the line exactly once.
  testing::DebugCapture capture;
  EXPECT_EQ(call(kChinaAccount, "622202123456789"), 1);
  EXPECT_EQ(call(kChinaAccount, "360000123456789"), 0);
  EXPECT_EQ(call(kChinaAccount, "62"), 0);
  EXPECT_EQ(validate_external_entity_value_impl(kChinaAccount, nullptr, 15), 0);
  EXPECT_EQ(validate_external_entity_value_impl(kChinaAccount, nullptr, -1), 0);
  const std::vector<std::string> lines = capture.take();
  EXPECT_EQ(lines, std::vector<std::string>(5, "DLP validate_ChinaBankAccount"));
}

// ---- UnionPay --------------------------------------------------------------

TEST(UnionPayCard, AcceptsNineteenDigitsInRangeWithLuhn) {
  // The last two rows have 19 digits and pass Luhn, so only the prefix range, 622126 to 622925,
  // can reject them. The blank after each \0 stops the octal escape from taking in the next
  // digits.
  expect_answers(kUnionPay, {
                                {"6221260000000000001", 1},
                                {"6229250000000000006", 1},
                                {"6221270000000000009", 1},
                                {"6221 2600 0000 0000 001", 1},
                                {"\t6221\t260000000000 001 ", 1},
                                {"6221\0 260000000000\0 001"sv, 1},
                                {"6221260000000000002", 0},  // check digit
                                {"6221260000000000010", 0},  // swapped digits
                                {"6221250000000000003", 0},  // prefix below, Luhn passes
                                {"6229260000000000004", 0},  // prefix above, Luhn passes
                            });
}

TEST(UnionPayCard, RejectsOtherSeparatorsAndCounts) {
  // The first three rows hold 19 digits that would pass, so the dash, the line feed and the byte
  // 0xa0 alone cause the rejection. The blank after \xa0 is an allowed one and only ends the hex
  // escape.
  expect_answers(kUnionPay, {
                                {"6221-2600-0000-0000-001", 0},
                                {"6221\n260000000000001", 0},
                                {"6221\xa0 260000000000001", 0},
                                {"622126000000000001", 0},    // 18
                                {"62212600000000000001", 0},  // 20
                                {"", 0},
                                {std::string(10'000, '6'), 0},
                            });
  // Allowed blanks are skipped without limit; only the digits are counted.
  EXPECT_EQ(answer(kUnionPay, after_run(10'000, ' ', "6221260000000000001")), 1);
}

// The two 19-digit card rules read literally: the digits collected one at a
// time (UnionPay allowing only blanks, tabs and NUL bytes besides), the
// prefix, and Luhn summed from the check digit back.
int literal_card19(std::string_view text, bool union_pay) {
  std::vector<int> digits;
  for (char ch : text) {
    // Going through unsigned char keeps bytes from 0x80 up from turning negative where plain char
    // is signed.
    const auto c = static_cast<unsigned char>(ch);
    if (c >= '0' && c <= '9') {
      digits.push_back(c - '0');
    } else if (union_pay && c != ' ' && c != '\t' && c != '\0') {
      // For UnionPay one forbidden byte anywhere settles the answer, even after 19 good digits.
      // The other rule skips every byte that isn't a digit.
      return 0;
    }
  }
  // This also makes the fixed indexes below valid, as they reach up to 18.
  if (digits.size() != 19) return 0;
  int prefix = 0;
  for (int i = 0; i < 6; ++i) prefix = prefix * 10 + digits[static_cast<std::size_t>(i)];
  const bool in_range = union_pay ? prefix >= 622126 && prefix <= 622925
                                  : (prefix >= 506100 && prefix <= 506199) ||
                                        (prefix >= 507865 && prefix <= 507964) ||
                                        (prefix >= 650000 && prefix <= 659999);
  if (!in_range) return 0;
  int sum = 0;
  // The check digit at index 18 counts as it is, and every second digit to its left is doubled,
  // less 9 when that exceeds 9. For 6221260000000000001 the digits at indexes 1, 3 and 5, which
  // are 2, 1 and 6, become 4, 2 and 3; with 6 + 2 + 2 + 1 from the others the sum is 20, so it
  // passes.
  for (int i = 18, doubled = 0; i >= 0; --i, doubled ^= 1) {
    const int d = digits[static_cast<std::size_t>(i)];
    sum += doubled ? (2 * d > 9 ? 2 * d - 9 : 2 * d) : d;
  }
  return sum % 10 == 0;
}

// Numbers of 18 to 20 digits near and inside the ranges, half completed to
// pass Luhn, with separators anywhere, from guarded buffers: the digits are
// read a run of up to eight at a time.
TEST(Card19Codes, AgreeWithTheLiteralReading) {
  std::mt19937 random(19);
  // Nine prefixes lie inside a range, most of them on its edge; 622125, 506200 and 649999 lie just
  // outside.
  const std::vector<std::string> prefixes = {"622126", "622925", "622500", "622125",
                                             "506100", "506199", "507865", "507964",
                                             "650000", "659999", "506200", "649999"};
  // Four of these seven bytes, the two blanks, the tab and the NUL, are allowed for UnionPay. The
  // other three make it reject a text that the other card rule still reads.
  const std::string separators = "  \t\0-x\xff"s;
  int accepted = 0;
  for (int trial = 0; trial < 20'000; ++trial) {
    std::string digits = prefixes[random() % prefixes.size()];
    const std::size_t count = 18 + random() % 3;
    while (digits.size() < count) digits += static_cast<char>('0' + random() % 10);
    if (trial % 2 == 0) {
      // Exactly one last digit satisfies Luhn if there are 19 digits and the prefix is in a range,
      // and the loop stops there. Otherwise nothing passes and the last digit is left at 9.
      for (char check = '0'; check <= '9'; ++check) {
        digits.back() = check;
        if (literal_card19(digits, false) || literal_card19(digits, true)) break;
      }
    }
    std::string text;
    const unsigned spacing = 2 + static_cast<unsigned>(random() % 8);
    for (char c : digits) {
      while (random() % spacing == 0) text += separators[random() % separators.size()];
      text += c;
    }
    // Both codes judge the same text, so each also meets numbers that only the other one accepts.
    for (const bool union_pay : {true, false}) {
      const int expected = literal_card19(text, union_pay);
      accepted += expected;
      ASSERT_EQ(answer(union_pay ? kUnionPay : kCard19, text), expected)
          << union_pay << " " << testing::printable(text);
    }
  }
  // About a third of the 10,000 completed numbers have 19 digits and half of the prefixes belong
  // to kCard19, so some 1,667 acceptances are expected from that code alone. The floor leaves room
  // for chance.
  EXPECT_GE(accepted, 1'500);
}

// ---- Card issuer prefix ----------------------------------------------------

TEST(CardIssuerPrefix, JudgesTheLeadingDigitsOfSix) {
  // Accepted and rejected rows meet at the edges, such as 352799 and 352800, or 560225 and 560226.
  // The ranges differ in width: everything tried from 400000 to 499999 passes, while 633110 passes
  // and 633111 doesn't.
  expect_answers(
      kIssuerPrefix,
      {
          {"400000", 1}, {"499999", 1}, {"340000", 1}, {"369999", 1}, {"370000", 1}, {"510000", 1},
          {"559999", 1}, {"650000", 1}, {"300000", 1}, {"305999", 1}, {"644000", 1}, {"649999", 1},
          {"201400", 1}, {"214999", 1}, {"352800", 1}, {"358999", 1}, {"601100", 1}, {"628200", 1},
          {"628899", 1}, {"633300", 1}, {"633499", 1}, {"677100", 1}, {"560221", 1}, {"560225", 1},
          {"564182", 1}, {"622126", 1}, {"622925", 1}, {"633110", 1}, {"399999", 0}, {"350000", 0},
          {"560000", 0}, {"306000", 0}, {"352799", 0}, {"359000", 0}, {"628100", 0}, {"628900", 0},
          {"560220", 0}, {"560226", 0}, {"564181", 0}, {"622125", 0}, {"622926", 0}, {"633111", 0},
          {"677200", 0}, {"999999", 0},
      });
}

TEST(CardIssuerPrefix, OtherFormsOfTheValue) {
  // The digits are read as one number, not counted: " 0400000" has seven digits but the value
  // 400000. For the long row, 10 to the power 10,000 is a multiple of 2^32, so 10,000 nines leave
  // -1.
  expect_answers(kIssuerPrefix, {
                                    {"035000", 0},    // leading zero
                                    {"0400000", 0},   // leading zero
                                    {" 0400000", 1},  // only the first byte is tested for zero
                                    {"4111 11", 1},
                                    {"4-0-0-0-0-0", 1},
                                    {"40000", 0},
                                    {"4000000", 0},
                                    {"6011", 0},
                                    {"", 0},
                                    {"abcdef", 0},
                                    // ten digits wrap modulo 2^32 to 400000 and to -400000
                                    {"4295367296", 1},
                                    {"4294567296", 0},
                                    {"4294967296", 0},              // wraps to 0
                                    {std::string(10'000, '9'), 0},  // wraps to -1
                                });
  // The letters add nothing to the value, which stays 4.
  EXPECT_EQ(answer(kIssuerPrefix, "4" + std::string(9'999, 'x')), 0);
  // The six digits end a text of 10,000 bytes, so the whole text has to be read to find them.
  EXPECT_EQ(answer(kIssuerPrefix, std::string(9'994, ' ') + "622126"), 1);
}

// ---- 19-digit card with prefix ranges -------------------------------------

TEST(Card19PrefixLuhn, AcceptsNineteenDigitsInRangeWithLuhn) {
  // Any byte that isn't a digit may separate the groups here, unlike for UnionPay. The dash after
  // \xff also keeps 003 out of the hex escape.
  expect_answers(kCard19, {
                              {"5061000000000000007", 1},
                              {"5078650000000000004", 1},
                              {"6500000000000000003", 1},
                              {"5061 0000 0000 0000 007", 1},
                              {"5078-6500-0000-0000-004", 1},
                              {"6500.0000/0000x0000\xff-003", 1},
                              {"5061990000000000009", 1},
                              {"5079640000000000005", 1},
                              {"6599990000000000007", 1},
                              {"5061000000000000008", 0},  // check digit
                              {"5060990000000000001", 0},  // prefixes next to the ranges,
                              {"5062000000000000005", 0},  // each passing Luhn
                              {"5078640000000000007", 0},
                              {"5079650000000000002", 0},
                              {"6499990000000000000", 0},
                              {"6600000000000000001", 0},
                          });
}

TEST(Card19PrefixLuhn, RejectsOtherCounts) {
  expect_answers(kCard19, {
                              {"", 0},
                              {"506100000000000007", 0},    // 18
                              {"50610000000000000070", 0},  // 20
                              {"5061 0000 0000 0000 0070", 0},
                              {std::string(10'000, '5'), 0},
                          });
  // The limit applies to digits, so 10,000 dashes in front change nothing.
  EXPECT_EQ(answer(kCard19, after_run(10'000, '-', "5061000000000000007")), 1);
}

// ---- All six codes ---------------------------------------------------------

TEST(FinancialCodes, NullTextAndNonPositiveLengthsReject) {
  // Holds the line that the Chinese account code writes on every call, so the loops don't flood
  // the output.
  testing::DebugCapture quiet;
  for (std::uint32_t code : kAllCodes) {
    // The smallest int32 is written as a difference because 2147483648 doesn't fit an int, and a
    // wider type would clash with the rest of the list. Lengths such as 8, 11, 15, 19 and 22 suit
    // accepted values, so there only the null pointer can cause the 0.
    for (std::int32_t len : {-2147483647 - 1, -1, 0, 1, 8, 11, 15, 19, 22, 10'000})
      EXPECT_EQ(validate_external_entity_value_impl(code, nullptr, len), 0) << code << " " << len;
    // The text starts with a valid BIC, so a rejection has to come from the length.
    char text[] = "DEUTDEFF500GB82WEST12345698765432";
    for (std::int32_t len : {-2147483647 - 1, -19, -1, 0})
      EXPECT_EQ(validate_external_entity_value_impl(code, text, len), 0) << code << " " << len;
  }
}

// Every byte value alone and in runs, and random junk: each code answers 0 or
// 1 without reading outside or changing its candidate.
TEST(FinancialCodes, JunkIsAnsweredSafely) {
  testing::DebugCapture quiet;
  std::mt19937 random(7);
  // The draw uses int because the standard doesn't allow character types for this distribution;
  // the value is cast to char afterwards.
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> size(0, 40);
  for (std::uint32_t code : kAllCodes) {
    for (int b = 0; b < 256; ++b) {
      // A run of 19 equal digits has the length both card rules and the Chinese account accept, so
      // it gets past the count to the later checks.
      for (std::size_t n : {1, 19}) {
        const int a = answer(code, std::string(n, static_cast<char>(b)));
        EXPECT_TRUE(a == 0 || a == 1) << code << " byte " << b;
      }
    }
    for (int trial = 0; trial < 500; ++trial) {
      // Sizes from 0 to 40 include the empty text and go past the 32 characters an IBAN may have.
      std::string junk(static_cast<std::size_t>(size(random)), '\0');
      for (char& c : junk) c = static_cast<char>(byte(random));
      const int a = answer(code, junk);
      EXPECT_TRUE(a == 0 || a == 1) << code << " " << testing::printable(junk);
    }
  }
}

// The reasons of the plain readings, on the cases a reader checks first.
TEST(FinancialVerdicts, NameTheFaultAndWhereItIs) {
  using testing::expect_verdicts;
  // Positions are byte offsets that include separators, and the last value is the character wanted
  // there. Against 62, DE89 is first wrong at 2 and DE69 at 3, or at 4 with a blank before it. The
  // 62 follows from the valid ...000 with 89: the last digit has six digits behind it, so raising
  // it by one adds 1,000,000, which is 27 modulo 97, and 89 - 27 = 62.
  expect_verdicts(102, {
                           {"GB82 WEST 1234 5698 7654 32", Fault::kNone},
                           // The check digits the rest asks for are 62.
                           {"DE62370400440532013001", Fault::kNone},
                           {"DE89370400440532013001", Fault::kChecksum, 2, '6'},
                           {"DE69370400440532013001", Fault::kChecksum, 3, '2'},
                           {"DE 69370400440532013001", Fault::kChecksum, 4, '2'},
                           {"DE8", Fault::kLength},
                           {"LC55HEMM0001000100120012000230150", Fault::kLength},
                       });
  // A bad country is reported at its first letter, which a dash before it moves from 4 to 5.
  expect_verdicts(106, {
                           {"DEUT-DE-FF-500", Fault::kNone},
                           {"DEUTXXFF", Fault::kComponent, 4},
                           {"DEUT-de-FF", Fault::kComponent, 5},
                           {"DEUTDEF", Fault::kLength},
                           {"DEUTDEFF5001", Fault::kLength},
                       });
  // The position is that of the first digit of the prefix, here 1 behind the dash. In the last row
  // the prefix 103000 is accepted, so the 13 bytes are the only fault.
  expect_verdicts(333, {
                           {"6222 0212 3456 789", Fault::kNone},
                           {"-360000123456789", Fault::kComponent, 1},
                           {"1030001234567", Fault::kLength},
                       });
  // 6229260000000000000 is out of range and fails Luhn too, since its check digit would be 4; the
  // prefix is the fault reported. The dash is reported where it first occurs, at 4.
  expect_verdicts(318, {
                           {"6221 2600 0000 0000 001", Fault::kNone},
                           {"6221260000000000002", Fault::kChecksum, 18, '1'},
                           {"6221-2600-0000-0000-001", Fault::kFormat, 4},
                           {"622126000000000001", Fault::kLength},
                           {"6229260000000000000", Fault::kComponent, 0},
                       });
  expect_verdicts(340, {
                           {"4111 11", Fault::kNone},
                           {"035000", Fault::kFormat, 0},
                           {"622926", Fault::kComponent, 0},
                           {"", Fault::kLength},
                       });
  // The wanted check digit 7 is reported at 18 without separators and at 22 with four blanks
  // before it. The last row fails both prefix and Luhn and again names the prefix, at its first
  // digit behind the x.
  expect_verdicts(342, {
                           {"5061-0000-0000-0000-007", Fault::kNone},
                           {"5061000000000000008", Fault::kChecksum, 18, '7'},
                           {"5061 0000 0000 0000 008", Fault::kChecksum, 22, '7'},
                           {"506100000000000007", Fault::kLength},
                           {"x5062000000000000000", Fault::kComponent, 1},
                       });
}

}  // namespace
}  // namespace dlpv
