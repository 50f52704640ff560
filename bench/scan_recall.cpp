// The share of the examples with a known answer that the scanner reports:
// every example is planted in prose between words, and the table gives, per
// code, how many accepted ones were found at their offset and how many
// rejected ones were reported as they stand. Misses are listed after it.
//   dlpvalidate_scan_recall [SOURCE_DIR]
#include <cstdio>
#include <map>
#include <string>

#include "bench/scan_prose.h"
#include "dlpvalidate.h"
#include "interface/core.h"
#include "interface/platform.h"
#include "scan/scanner.h"
#include "tests/scan/examples.h"

int main(int argc, char** argv) {
  const std::string source = argc > 1 ? argv[1] : DLPV_SOURCE_DIR;
  dlpv::set_standard_output_hook([](const char*) {});
  validate_external_entity_set_cfg_path((source + "/data/").c_str());
  const auto examples = dlpv::scan::testing::load_examples(source);
  std::string document;
  std::vector<std::size_t> offsets;
  dlpv::bench::Prose prose(7);
  for (const auto& e : examples) {
    prose.append(document, 40 + prose.below(60));
    document += ' ';
    offsets.push_back(document.size());
    document += e.text;
    document += ' ';
  }
  prose.append(document, 40);
  std::string error;
  const auto matcher = dlpv::scan::Matcher::compile(dlpv::scan::CodeSet::all(),
                                                    dlpv::core::names::first_names(), error);
  if (matcher == nullptr) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  const auto findings = matcher->find(document);
  std::map<std::pair<std::uint32_t, std::uint64_t>, std::vector<std::uint32_t>> at;
  for (const auto& f : findings) at[{f.code, f.offset}].push_back(f.length);
  struct Tally {
    int accepted = 0, found = 0, rejected = 0, reported = 0;
  };
  std::map<std::uint32_t, Tally> tally;
  std::vector<std::string> misses;
  for (std::size_t i = 0; i < examples.size(); ++i) {
    const auto& e = examples[i];
    Tally& t = tally[e.code];
    const std::uint64_t offset = offsets[i];
    if (e.expected == 1) {
      ++t.accepted;
      bool found = at.count({e.code, offset}) != 0;
      // A name is found from its first name on: "Sr. Juan Garcia" from Juan.
      if (!found && e.code == 123)
        for (const auto& f : findings)
          if (f.code == 123 && f.offset > offset && f.offset < offset + e.text.size()) found = true;
      if (found)
        ++t.found;
      else
        misses.push_back(std::to_string(e.code) + "\t" + e.source + "\t" + e.text);
    } else {
      ++t.rejected;
      const auto it = at.find({e.code, offset});
      if (it != at.end())
        for (std::uint32_t length : it->second)
          if (length == e.text.size()) ++t.reported;
    }
  }
  int accepted = 0, found = 0;
  std::printf("code\tname\taccepted\tfound\trecall\trejected\treported\n");
  for (const auto& [code, t] : tally) {
    std::printf("%u\t%s\t%d\t%d\t%.0f%%\t%d\t%d\n", code, dlpv::row_of(code)->name, t.accepted,
                t.found, t.accepted ? 100.0 * t.found / t.accepted : 100.0, t.rejected, t.reported);
    accepted += t.accepted;
    found += t.found;
  }
  std::printf("all\t\t%d\t%d\t%.1f%%\n\nmissed:\n", accepted, found, 100.0 * found / accepted);
  for (const auto& m : misses) {
    std::string shown;
    for (char c : m)
      shown += (c == '\n'   ? std::string("\\n")
                : c == '\r' ? std::string("\\r")
                            : std::string(1, c));
    std::printf("%s\n", shown.c_str());
  }
  return 0;
}
