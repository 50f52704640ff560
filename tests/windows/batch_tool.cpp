// Answers CODE<TAB>CANDIDATE lines through dlpvalidate.dll exactly as the
// command-line tool's batch mode does, so that the DLL's answers can be set
// beside the Linux library's.
//   dlpvalidate_batch NAMES_DIR FILE
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "cli/batch.h"
#include "dlpvalidate.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: dlpvalidate_batch NAMES_DIR FILE\n");
    return 2;
  }
  // Byte for byte, as on Linux: no CR added before each LF.
  _setmode(_fileno(stdout), _O_BINARY);
  validate_external_entity_set_cfg_path(argv[1]);
  std::FILE* in = std::fopen(argv[2], "rb");
  if (in == nullptr) {
    std::fprintf(stderr, "dlpvalidate_batch: cannot open '%s'\n", argv[2]);
    return 2;
  }
  const long bad = dlpv::cli::run_batch(in, stdout, stderr);
  std::fclose(in);
  validate_external_entity_free_res();
  return bad == 0 ? 0 : 1;
}
