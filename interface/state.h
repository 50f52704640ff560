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

// A list's names as the order compares them, ASCII capitals made small, in
// an open-addressed hash table the loader builds beside the sorted records.
// Each key is stored in whole words, zero-padded; a slot's tag holds high
// bits of the key's hash and, in its lowest byte, the key's length, so that
// 0 marks an empty slot. A list whose table could not be allocated has
// null slots and is searched in its sorted records instead.
struct NameIndex {
  struct Slot {
    std::uint32_t tag;
    std::uint32_t offset;  // of the key's first word in keys
  };
  Slot* slots;          // mask + 1 of them, allocated with std::malloc family, or null
  std::uint64_t* keys;  // allocated with std::malloc family, or null
  std::size_t mask;
  // Bit a * 256 + b is set when a name of two bytes or more begins with the
  // bytes a, b.
  std::uint64_t openings[256 * 256 / 64];
};

struct LibraryState {
  char cfg_path[kCfgPathSize];  // the last byte is never written
  NameRecord* first_name_list;  // allocated with std::malloc family, or null
  std::int32_t first_name_count;
  NameRecord* last_name_list;
  std::int32_t last_name_count;
  NameIndex first_name_index;
  NameIndex last_name_index;
  bool name_lists_loaded;  // set by the first load, never cleared
};

// Zero-initialised at load and never re-initialised.
LibraryState& library_state();

// Stores at most 1023 bytes of dir_path and NUL-fills the rest; a null
// dir_path leaves the stored path as it is. Returns the stored path.
char* set_cfg_path(const char* dir_path);

// Frees the table and keys of one index and clears it.
void release_name_index(NameIndex& index);

// Frees both name lists and their indexes and sets their counts to 0; the
// loaded flag and the path stay.
void release_name_lists();

}  // namespace dlpv
