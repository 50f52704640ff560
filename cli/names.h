// The Spanish name lists behind code 123, as the tool uses the core's names
// service: the directory set before any candidate is judged, and a warning
// when the file could not be read or gave an empty list.
#pragma once

#include <string>

namespace dlpv::cli {

// Points the library at `dir` (the shipped directory when empty).
void set_names_dir(std::string dir);

// After a code-123 call: warns once of a file that could not be read or gave
// an empty list; from the first read of the file on, nothing more is looked
// at.
void check_names();

// The shipped names directory: share/dlpvalidate beside the tool's own
// prefix, in an install as in the build tree.
std::string default_names_dir();

}  // namespace dlpv::cli
