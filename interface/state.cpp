#include "interface/state.h"

#include <cstdlib>

namespace dlpv {

namespace {
LibraryState state{};
}  // namespace

LibraryState& library_state() { return state; }

void release_name_index(NameIndex& index) {
  std::free(index.slots);
  std::free(index.keys);
  index = NameIndex{};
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
