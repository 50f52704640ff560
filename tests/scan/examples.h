// The examples the scanner is measured on: every candidate with a known
// answer in the benchmark corpora (bench/corpora/*.tsv) and in the tables of
// the validators' tests (tests/*_test.cpp), with where it came from.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/corpus_escape.h"

namespace dlpv::scan::testing {

// One candidate and its known answer. `expected` is 1 for a text to accept and 0 for one to
// refuse: the loader leaves out rows with another answer. `text` holds the raw bytes, with escapes
// already undone, and `source` is a bare file name without its directory.
struct Example {
  std::uint32_t code;
  std::string text;
  int expected;
  std::string source;
};

// A C string literal's escapes undone (\xHH takes at most two digits, as the
// tables write them).
inline std::string unescape_c(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A backslash that ends the string has nothing to escape, so it is kept as it stands.
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char e = s[++i];
    auto hex = [](char c) {
      return c >= '0' && c <= '9'   ? c - '0'
             : c >= 'a' && c <= 'f' ? c - 'a' + 10
             : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                    : -1;
    };
    if (e == 'n')
      out += '\n';
    else if (e == 't')
      out += '\t';
    else if (e == 'r')
      out += '\r';
    else if (e == '0')
      out += '\0';
    else if (e == 'x') {
      int value = 0;
      int digits = 0;
      // Stops after two digits, so \x41B gives 'A' and then 'B'. The index moves only past digits
      // that were used, and the byte after them is read as ordinary text.
      while (digits < 2 && i + 1 < s.size() && hex(s[i + 1]) >= 0)
        value = value * 16 + hex(s[++i]), ++digits;
      out += static_cast<char>(value);
    } else {
      // An escaped quote, a backslash or any other letter stands for itself.
      out += e;
    }
  }
  return out;
}

inline std::string read_all(const std::filesystem::path& path) {
  // Binary mode keeps carriage returns and other bytes as they are on disk. A file that cannot be
  // opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::vector<Example> load_examples(const std::string& source_dir) {
  namespace fs = std::filesystem;
  std::vector<Example> out;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(source_dir + "/bench/corpora"))
    if (entry.path().extension() == ".tsv") files.push_back(entry.path());
  // Directory order is unspecified. Sorting fixes the order of the examples, on which the seeded
  // choices made from them depend.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::istringstream lines(read_all(file));
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || line[0] == '#') continue;
      const std::size_t tab1 = line.find('\t');
      // The text lies between the first tab and the last, so it may hold tabs itself. A line with
      // a single tab finds the same one twice and is skipped.
      const std::size_t tab2 = line.rfind('\t');
      if (tab1 == std::string::npos || tab2 == tab1) continue;
      const std::string answer = line.substr(tab2 + 1);
      // This check comes before the code is parsed, because std::stoul throws on a field that does
      // not start with a number.
      if (answer != "0" && answer != "1") continue;
      out.push_back({static_cast<std::uint32_t>(std::stoul(line.substr(0, tab1))),
                     bench::unescape(line.substr(tab1 + 1, tab2 - tab1 - 1)), answer == "1",
                     file.filename().string()});
    }
  }
  // The tables of the validators' tests: expect_answers(CODE, {{"text", answer}, ...})
  // and {CODE, "text", answer} rows.
  files.clear();
  for (const auto& entry : fs::directory_iterator(source_dir + "/tests"))
    // The name tests judge against name files of their own.
    if (entry.path().string().ends_with("_test.cpp") &&
        entry.path().filename() != "spanish_names_test.cpp")
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::string text = read_all(file);
    const std::string name = file.filename().string();
    // "text", answer} from the quote at `at`: the text and the answer, or -1.
    auto row_at = [&](std::size_t at, std::string& literal) {
      // The scan for the closing quote steps over a backslash together with the byte after it, so
      // an escaped quote does not end the literal.
      std::size_t i = at + 1;
      while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
      if (i >= text.size()) return -1;
      literal = unescape_c(text.substr(at + 1, i - at - 1));
      // Steps over a literal suffix such as s or sv.
      ++i;
      while (i < text.size() && (text[i] == 's' || text[i] == 'v')) ++i;
      if (i >= text.size() || text[i++] != ',') return -1;
      while (i < text.size() && text[i] == ' ') ++i;
      if (i + 1 >= text.size() || (text[i] != '0' && text[i] != '1')) return -1;
      const int answer = text[i] - '0';
      ++i;
      while (i < text.size() && text[i] == ' ') ++i;
      // The brace must follow the single digit, so 10} is refused and not read as 1.
      return i < text.size() && text[i] == '}' ? answer : -1;
    };
    // Reads exactly three digits, 102 as 1, 10, 102. Zero means there is no code here, as at the
    // declaration of a function whose parameters follow the parenthesis.
    auto code_at = [&](std::size_t at) {
      if (at + 3 > text.size()) return 0u;
      unsigned code = 0;
      for (std::size_t k = at; k < at + 3; ++k) {
        if (text[k] < '0' || text[k] > '9') return 0u;
        code = code * 10 + static_cast<unsigned>(text[k] - '0');
      }
      return code;
    };
    std::string literal;
    const std::string call = "expect_answers(";
    for (std::size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
      const unsigned code = code_at(at + call.size());
      // The end of this call's table bounds the row search, so that rows of a later call do not
      // get this code.
      const std::size_t end = text.find("})", at);
      if (code == 0 || end == std::string::npos) continue;
      for (std::size_t row = text.find("{\"", at); row < end; row = text.find("{\"", row + 1)) {
        const int answer = row_at(row + 1, literal);
        // `literal` may have been set even when the row is refused, so it counts only with an
        // answer of 0 or 1.
        if (answer >= 0) out.push_back({code, literal, answer, name});
      }
    }
    for (std::size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
      const unsigned code = code_at(at + 1);
      // In {108, "12345678-Z", 1} the code takes the three bytes after the brace and the comma is
      // the fourth. Rows of the other form have a quote after the brace, give code 0 and are not
      // added twice.
      if (code == 0 || at + 4 >= text.size() || text[at + 4] != ',') continue;
      std::size_t quote = at + 5;
      while (quote < text.size() && text[quote] == ' ') ++quote;
      if (quote >= text.size() || text[quote] != '"') continue;
      const int answer = row_at(quote, literal);
      if (answer >= 0) out.push_back({code, literal, answer, name});
    }
  }
  return out;
}

}  // namespace dlpv::scan::testing
