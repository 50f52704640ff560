// The exported entry of libdlpvalidate.so, loaded with dlopen, so that a
// figure includes the call a host really makes: through the dynamic symbol,
// with nothing inlined into the caller.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace dlpv::bench {

struct SharedLibrary {
  using Validate = int (*)(std::uint32_t, char*, std::int32_t);
  using SetCfgPath = char* (*)(const char*);
  using FreeRes = void (*)();

  Validate validate = nullptr;
  SetCfgPath set_cfg_path = nullptr;
  FreeRes free_res = nullptr;
};

// Exits with a message when the library or one of its exports is missing.
inline SharedLibrary open_shared_library(const char* path) {
  void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", path, dlerror());
    std::exit(2);
  }
  auto symbol = [&](const char* name) {
    void* s = dlsym(handle, name);
    if (s == nullptr) {
      std::fprintf(stderr, "%s has no export %s\n", path, name);
      std::exit(2);
    }
    return s;
  };
  SharedLibrary lib;
  lib.validate =
      reinterpret_cast<SharedLibrary::Validate>(symbol("validate_external_entity_value_impl"));
  lib.set_cfg_path =
      reinterpret_cast<SharedLibrary::SetCfgPath>(symbol("validate_external_entity_set_cfg_path"));
  lib.free_res =
      reinterpret_cast<SharedLibrary::FreeRes>(symbol("validate_external_entity_free_res"));
  return lib;
}

}  // namespace dlpv::bench
