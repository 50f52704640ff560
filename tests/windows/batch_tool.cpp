// Answers CODE<TAB>CANDIDATE lines through dlpvalidate.dll one by one, in
// the command-line tool's default output (ANSWER<TAB>CODE<TAB>CANDIDATE, a
// CR before the line feed no part of the line), so that the DLL's answers can
// be set beside the Linux tool's. The tool itself is built for POSIX systems.
//   dlpvalidate_batch NAMES_DIR FILE
#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <cstdio>
#include <string>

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
  std::string input;
  char block[65536];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;)
    input.append(block, got);
  const bool read_failed = std::ferror(in) != 0;
  std::fclose(in);
  int status = read_failed ? 1 : 0;
  unsigned long number = 0;
  for (std::size_t at = 0; at < input.size();) {
    std::size_t stop = input.find('\n', at);
    const std::size_t next = stop == std::string::npos ? input.size() : stop + 1;
    if (stop == std::string::npos) stop = input.size();
    if (stop > at && next > stop && input[stop - 1] == '\r') --stop;
    const std::string line = input.substr(at, stop - at);
    at = next;
    ++number;
    const std::size_t tab = line.find('\t');
    std::uint64_t code = 0;
    bool digits = tab != std::string::npos && tab > 0;
    for (std::size_t i = 0; digits && i < tab; ++i) {
      digits = line[i] >= '0' && line[i] <= '9' && code <= 0xffffffffu;
      code = code * 10 + static_cast<std::uint64_t>(line[i] - '0');
    }
    if (!digits || code > 0xffffffffu) {
      std::fprintf(stderr, "dlpvalidate_batch: line %lu: no CODE<TAB>CANDIDATE\n", number);
      status = 1;
      continue;
    }
    // The validator may write into its copy; the line is echoed as read.
    std::string candidate = line.substr(tab + 1);
    candidate.push_back('\0');
    const int answer =
        validate_external_entity_value_impl(static_cast<std::uint32_t>(code), candidate.data(),
                                            static_cast<std::int32_t>(candidate.size() - 1));
    std::printf("%d\t", answer);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  }
  validate_external_entity_free_res();
  return std::fflush(stdout) == 0 ? status : 1;
}
