// The name lists: a three-word candidate against the shipped file, and the
// load of a generated file of many names.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "dlpvalidate.h"
#include "interface/core.h"
#include "interface/platform.h"

namespace {

namespace fs = std::filesystem;

// Swallows whatever the library would print, once main has installed it as the output hook.
void quiet(const char*) {}

// Forgets the lists and the loaded flag, so that the next code-123 call reads
// the file again.
void unload() { dlpv::core::names::reload(); }

// Times one candidate of code 123 with the lists already in memory. The answer check before the
// loop also serves as the first call after unload(), so the file is read there and not inside the
// timed loop. A wrong answer ends the benchmark with an error instead of giving a figure for it.
void three_words(benchmark::State& state, const char* candidate, int expected) {
  unload();
  validate_external_entity_set_cfg_path(DLPV_DATA_DIR);
  const std::string text = candidate;
  // The validator takes a writable buffer, so it works on scratch while text keeps the original
  // bytes.
  std::string scratch = text;
  if (validate_external_entity_value_impl(123, scratch.data(), static_cast<int>(scratch.size())) !=
      expected) {
    state.SkipWithError("unexpected answer");
    return;
  }
  for (auto _ : state) {
    // Each call starts from the same bytes, whatever the last one did to the buffer. The figure
    // includes this short copy, which fits the capacity scratch already has.
    scratch.assign(text);
    benchmark::DoNotOptimize(
        validate_external_entity_value_impl(123, scratch.data(), static_cast<int>(scratch.size())));
  }
  // A rate turned upside down is seconds per candidate: 2,000,000 iterations in one second give
  // 0.0000005, which the library prints as 500n.
  state.counters["ns_per_candidate"] =
      benchmark::Counter(static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Syllables with the accented letters the fold reduces, in a random order
// the load has to sort.
std::string generated_name(std::mt19937& random) {
  static const char* const kSyllables[] = {"ma", "rí",  "jo", "sé",  "gar", "cía",    "lo", "pez",
                                           "mu", "ñoz", "NÚ", "ñez", "be",  "go",     "ña", "Ál",
                                           "va", "ro",  "ti", "na",  "del", "de la ", "Ví", "tor"};
  std::string name;
  // Two to five syllables out of 24, so a large file repeats many names: only 24 * 24 = 576 of
  // them have two syllables.
  const int parts = 2 + static_cast<int>(random() % 4);
  for (int i = 0; i < parts; ++i) name += kSyllables[random() % std::size(kSyllables)];
  return name;
}

fs::path write_name_file(std::int64_t names) {
  const fs::path dir =
      fs::temp_directory_path() / ("dlpvalidate-names-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::FILE* out = std::fopen((dir / "spanish-name.txt").c_str(), "wb");
  // The fixed seed makes each run load the same names.
  std::mt19937 random(123);
  // The two headers must add up to names, so the last names take the odd one: 5 gives 2 first and
  // 3 last names.
  const std::int64_t first = names / 2;
  std::fprintf(out, "FIRST-NAME-TOTAL=%lld\n", static_cast<long long>(first));
  for (std::int64_t i = 0; i < first; ++i)
    std::fprintf(out, "%s\n", generated_name(random).c_str());
  std::fprintf(out, "LAST-NAME-TOTAL=%lld\n", static_cast<long long>(names - first));
  for (std::int64_t i = first; i < names; ++i)
    std::fprintf(out, "%s\n", generated_name(random).c_str());
  std::fclose(out);
  return dir;
}

void load_file(benchmark::State& state) {
  const fs::path dir = write_name_file(state.range(0));
  // The path of dir has no slash at its end, so one is added before it is handed over as the data
  // directory.
  validate_external_entity_set_cfg_path((dir.string() + "/").c_str());
  char candidate[] = "Juan Garcia";
  for (auto _ : state) {
    // Without this only the first iteration would read the file, and the others would time a
    // single validation.
    unload();
    validate_external_entity_value_impl(123, candidate, 11);
  }
  const dlpv::core::names::Status read = dlpv::core::names::status();
  // The expected number is that of the lines written, repeated names included.
  if (read.first_names + read.last_names != state.range(0))
    state.SkipWithError("not every name was read");
  // Drops the generated names before their file goes. The configured path still points at the
  // removed directory, so a benchmark that runs later has to set its own, as three_words does.
  unload();
  fs::remove_all(dir);
}

}  // namespace

BENCHMARK_CAPTURE(three_words, accepted, "José García López", 1);
BENCHMARK_CAPTURE(three_words, first_then_two_last_misses, "Juan Xxxx Yyyy", 0);
BENCHMARK_CAPTURE(three_words, no_first_name, "Xxxx Yyyy Zzzz", 0);
// The million names are 500,000 first and 500,000 last ones. The iteration count is fixed because
// one load is long enough to measure.
BENCHMARK(load_file)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(5);
int main(int argc, char** argv) {
  // The loader's fixed line would be written once per load.
  dlpv::set_standard_output_hook(quiet);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
