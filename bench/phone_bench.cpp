// The area-code matcher against the literal one-code-at-a-time reading of its
// rules, plan by plan, over the candidates of bench/corpora/phone.tsv. Both
// are checked against the corpus answers before timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/corpus.h"
#include "phone/area_code_phone.h"
#include "phone/phone_plans.h"
#include "tests/support/literal_area_code_phone.h"

namespace {

using dlpv::bench::Candidate;

// The corpus candidates of the area-code types.
std::map<std::uint32_t, std::vector<Candidate>> load_area_code_candidates() {
  std::map<std::uint32_t, std::vector<Candidate>> by_type;
  // Having a plan is what makes a type an area-code type here. Every key that is kept therefore
  // has a plan, and main relies on this when it dereferences phone_plan_of(type) without a test.
  for (auto& [code, candidates] : dlpv::bench::load_corpora(DLPV_CORPORA_DIR))
    if (dlpv::phone_plan_of(code) != nullptr) by_type[code] = std::move(candidates);
  return by_type;
}

// Gives the matcher the same signature as literal below, so that either can be the template
// argument of bench_matcher and both take the same corpus strings.
int indexed(const std::string& text, const dlpv::phone_plan& plan) {
  return dlpv::match_area_code_phone(reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<std::int32_t>(text.size()), plan);
}

int literal(const std::string& text, const dlpv::phone_plan& plan) {
  return dlpv::testing::literal_area_code_phone(text, plan);
}

// The matcher is a template argument, not a run-time pointer, so both variants are called directly
// and the loop around them costs the same. The plan and the candidates are only pointed to and
// must outlive the run.
template <int (*Matcher)(const std::string&, const dlpv::phone_plan&)>
void bench_matcher(benchmark::State& state, const dlpv::phone_plan* plan,
                   const std::vector<Candidate>* candidates) {
  for (auto _ : state)
    for (const Candidate& c : *candidates) benchmark::DoNotOptimize(Matcher(c.text, *plan));
  // One iteration is a pass over all candidates, hence the product: 1,000 passes over 200
  // candidates are 200,000 calls, and 0.02 seconds for them print as 100n.
  state.counters["ns_per_candidate"] =
      benchmark::Counter(static_cast<double>(state.iterations() * candidates->size()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

int main(int argc, char** argv) {
  // The registered benchmarks keep pointers to the vectors in this map, so it must stay alive and
  // unchanged until they have run.
  static const auto by_type = load_area_code_candidates();
  if (by_type.empty()) {
    std::fprintf(stderr, "no area-code candidates in %s/phone.tsv\n", DLPV_CORPORA_DIR);
    return 1;
  }
  // Differences are counted rather than ending the check at the first, so one run lists them all.
  // Any of them stops the program before timing, since the speed of a wrong answer means nothing.
  int wrong = 0;
  for (const auto& [type, candidates] : by_type)
    for (const Candidate& c : candidates) {
      const dlpv::phone_plan& plan = *dlpv::phone_plan_of(type);
      if (indexed(c.text, plan) != c.expected || literal(c.text, plan) != c.expected) {
        std::fprintf(stderr, "answer differs: type %u, candidate '%s'\n", type, c.text.c_str());
        ++wrong;
      }
    }
  if (wrong > 0) return 1;

  for (const auto& [type, candidates] : by_type) {
    const dlpv::phone_plan* plan = dlpv::phone_plan_of(type);
    std::string name = std::to_string(type) + "/" + std::string(plan->country);
    // Blanks in a country's name become underscores, which keeps the benchmark name a single word.
    std::replace(name.begin(), name.end(), ' ', '_');
    // Registered at run time because the types come from the corpus. The two matchers of a plan
    // follow each other, so their figures stand side by side in the report.
    benchmark::RegisterBenchmark(("area_code/indexed/" + name).c_str(), bench_matcher<indexed>,
                                 plan, &candidates);
    benchmark::RegisterBenchmark(("area_code/literal/" + name).c_str(), bench_matcher<literal>,
                                 plan, &candidates);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
