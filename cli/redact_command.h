// dlpvalidate redact: writes text inputs again with every finding replaced
// (masked, labelled, pseudonymised or removed), to standard output, to a
// file, or in place.
#pragma once

namespace dlpv::cli {

// Runs the redact subcommand; argv[0] is "redact". Returns 0 when every input
// was redacted and written, 1 when an input could not be read or the output
// not written (a file redacted in place is then left as it was), 2 when the
// command line is wrong (a bad key file, an output that is a directory or one
// of the inputs included).
int run_redact(int argc, char** argv);

}  // namespace dlpv::cli
