// dlpvalidate_write_databases NAMES_DIR OUTPUT: the build step that compiles
// the pattern databases of every code, with the first names of NAMES_DIR's
// name list, into the file shipped beside that list (scan/database_cache.h).
#include <cstdio>
#include <string>

#include "interface/core.h"
#include "interface/platform.h"
#include "scan/database_cache.h"
#include "scan/scanner.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s NAMES_DIR OUTPUT\n", argv[0]);
    return 2;
  }
  std::string names_dir = argv[1];
  if (names_dir.empty() || names_dir.back() != '/') names_dir += '/';
  if (!dlpv::core::names::set_dir(names_dir)) {
    std::fprintf(stderr, "%s: the names directory is too long\n", argv[0]);
    return 2;
  }
  dlpv::set_standard_output_hook([](const char*) {});  // the name loader's line
  const dlpv::scan::FirstNames names = dlpv::core::names::first_names();
  if (names.empty()) {
    std::fprintf(stderr, "%s: no first names in %sspanish-name.txt\n", argv[0], names_dir.c_str());
    return 1;
  }
  const std::string output = argv[2];
  std::remove(output.c_str());
  dlpv::scan::write_databases_to(output);
  std::string error;
  if (dlpv::scan::Matcher::compile(dlpv::scan::CodeSet::all(), names, error) == nullptr) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return 1;
  }
  if (std::FILE* written = std::fopen(output.c_str(), "rb")) {
    std::fclose(written);
    return 0;
  }
  std::fprintf(stderr, "%s: %s could not be written\n", argv[0], output.c_str());
  return 1;
}
