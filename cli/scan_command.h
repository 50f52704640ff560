// dlpvalidate scan: finds the candidates of the chosen codes in files and
// reports those that the codes' validators accept.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <utility>

namespace dlpv::cli {

// Scan's exit statuses: 0 when nothing was found, 1 when something was (as
// secret scanners do), this after an error.
inline constexpr int kScanStatusError = 2;

// Adds the scan subcommand and its options to `app`; the function runs it
// once it is chosen and returns its exit status.
std::pair<CLI::App*, std::function<int()>> add_scan_command(CLI::App& app);

}  // namespace dlpv::cli
