// The library's process-wide state: the configuration directory and the
// Spanish name lists read from the file in it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dlpv {

inline constexpr std::size_t kCfgPathSize = 1024;
inline constexpr std::size_t kNameRecordSize = 128;

// One name: a NUL-terminated string in a fixed 128-byte record.
struct NameRecord {
  char text[kNameRecordSize];
};

struct LibraryState {
  char cfg_path[kCfgPathSize];  // the last byte is never written
  NameRecord* first_name_list;  // allocated with std::malloc family, or null
  std::int32_t first_name_count;
  NameRecord* last_name_list;
  std::int32_t last_name_count;
  bool name_lists_loaded;  // set by the first load, never cleared
};

// Zero-initialised at load and never re-initialised.
LibraryState& library_state();

// Stores at most 1023 bytes of dir_path and NUL-fills the rest; a null
// dir_path leaves the stored path as it is. Returns the stored path.
char* set_cfg_path(const char* dir_path);

// Frees both name lists and sets their counts to 0; the loaded flag and the
// path stay.
void release_name_lists();

}  // namespace dlpv
