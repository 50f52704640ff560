// The DLL as a host loads it at run time: loading succeeds, the three
// functions are found under their plain names and answer, nothing else is
// found, and unloading succeeds.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <thread>

namespace {

using Validate = int(__cdecl*)(std::uint32_t, char*, std::int32_t);
using SetCfgPath = char*(__cdecl*)(const char*);
using FreeRes = void(__cdecl*)();

template <typename F>
F find(HMODULE dll, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
}

TEST(Dll, LoadsAnswersAndUnloads) {
  HMODULE dll = LoadLibraryA("dlpvalidate.dll");
  ASSERT_NE(dll, nullptr) << "error " << GetLastError();

  const auto validate = find<Validate>(dll, "validate_external_entity_value_impl");
  const auto set_cfg_path = find<SetCfgPath>(dll, "validate_external_entity_set_cfg_path");
  const auto free_res = find<FreeRes>(dll, "validate_external_entity_free_res");
  ASSERT_NE(validate, nullptr);
  ASSERT_NE(set_cfg_path, nullptr);
  ASSERT_NE(free_res, nullptr);
  for (const char* name : {"DllMain", "_validate_external_entity_value_impl",
                           "validate_external_entity_value_impl@12", "dispatch"})
    EXPECT_EQ(GetProcAddress(dll, name), nullptr) << name;

  char leap_day[] = "2020-02-29";
  char no_such_day[] = "2019-02-29";
  EXPECT_EQ(validate(105, leap_day, 10), 1);
  EXPECT_EQ(validate(105, no_such_day, 10), 0);
  EXPECT_EQ(validate(999, nullptr, -1), 1);
  EXPECT_STREQ(set_cfg_path("C:\\dlp\\"), "C:\\dlp\\");

  // Threads started and ended while the DLL is loaded bring their own
  // notifications.
  std::thread([] {}).join();
  free_res();
  EXPECT_TRUE(FreeLibrary(dll));
}

}  // namespace
