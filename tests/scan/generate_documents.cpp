// Writes the scanner's generated documents as files, for the tests of the
// command and the fuzzer's seeds.
//   generate_documents SOURCE_DIR OUT_DIR COUNT
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/scan/documents.h"
#include "tests/scan/examples.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: generate_documents SOURCE_DIR OUT_DIR COUNT\n");
    return 2;
  }
  const std::filesystem::path out = argv[2];
  std::filesystem::create_directories(out);
  const auto examples = dlpv::scan::testing::load_examples(argv[1]);
  const auto documents = dlpv::scan::testing::generate_documents(
      examples, static_cast<std::size_t>(std::strtoul(argv[3], nullptr, 10)), 11);
  for (std::size_t d = 0; d < documents.size(); ++d) {
    char name[32];
    std::snprintf(name, sizeof name, "%04zu.txt", d);
    std::ofstream(out / name, std::ios::binary) << documents[d];
  }
  return 0;
}
