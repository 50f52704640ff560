#include "interface/state.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace dlpv {

namespace {
LibraryState state{};
}  // namespace

LibraryState& library_state() { return state; }

void release_name_index(NameIndex& index) {
  if (index.slots != nullptr) {
    // A small table clears the openings its keys set rather than all 8 KB
    // of them: the name-file fuzzer loads and releases a list per input.
    const std::size_t slot_count = index.mask + 1;
    if (slot_count * sizeof(NameIndex::Slot) >= sizeof index.openings) {
      std::memset(index.openings, 0, sizeof index.openings);
    } else {
      for (std::size_t s = 0; s < slot_count; ++s) {
        const NameIndex::Slot& slot = index.slots[s];
        if ((slot.tag & 0xFF) < 2) continue;  // empty, or a key of one byte
        unsigned char opening[2];
        std::memcpy(opening, index.keys + slot.offset, 2);
        const unsigned bit = opening[0] * 256u + opening[1];
        index.openings[bit / 64] &= ~(std::uint64_t{1} << (bit % 64));
      }
    }
  }
  std::free(index.slots);
  std::free(index.keys);
  index.slots = nullptr;
  index.keys = nullptr;
  index.mask = 0;
}

char* set_cfg_path(const char* dir_path) {
  // Reading through a null path would crash the host; keep the stored one.
  if (dir_path == nullptr) return state.cfg_path;
  std::size_t i = 0;
  for (; i < kCfgPathSize - 1 && dir_path[i] != '\0'; ++i) state.cfg_path[i] = dir_path[i];
  for (; i < kCfgPathSize - 1; ++i) state.cfg_path[i] = '\0';
  return state.cfg_path;
}

void release_name_lists() {
  if (state.first_name_list != nullptr) {
    std::free(state.first_name_list);
    state.first_name_list = nullptr;
  }
  if (state.last_name_list != nullptr) {
    std::free(state.last_name_list);
    state.last_name_list = nullptr;
  }
  state.first_name_count = 0;
  state.last_name_count = 0;
  release_name_index(state.first_name_index);
  release_name_index(state.last_name_index);
}

}  // namespace dlpv
