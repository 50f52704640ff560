// dlpvalidate redact: writes text inputs again with every finding replaced
// (masked, labelled, pseudonymised or removed), to standard output, to a
// file, or in place; documents, archives and compressed streams as their text.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <utility>

namespace dlpv::cli {

// Adds the redact subcommand and its options to `app`; the function runs it
// once it is chosen and returns its exit status: 0 when every input was
// redacted and written, 1 when an input could not be read whole (a document
// is then not written) or redacted in place, or the output not written (a
// file redacted in place is then left as it was), 2 when the command line is
// wrong (a bad key file, allow list, baseline or size, an output that is a
// directory or one of the inputs included).
std::pair<CLI::App*, std::function<int()>> add_redact_command(CLI::App& app);

}  // namespace dlpv::cli
