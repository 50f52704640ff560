// dlpvalidate scan: finds the candidates of the chosen codes in files and
// reports those that the codes' validators accept.
#pragma once

namespace dlpv::cli {

// Runs the scan subcommand; argv[0] is "scan". Returns 0 when nothing was
// found, 1 when something was, 2 after an error.
int run_scan(int argc, char** argv);

}  // namespace dlpv::cli
