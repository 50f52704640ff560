// The telephone candidates of a mix file (lines CODE<TAB>CANDIDATE[<TAB>...],
// escaped as bench/corpus.h writes them) through this library's exported
// entry (the shared library, loaded with dlopen) and through libphonenumber's
// parse-and-validate for the code's country, side by side in one process.
// Prints, per code and for all telephone codes interleaved: candidates, ns
// per candidate of each, their ratio, and how often the answers differ.
#include <phonenumbers/logger.h>
#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/corpus.h"
#include "bench/shared_library.h"
#include "bench/timing.h"

namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

// The country of each telephone code: the German numbering plan, and the 25
// plans of the area-code matcher in the order of their codes.
const std::map<std::uint32_t, const char*> kRegions = {
    {306, "DE"}, {343, "AT"}, {344, "BE"}, {345, "BG"}, {346, "HR"}, {347, "CY"}, {348, "CZ"},
    {349, "DK"}, {350, "EE"}, {351, "FI"}, {352, "GR"}, {353, "HU"}, {354, "IE"}, {355, "IT"},
    {356, "LV"}, {357, "LT"}, {358, "LU"}, {359, "MT"}, {360, "NL"}, {361, "PL"}, {362, "PT"},
    {363, "RO"}, {364, "SK"}, {365, "SI"}, {366, "ES"}, {367, "SE"},
};

using dlpv::bench::Candidate;

volatile int sink = 0;

int ours(const dlpv::bench::SharedLibrary& lib, Candidate& c) {
  return lib.validate(c.code, c.text.data(), static_cast<std::int32_t>(c.text.size()));
}

int theirs(const PhoneNumberUtil& util, const Candidate& c) {
  PhoneNumber number;
  if (util.Parse(c.text, kRegions.at(c.code), &number) != PhoneNumberUtil::NO_PARSING_ERROR)
    return 0;
  return util.IsValidNumber(number) ? 1 : 0;
}

void compare(const char* label, const char* region, std::vector<Candidate>& candidates,
             const dlpv::bench::SharedLibrary& lib, const PhoneNumberUtil& util) {
  long only_ours = 0, only_theirs = 0;
  for (Candidate& c : candidates) {
    const int a = ours(lib, c);
    const int b = theirs(util, c);
    only_ours += a && !b;
    only_theirs += b && !a;
  }
  const double ns_ours = dlpv::bench::ns_per_call(candidates.size(), [&] {
    int s = 0;
    for (Candidate& c : candidates) s += ours(lib, c);
    sink = s;
  });
  const double ns_theirs = dlpv::bench::ns_per_call(
      candidates.size(),
      [&] {
        int s = 0;
        for (const Candidate& c : candidates) s += theirs(util, c);
        sink = s;
      },
      3);
  std::printf("%s\t%s\t%zu\t%.2f\t%.2f\t%.1f\t%ld\t%ld\n", label, region, candidates.size(),
              ns_ours, ns_theirs, ns_theirs / ns_ours, only_ours, only_theirs);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dlpvalidate_phone_compare MIX_FILE\n");
    return 2;
  }
  const auto lib = dlpv::bench::open_shared_library(DLPV_SHARED_LIBRARY);
  PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
  // Parse failures are answers here, not news.
  util.SetLogger(new i18n::phonenumbers::NullLogger());

  std::vector<Candidate> all;
  std::map<std::uint32_t, std::vector<Candidate>> by_code;
  for (Candidate& c : dlpv::bench::read_candidate_file(argv[1])) {
    if (!kRegions.contains(c.code)) continue;
    all.push_back(c);
    by_code[c.code].push_back(std::move(c));
  }
  if (all.empty()) {
    std::fprintf(stderr, "no telephone candidates in %s\n", argv[1]);
    return 2;
  }
  std::printf(
      "# code\tregion\tcandidates\tns ours\tns libphonenumber\tratio\taccepted only by "
      "ours\taccepted only by libphonenumber\n");
  for (auto& [code, candidates] : by_code)
    compare(std::to_string(code).c_str(), kRegions.at(code), candidates, lib, util);
  compare("all", "-", all, lib, util);
  lib.free_res();
  return 0;
}
