// Redaction: each style on tables of spans, the merging of overlaps, UTF-8,
// the pseudonyms' key and normalisation, and a text fed in windows cut
// anywhere giving the text redacted whole.
#include "scan/sinks/redact.h"

#include <gtest/gtest.h>
#include <openssl/hmac.h>

#include <string>
#include <vector>

namespace dlpv::scan::sinks {
namespace {

constexpr std::uint32_t kIban = 102;
constexpr std::uint32_t kDate = 105;
constexpr std::uint32_t kName = 123;
constexpr std::uint32_t kPhoneSpain = 322;

struct Case {
  const char* why;
  std::string text;
  std::vector<Finding> findings;
  std::string expected;
};

std::string run(const Case& c, const RedactOptions& options) {
  return redact(c.text, c.findings, options);
}

const Pseudonyms& test_key() {
  static const Pseudonyms pseudonyms("a key of the tests");
  return pseudonyms;
}

TEST(Redact, MaskKeepsLengthAndSeparators) {
  const std::vector<Case> cases = {
      {"alone", "ES9121000418450200051332", {{kIban, 0, 24}}, std::string(24, '*')},
      {"separators kept",
       "IBAN ES91 2100 0418 45, ok",
       {{kIban, 5, 17}},
       "IBAN **** **** **** **, ok"},
      {"phone: plus and spaces kept",
       "tel +34 612 345 678.",
       {{kPhoneSpain, 4, 15}},
       "tel +** *** *** ***."},
      {"date", "on 2020-02-29", {{kDate, 3, 10}}, "on ****-**-**"},
      {"a UTF-8 letter is one star",
       "Sr. Jos\xc3\xa9 Garc\xc3\xad"
       "a",
       {{kName, 4, 13}},
       "Sr. **** ******"},
      {"two findings",
       "A 2020-01-01 B 2020-01-02",
       {{kDate, 2, 10}, {kDate, 15, 10}},
       "A ****-**-** B ****-**-**"},
      {"nothing found", "plain", {}, "plain"},
      {"at both ends", "2020-01-01", {{kDate, 0, 10}}, "****-**-**"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(run(c, {RedactStyle::kMask, 0, nullptr}), c.expected) << c.why;
}

TEST(Redact, MaskKeepsTheLastCharactersAsked) {
  const Case iban{"", "ES91 2100 0418 4502 0005 1332", {{kIban, 0, 29}}, ""};
  EXPECT_EQ(run(iban, {RedactStyle::kMask, 4, nullptr}), "**** **** **** **** **** 1332");
  // Separators are not counted among the last characters.
  EXPECT_EQ(run(iban, {RedactStyle::kMask, 6, nullptr}), "**** **** **** **** **05 1332");
  EXPECT_EQ(run(iban, {RedactStyle::kMask, 100, nullptr}), iban.text);
  const Case name{"", "Jos\xc3\xa9", {{kName, 0, 5}}, ""};
  EXPECT_EQ(run(name, {RedactStyle::kMask, 1, nullptr}), "***\xc3\xa9");
}

TEST(Redact, LabelAndRemove) {
  const std::vector<Case> cases = {
      {"label", "pay ES9121000418450200051332 now", {{kIban, 4, 24}}, "pay [IBAN] now"},
      {"two codes",
       "2020-01-01 ES9121000418450200051332",
       {{kDate, 0, 10}, {kIban, 11, 24}},
       "[DATE] [IBAN]"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(run(c, {RedactStyle::kLabel, 0, nullptr}), c.expected) << c.why;
  const Case c{"", "pay ES9121000418450200051332 now", {{kIban, 4, 24}}, ""};
  EXPECT_EQ(run(c, {RedactStyle::kRemove, 0, nullptr}), "pay  now");
}

TEST(Redact, OverlapsMergeIntoOneSpan) {
  const std::vector<Case> cases = {
      // The longest of those that start first names the span.
      {"same start",
       "tel 612345678 x",
       {{350, 4, 6}, {kPhoneSpain, 4, 9}},
       "tel [PHONE_DIGIT_COUNT] x"},
      {"nested",
       "tel +34612345678 x",
       {{kPhoneSpain, 4, 12}, {350, 7, 9}},
       "tel [PHONE_DIGIT_COUNT] x"},
      {"chained", "abcdefghij", {{kIban, 0, 4}, {kDate, 3, 4}, {kName, 6, 3}}, "[IBAN]j"},
      // Findings that only touch are two spans.
      {"touching", "abcdef", {{kIban, 0, 3}, {kDate, 3, 3}}, "[IBAN][DATE]"},
      {"the same twice", "x 2020-01-01", {{kDate, 2, 10}, {kDate, 2, 10}}, "x [DATE]"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(run(c, {RedactStyle::kLabel, 0, nullptr}), c.expected) << c.why;
  // A merged span masked keeps its separators across both findings.
  const Case phone{"", "tel +34 612 345 678 x", {{kPhoneSpain, 4, 15}, {350, 8, 11}}, ""};
  EXPECT_EQ(run(phone, {RedactStyle::kMask, 0, nullptr}), "tel +** *** *** *** x");
}

TEST(Redact, InvalidUtf8AroundAFindingIsKeptAsItIs) {
  const std::string text = std::string("\xff\xc3 ") + "2020-01-01" + "\xe2\x82 \x80";
  const Case c{"", text, {{kDate, 3, 10}}, ""};
  EXPECT_EQ(run(c, {RedactStyle::kMask, 0, nullptr}), "\xff\xc3 ****-**-**\xe2\x82 \x80");
  EXPECT_EQ(run(c, {RedactStyle::kLabel, 0, nullptr}), "\xff\xc3 [DATE]\xe2\x82 \x80");
  // Inside a finding, a byte of no sequence is one character.
  const Case inside{"",
                    "ab\xff"
                    "cd",
                    {{kName, 0, 5}},
                    ""};
  EXPECT_EQ(run(inside, {RedactStyle::kMask, 0, nullptr}), "*****");
  // A sequence that the span cuts is bytes, one character each.
  const Case cut{"", "ab\xc3\xa9", {{kName, 0, 3}}, ""};
  EXPECT_EQ(run(cut, {RedactStyle::kMask, 0, nullptr}), "***\xa9");
}

TEST(Redact, HashIsAKeyedHmacOfTheNormalisedValue) {
  const RedactOptions options{RedactStyle::kHash, 0, &test_key()};
  const Case c{"", "IBAN ES91 2100 0418 4502 0005 1332.", {{kIban, 5, 29}}, ""};
  const std::string out = run(c, options);
  ASSERT_EQ(out.size(), std::string("IBAN IBAN_").size() + 12 + 1) << out;
  EXPECT_EQ(out.substr(0, 10), "IBAN IBAN_");

  // The digest is HMAC-SHA-256 by OpenSSL of the normalised value, read here
  // without the class.
  unsigned char mac[32];
  unsigned int length = 0;
  const std::string key = "a key of the tests";
  const std::string value = "ES9121000418450200051332";
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(value.data()), value.size(), mac, &length);
  char hex[13];
  for (int i = 0; i < 6; ++i) std::snprintf(hex + 2 * i, 3, "%02x", mac[i]);
  EXPECT_EQ(out.substr(10, 12), hex);

  // The same identifier written otherwise gets the same pseudonym; another key
  // or another identifier does not.
  const Pseudonyms& p = test_key();
  EXPECT_EQ(p.pseudonym(kIban, "es91 2100-0418-4502-0005-1332"),
            p.pseudonym(kIban, "ES9121000418450200051332"));
  EXPECT_NE(Pseudonyms("another key").pseudonym(kIban, "ES9121000418450200051332"),
            p.pseudonym(kIban, "ES9121000418450200051332"));
  EXPECT_NE(p.pseudonym(kIban, "ES9121000418450200051333"),
            p.pseudonym(kIban, "ES9121000418450200051332"));
  EXPECT_EQ(p.pseudonym(kPhoneSpain, "+34 612 345 678"), p.pseudonym(kPhoneSpain, "0034612345678"));
  EXPECT_EQ(p.digest(kIban, "x", 100).size(), 64u);
}

TEST(Redact, NormalisedPerFamily) {
  struct Row {
    std::uint32_t code;
    const char* match;
    const char* expected;
  };
  const Row rows[] = {
      {kIban, "es91 2100.0418", "ES9121000418"},
      {108, "12345678-z", "12345678Z"},
      {kPhoneSpain, "+34 (612) 345-678", "0034612345678"},
      {kPhoneSpain, "612 34 56 78", "612345678"},
      {343, "+43 1 234", "00431234"},
      {kDate, "29/02/2020", "29022020"},
      {kName, "jos\xc3\xa9  maria", "JOS\xc3\xa9 MARIA"},
  };
  for (const Row& row : rows) EXPECT_EQ(normalised(row.code, row.match), row.expected) << row.match;
}

TEST(Redact, StyleNames) {
  RedactStyle style{};
  for (const char* name : {"mask", "label", "hash", "remove"})
    EXPECT_TRUE(parse_redact_style(name, style));
  EXPECT_FALSE(parse_redact_style("Mask", style));
  EXPECT_FALSE(parse_redact_style("", style));
}

// A text fed in windows of every size, as a stream reader cuts it, gives the
// same output as the text redacted whole, with spans across the cuts.
TEST(Redact, WindowsGiveTheWholeTextsOutput) {
  const std::string text = "a 2020-01-01 bb ES9121000418450200051332 c +34 612 345 678 d x";
  const std::vector<Finding> all = {
      {kDate, 2, 10}, {kIban, 16, 24}, {kPhoneSpain, 43, 15}, {350, 47, 11}, {kName, 57, 3}};
  const std::size_t overlap = 30;
  for (RedactStyle style : {RedactStyle::kMask, RedactStyle::kLabel, RedactStyle::kRemove}) {
    const RedactOptions options{style, 2, nullptr};
    const std::string whole = redact(text, all, options);
    for (std::size_t step = 1; step <= text.size(); ++step) {
      Redactor redactor(options);
      std::string out;
      std::uint64_t own_from = 0;
      while (own_from < text.size()) {
        const std::uint64_t own_to = std::min<std::uint64_t>(text.size(), own_from + step);
        // The window holds what the redactor still needs, and overlap bytes
        // past its own range.
        const std::uint64_t base = std::min(redactor.keep_from(), own_from);
        const std::uint64_t end = std::min<std::uint64_t>(text.size(), own_to + overlap);
        std::vector<Finding> own;
        for (const Finding& f : all)
          if (f.offset >= own_from && f.offset < own_to) own.push_back(f);
        redactor.feed(reinterpret_cast<const unsigned char*>(text.data()) + base,
                      static_cast<std::size_t>(end - base), base, own_to, own, out);
        if (own_to == text.size())
          redactor.finish(reinterpret_cast<const unsigned char*>(text.data()) + base, base, out);
        own_from = own_to;
      }
      EXPECT_EQ(out, whole) << "step " << step;
    }
  }
}

}  // namespace
}  // namespace dlpv::scan::sinks
