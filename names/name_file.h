// Reading the name file "spanish-name.txt" from the configuration directory
// into the two sorted name lists of the library state.
#pragma once

#include <cstddef>

namespace dlpv {

// Reads the name file once it opens: frees any lists held, reads both
// sections, folds, sorts and indexes them, and sets name_lists_loaded
// whatever went wrong while reading. Returns false, with nothing changed,
// when the file cannot be opened, so that a later call can try again.
bool load_name_lists();

// Reads a name file held in memory as load_name_lists reads an opened one:
// for the name-file fuzzer, which would otherwise spend its time writing
// and opening files.
void load_name_lists_from_memory(const unsigned char* data, std::size_t size);

}  // namespace dlpv
