// What the name-file fuzzer assumes of names/, and the one thing it does to
// the library's state beyond the exports.
//
// Assumed: the name lists, their counts and the loaded flag live in
// LibraryState (interface/state.h), and the first code-123 call while the
// flag is clear reads cfg_path followed by "spanish-name.txt" into them. The
// exports never clear the flag, so a process loads the file once; clearing it
// after a release returns the library to its fresh state, and the next
// code-123 call loads the file again through the same path that an engine's
// first call takes.
#pragma once

#include "interface/state.h"

namespace dlpv::fuzz {

inline void return_to_fresh_name_state() {
  release_name_lists();
  library_state().name_lists_loaded = false;
}

}  // namespace dlpv::fuzz
