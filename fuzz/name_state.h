// What the name-file fuzzer assumes of names/, and the one thing it does to
// the library's state beyond the exports.
//
// Assumed: the name lists, their counts and the loaded flag live in
// LibraryState (interface/state.h), and load_name_lists_from_memory
// (names/name_file.h) reads a file's bytes into them as the first code-123
// call reads the opened file. The exports never clear the flag, so a process
// loads the file once; clearing it after a release returns the library to its
// fresh state, ready for the next file.
#pragma once

#include "interface/state.h"

namespace dlpv::fuzz {

inline void return_to_fresh_name_state() {
  release_name_lists();
  library_state().name_lists_loaded = false;
}

}  // namespace dlpv::fuzz
