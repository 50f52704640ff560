// Writes the tests' generated candidates of every code as batch lines,
// CODE<TAB>CANDIDATE, for the command-line tests: cli_generated_batch SOURCE_DIR.
// A candidate with a line feed would be two lines, and is left out.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/generated.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cli_generated_batch SOURCE_DIR\n");
    return 2;
  }
  const auto known = dlpv::testing::known_candidates(argv[1]);
  dlpv::testing::CandidateGenerator generate(20261230);
  const std::vector<std::string> none;
  for (const std::uint32_t code : dlpv::testing::codes_with_rows()) {
    const auto found = known.find(code);
    const std::vector<std::string>& of_code = found == known.end() ? none : found->second;
    for (std::size_t length = 0; length <= 40; ++length)
      for (const std::string& candidate : generate.of_length(length, of_code)) {
        if (candidate.find('\n') != std::string::npos) continue;
        std::printf("%u\t", code);
        std::fwrite(candidate.data(), 1, candidate.size(), stdout);
        std::fputc('\n', stdout);
      }
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
