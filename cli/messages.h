// What the tool says on standard error: errors and warnings, each opened by
// the program's name, with the bytes of the input shown escaped and cut.
#pragma once

#include <string>
#include <string_view>

namespace dlpv::cli {

// How an input is named in messages: its path (escaped as text output
// escapes it: a line feed or a control byte in a name cannot forge or hide a
// line), or "standard input".
std::string input_name(const std::string& path);

// Bytes of the input as a message shows them: printable ASCII as itself, a
// backslash doubled, anything else \xNN; past `limit` bytes cut, with "...".
std::string shown(std::string_view bytes, std::size_t limit = 40);

// "dlpvalidate: TEXT" and a line feed, on standard error, whole even when
// several threads write at once.
void say(std::string_view text);

// A warning (its text says "warning:" where it belongs): said once per run
// for each `kind`, and not at all under --quiet.
enum class Warning { kNoValidator, kNames, kCount };
void warn_once(Warning kind, std::string_view text);
// Whether the warning of `kind` is to be said now (once per run, not under
// --quiet), for a caller that writes it among other lines.
bool claim_warning(Warning kind);

// Lines that each open with the program's name and end with a line feed,
// written at once as say() writes one.
void say_lines(std::string_view lines);
void set_quiet(bool quiet);
bool quiet();

// "cannot read NAME: the system's error text" and the like: what failed, on
// which file, and why.
std::string io_error(const char* what, const std::string& name, int error_number);

}  // namespace dlpv::cli
