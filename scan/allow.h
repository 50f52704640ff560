// What a user has already looked at: an allow list of values and a baseline
// of earlier findings. Both are applied after the judge, by the tools.
#pragma once

#include <cstdint>
#include <regex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dlpv::scan {

// Every character but the last four as '*' (a UTF-8 sequence counts as one
// character): the form in which findings are reported and baselines kept.
std::string masked_form(std::string_view text);

// The lines of an allow list: a value, CODE:value (the code's number or
// name) or /regex/ (ECMAScript, searched in the match as written); '#'
// begins a comment line. A value is compared with the match without blanks
// and ASCII punctuation, capitals and small letters alike, so that
// "ES91 2100 0418 4502 0005 1332" also allows "es9121000418450200051332".
class AllowList {
 public:
  bool load(const std::string& path, std::string& error);
  bool allows(std::uint32_t code, std::string_view match) const;
  bool empty() const { return values_.empty() && expressions_.empty(); }

 private:
  struct Value {
    std::uint32_t code;  // 0: any code
    std::string compact;
  };
  std::vector<Value> values_;
  std::vector<std::regex> expressions_;
};

// An earlier `scan --format jsonl` output. A finding is in it when the same
// path holds a finding of the same code, length and masked match: offsets are
// not compared, so that an edit elsewhere in a file does not bring back what
// was accepted; each earlier finding covers one finding.
class Baseline {
 public:
  bool load(const std::string& path, std::string& error);
  // Whether the finding is in the baseline; a match counts once.
  bool take(std::string_view path, std::uint32_t code, std::uint64_t length,
            std::string_view masked);
  bool empty() const { return entries_.empty(); }

 private:
  std::unordered_map<std::string, std::uint64_t> entries_;
};

}  // namespace dlpv::scan
