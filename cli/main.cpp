// dlpvalidate: judge candidates from the command line or a batch file.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "checks/ascii.h"
#include "cli/batch.h"
#include "dlpvalidate.h"
#include "interface/dispatch.h"
#include "interface/platform.h"
#ifdef DLPV_HAVE_SCAN
#include "cli/scan_command.h"
#endif

namespace {

namespace fs = std::filesystem;

// The shipped name file: beside an installed tool under share/, else in the
// source tree it was built from.
std::string default_names_dir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path installed = exe.parent_path().parent_path() / DLPV_INSTALL_DATA_SUBDIR;
    if (fs::exists(installed / "spanish-name.txt", ec)) return installed.string();
  }
  return DLPV_SOURCE_DATA_DIR;
}

void print_list() {
  for (std::uint32_t code = dlpv::kFirstCode; code <= dlpv::kLastCode; ++code) {
    const dlpv::Row* row = dlpv::row_of(code);
    if (row->kind == dlpv::RowKind::kNoValidator) continue;
    std::printf("%u\t%s\t%s\n", code, row->validator, row->description);
  }
}

bool parse_code(const std::string& text, std::uint32_t& code) {
  if (text.empty() || text.size() > 10) return false;
  unsigned long long value = 0;
  for (char c : text) {
    if (!dlpv::is_digit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 0xffffffffull) return false;
  code = static_cast<std::uint32_t>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef DLPV_HAVE_SCAN
  if (argc > 1 && std::strcmp(argv[1], "scan") == 0) return dlpv::cli::run_scan(argc - 1, argv + 1);
#endif
  CLI::App app{
      "Confirms candidate matches of sensitive data: answers 1 (accept) or 0 (reject) for each "
      "candidate of an entity type code.",
      "dlpvalidate"};
  app.footer(
      "Forms:\n  dlpvalidate CODE CANDIDATE...\n  dlpvalidate --batch [FILE]\n"
      "  dlpvalidate --list");
  app.set_version_flag("--version", std::string("dlpvalidate ") + DLPV_VERSION);

  std::vector<std::string> positional;
  std::string batch_file;
  std::string names_dir;
  bool list = false;
  app.add_option("CODE CANDIDATE", positional,
                 "entity type code, then the candidates to judge under it");
  auto* batch = app.add_option("--batch", batch_file,
                               "read CODE<TAB>CANDIDATE lines from FILE (default: standard "
                               "input) and write ANSWER<TAB>CODE<TAB>CANDIDATE")
                    ->expected(0, 1)
                    ->type_name("[FILE]");
  app.add_option("--names-dir", names_dir,
                 "directory holding spanish-name.txt (default: the shipped data directory)")
      ->type_name("DIR");
  app.add_flag("--list", list, "list every entity type code with its validator");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int rc = app.exit(e);
    return rc == 0 ? 0 : 2;
  }

  if (list) {
    print_list();
    return 0;
  }

  // Standard output carries the answers; the line the name loader writes
  // goes to standard error instead.
  dlpv::set_standard_output_hook([](const char* line) { std::fputs(line, stderr); });
  if (names_dir.empty()) names_dir = default_names_dir();
  if (names_dir.back() != '/') names_dir += '/';
  validate_external_entity_set_cfg_path(names_dir.c_str());

  if (batch->count() > 0) {
    if (!positional.empty()) {
      std::fprintf(stderr, "dlpvalidate: --batch takes no CODE or CANDIDATE arguments\n");
      return 2;
    }
    std::FILE* in = stdin;
    if (!batch_file.empty() && batch_file != "-") {
      in = std::fopen(batch_file.c_str(), "rb");
      if (in == nullptr) {
        std::fprintf(stderr, "dlpvalidate: cannot open '%s': %s\n", batch_file.c_str(),
                     std::strerror(errno));
        return 2;
      }
    }
    const long bad = dlpv::cli::run_batch(in, stdout, stderr);
    if (in != stdin) std::fclose(in);
    validate_external_entity_free_res();
    if (bad < 0) {
      std::fprintf(stderr, "dlpvalidate: read or write error\n");
      return 1;
    }
    return bad > 0 ? 1 : 0;
  }

  if (positional.size() < 2) {
    std::fprintf(stderr, "dlpvalidate: expected CODE and at least one CANDIDATE (see --help)\n");
    return 2;
  }
  std::uint32_t code = 0;
  if (!parse_code(positional[0], code)) {
    std::fprintf(stderr, "dlpvalidate: entity type code '%s' is not a number\n",
                 positional[0].c_str());
    return 2;
  }
  int status = 0;
  for (std::size_t i = 1; i < positional.size(); ++i) {
    std::string candidate = positional[i];  // the validator may write into its copy
    if (candidate.size() > INT32_MAX) {
      std::fprintf(stderr, "dlpvalidate: candidate %zu is too long\n", i);
      status = 1;
      continue;
    }
    const int answer = validate_external_entity_value_impl(
        code, candidate.data(), static_cast<std::int32_t>(candidate.size()));
    std::printf("%d\t%s\n", answer, positional[i].c_str());
  }
  validate_external_entity_free_res();
  return status;
}
