// dlpvalidate scan: finds the candidates of the chosen codes in files and
// reports those that the codes' validators accept.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>
#include <utility>

#include "scan/scanner.h"

namespace dlpv::cli {

// Scan's exit statuses: 0 when nothing was found, 1 when something was (as
// secret scanners do), this after an error.
inline constexpr int kScanStatusError = 2;

// Adds the scan subcommand and its options to `app`; the function runs it
// once it is chosen and returns its exit status.
std::pair<CLI::App*, std::function<int()>> add_scan_command(CLI::App& app);

// The first names code 123's patterns begin with, where the codes hold 123:
// the list of names_dir (the shipped data directory when empty; it is given
// its closing '/'), with a warning when that list has none. Scan and redact
// load them alike.
scan::FirstNames load_first_names(const scan::CodeSet& codes, std::string& names_dir);

}  // namespace dlpv::cli
