// The output escaping against definitions of its own: every string of one
// and two bytes read back from its text form, and told valid UTF-8 or not
// by its JSON form.
#include "scan/sinks/escape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using dlpv::scan::sinks::append_base64;
using dlpv::scan::sinks::append_csv;
using dlpv::scan::sinks::append_json;
using dlpv::scan::sinks::ascii;
using dlpv::scan::sinks::text;

// The text form read back: "\\" and "\xNN" are escapes, any other byte is
// itself. Fails the test on an escape that is not one.
std::string read_text(const std::string& shown) {
  std::string bytes;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] != '\\') {
      bytes += shown[i];
    } else if (i + 1 < shown.size() && shown[i + 1] == '\\') {
      bytes += '\\';
      ++i;
    } else {
      EXPECT_TRUE(i + 3 < shown.size() && shown[i + 1] == 'x') << shown;
      bytes += static_cast<char>(std::stoi(shown.substr(i + 2, 2), nullptr, 16));
      i += 3;
    }
  }
  return bytes;
}

// No byte a terminal obeys: C0, DEL, and the C1 controls in UTF-8.
bool plain(const std::string& shown) {
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const auto c = static_cast<unsigned char>(shown[i]);
    if (c < 0x20 || c == 0x7f) return false;
    if (c == 0xc2 && i + 1 < shown.size() && static_cast<unsigned char>(shown[i + 1]) < 0xa0)
      return false;
  }
  return true;
}

// UTF-8 of at most two bytes: ASCII bytes, or a lead byte C2 to DF and one
// continuation byte.
bool valid_short_utf8(const std::string& s) {
  if (s.size() == 2 && static_cast<unsigned char>(s[0]) >= 0xc2 &&
      static_cast<unsigned char>(s[0]) <= 0xdf)
    return (static_cast<unsigned char>(s[1]) & 0xc0) == 0x80;
  for (const char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

std::vector<std::string> short_strings() {
  std::vector<std::string> all;
  for (int a = 0; a < 256; ++a) {
    all.emplace_back(1, static_cast<char>(a));
    for (int b = 0; b < 256; ++b) all.push_back({static_cast<char>(a), static_cast<char>(b)});
  }
  return all;
}

TEST(Escape, TextIsPlainAndReadsBackToEveryShortString) {
  for (const std::string& s : short_strings()) {
    const std::string shown = text(s);
    ASSERT_TRUE(plain(shown)) << shown;
    ASSERT_EQ(read_text(shown), s) << shown;
    // Valid UTF-8 that is no control and no backslash stays as it is.
    if (valid_short_utf8(s) && plain(s) && s.find('\\') == std::string::npos) {
      ASSERT_EQ(shown, s);
    }
  }
  EXPECT_EQ(text("x\nledger.txt"), "x\\x0aledger.txt");
  EXPECT_EQ(text("x\\x0aledger.txt"), "x\\\\x0aledger.txt");
  EXPECT_EQ(text("Jos\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"),
            "Jos\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80");
  EXPECT_EQ(text("\xed\xa0\x80 \xc0\xaf"), "\\xed\\xa0\\x80 \\xc0\\xaf");  // a surrogate, overlong
}

TEST(Escape, AsciiKeepsPrintableAsciiAloneAndCuts) {
  EXPECT_EQ(ascii("Jos\xc3\xa9\t\\"), "Jos\\xc3\\xa9\\x09\\\\");
  EXPECT_EQ(ascii("abcdef", 4), "abcd...");
  EXPECT_EQ(ascii("abcd", 4), "abcd");
}

TEST(Escape, JsonIsExactForUtf8AloneAndReplacesTheRest) {
  for (const std::string& s : short_strings()) {
    std::string json;
    ASSERT_EQ(append_json(json, s), valid_short_utf8(s)) << json;
    for (std::size_t i = 0; i < json.size(); ++i)
      if (static_cast<unsigned char>(json[i]) < 0x20) FAIL() << json;
  }
  std::string json;
  EXPECT_FALSE(append_json(json, "\xff"));
  EXPECT_EQ(json, "\\ufffd");
  json.clear();
  EXPECT_TRUE(append_json(json, "\xc3\xbf\"\\\n"));
  EXPECT_EQ(json, "\xc3\xbf\\\"\\\\\\u000a");
}

TEST(Escape, Base64AsRfc4648) {
  const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"},
                                                         {"\xff", "/w=="}};
  for (const auto& [bytes, expected] : vectors) {
    std::string out;
    append_base64(out, bytes);
    EXPECT_EQ(out, expected) << bytes;
  }
}

// RFC 4180: a field is quoted only when it must be, and a quote inside is
// doubled.
TEST(Escape, CsvFieldsAsRfc4180) {
  const std::pair<const char*, const char*> fields[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"line\nfeed", "\"line\nfeed\""},
      {"cr\r", "\"cr\r\""},
      {"tab\tstays", "tab\tstays"},
      {"caf\xc3\xa9;x", "caf\xc3\xa9;x"},
  };
  for (const auto& [field, expected] : fields) {
    std::string out;
    append_csv(out, field);
    EXPECT_EQ(out, expected) << field;
  }
}

}  // namespace
