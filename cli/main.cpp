// dlpvalidate: judge candidates from the command line or a batch file.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "cli/judging.h"
#include "cli/messages.h"
#include "cli/output.h"
#include "interface/core.h"
#include "scan/sinks/escape.h"
#ifdef DLPV_HAVE_SCAN
#include "cli/scan_command.h"
#endif

namespace {

using dlpv::cli::kStatusError;
using dlpv::cli::kStatusOk;
using dlpv::cli::kStatusUsage;

constexpr char kFooter[] = R"(Forms:
  dlpvalidate [OPTIONS] CODE CANDIDATE...        ANSWER<TAB>CANDIDATE lines
  dlpvalidate [OPTIONS] --batch [FILE]           ANSWER<TAB>CODE<TAB>CANDIDATE lines
  dlpvalidate explain [OPTIONS] CODE CANDIDATE...
  dlpvalidate explain [OPTIONS] --batch [FILE]   ANSWER<TAB>CODE<TAB>CANDIDATE<TAB>REASON
  dlpvalidate --list                             CODE<TAB>NAME<TAB>VALIDATOR<TAB>DESCRIPTION<TAB>LAYOUT
  dlpvalidate scan [OPTIONS] [PATH...]           findings in documents (scan --help)

ANSWER is 1 (accept) or 0 (reject). A candidate that starts with '-' follows
'--', which ends the options.

Exit status:
  0  every candidate was answered
  1  a batch line could not be read as CODE<TAB>CANDIDATE (the other lines are
     answered), or reading or writing failed
  2  the command line is wrong
  3  with --fail-on-reject: a candidate was rejected, and nothing else failed
  scan has its own: 1 findings (as secret scanners do), 0 none, 2 an error

Examples:
  dlpvalidate 105 2020-02-29 2019-02-29
  dlpvalidate IBAN GB82WEST12345698765432
  dlpvalidate --batch candidates.tsv --summary
  printf '108\t12345678Z\n' | dlpvalidate explain --batch
  dlpvalidate 108 -- -12345678
  dlpvalidate --fail-on-reject --quiet 102 "$IBAN" && echo valid)";

// --list: every code that selects a validator, with its name and the
// layouts it accepts.
int print_list() {
  dlpv::cli::OutBuffer out;
  for (const std::uint32_t code : dlpv::core::codes()) {
    const dlpv::Row* row = dlpv::core::row(code);
    out.append(std::to_string(code));
    out.push('\t');
    out.append(row->name);
    out.push('\t');
    out.append(row->validator);
    out.push('\t');
    out.append(row->description);
    out.push('\t');
    out.append(row->layout);
    out.push('\n');
  }
  dlpv::cli::Output output("--list");
  output.write(out);
  return output.ok() ? kStatusOk : kStatusError;
}

// Help and version go to standard output, which may fail like any output.
int flushed_standard_output() {
  std::cout.flush();
  if (std::cout) return kStatusOk;
  dlpv::cli::say(dlpv::cli::io_error("cannot write", "standard output", errno));
  return kStatusError;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Confirms candidate matches of sensitive data: answers 1 (accept) or 0 (reject) for each "
      "candidate of an entity type code.",
      "dlpvalidate"};
  app.footer(kFooter);
  app.set_version_flag("--version", std::string("dlpvalidate ") + DLPV_VERSION);
  app.require_subcommand(0, 1);

  dlpv::cli::Request answers;
  dlpv::cli::add_judging_options(app, answers);
  bool list = false;
  app.add_flag("--list", list, "list every entity type code with its validator");

  // Subcommands: each adds itself to the app and says how it runs once chosen.
  std::vector<std::pair<CLI::App*, std::function<int()>>> commands;
  dlpv::cli::Request reasons;
  CLI::App* explain = app.add_subcommand(
      "explain", "as the answers, with the reason for each: accepted, or rejected and why");
  dlpv::cli::add_judging_options(*explain, reasons);
  commands.emplace_back(explain, [&] {
    return reasons.conflicting() ? kStatusUsage : dlpv::cli::run_request(reasons, true);
  });
#ifdef DLPV_HAVE_SCAN
  commands.push_back(dlpv::cli::add_scan_command(app));
#endif

  // A command is the first argument or none: "explain" further on is a
  // candidate.
  for (auto& [command, run] : commands)
    command->disabled(argc < 2 || command->get_name() != argv[1]);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Each command's help names its own options, and a write that fails
    // ends with that command's error status.
    const bool scan = argc > 1 && std::strcmp(argv[1], "scan") == 0;
    if (e.get_exit_code() == 0) {
      app.exit(e);
      const int status = flushed_standard_output();
#ifdef DLPV_HAVE_SCAN
      if (scan && status != kStatusOk) return dlpv::cli::kScanStatusError;
#endif
      return status;
    }
    // The message may quote an argument, whose bytes are shown escaped.
    dlpv::cli::say(dlpv::scan::sinks::text(e.what()) + "\nRun 'dlpvalidate " +
                   (scan ? "scan " : "") + "--help' for more information.");
    return kStatusUsage;
  }
  for (auto& [command, run] : commands)
    if (command->parsed()) return run();
  if (list) {
    for (const CLI::Option* option : answers.judging_options)
      if (option->count() > 0) {
        dlpv::cli::say("--list takes no other options or arguments");
        return kStatusUsage;
      }
    return print_list();
  }
  if (answers.conflicting()) return kStatusUsage;
  return dlpv::cli::run_request(answers, false);
}
