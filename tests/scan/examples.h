// The examples the scanner is measured on: every candidate with a known
// answer in the benchmark corpora (bench/corpora/*.tsv) and in the tables of
// the validators' tests (tests/*_test.cpp), with where it came from.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bench/corpus_escape.h"

namespace dlpv::scan::testing {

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
      while (digits < 2 && i + 1 < s.size() && hex(s[i + 1]) >= 0)
        value = value * 16 + hex(s[++i]), ++digits;
      out += static_cast<char>(value);
    } else {
      out += e;
    }
  }
  return out;
}

inline std::string read_all(const std::filesystem::path& path) {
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
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::istringstream lines(read_all(file));
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || line[0] == '#') continue;
      const std::size_t tab1 = line.find('\t');
      const std::size_t tab2 = line.rfind('\t');
      if (tab1 == std::string::npos || tab2 == tab1) continue;
      const std::string answer = line.substr(tab2 + 1);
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
  const std::regex block(R"(expect_answers\((\d{3}),\s*\{)");
  const std::regex row(R"re(\{"((?:[^"\\]|\\.)*)"(?:sv)?,\s*([01])\})re");
  const std::regex case_row(R"re(\{(\d{3}),\s*"((?:[^"\\]|\\.)*)"(?:sv)?,\s*([01])\})re");
  for (const fs::path& file : files) {
    const std::string text = read_all(file);
    const std::string name = file.filename().string();
    for (auto it = std::sregex_iterator(text.begin(), text.end(), block);
         it != std::sregex_iterator(); ++it) {
      const auto code = static_cast<std::uint32_t>(std::stoul((*it)[1]));
      // The block ends at the "})" that closes its list.
      const std::size_t from = static_cast<std::size_t>(it->position(0) + it->length(0));
      const std::size_t to = text.find("})", from);
      const std::string body =
          text.substr(from, to == std::string::npos ? std::string::npos : to - from + 1);
      for (auto r = std::sregex_iterator(body.begin(), body.end(), row);
           r != std::sregex_iterator(); ++r)
        out.push_back({code, unescape_c((*r)[1]), (*r)[2] == "1", name});
    }
    for (auto r = std::sregex_iterator(text.begin(), text.end(), case_row);
         r != std::sregex_iterator(); ++r)
      out.push_back({static_cast<std::uint32_t>(std::stoul((*r)[1])), unescape_c((*r)[2]),
                     (*r)[3] == "1", name});
  }
  return out;
}

}  // namespace dlpv::scan::testing
