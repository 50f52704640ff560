// The Spanish name lists behind code 123. The library loads them at the
// first code-123 call that finds the file, and leaves the serialisation of
// that load to its caller: until the lists are loaded every such call runs
// under one lock, after it none does. So the file is read exactly once,
// whatever happens to it while a batch runs.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

namespace dlpv::cli {

// Points the library at `dir` (the shipped directory when empty).
void set_names_dir(std::string dir);

namespace detail {
extern std::atomic<bool> names_loaded;
extern std::mutex name_load;
// After a call under the lock: notes a load, and warns of a file that could
// not be read or gave an empty list.
void after_name_call();
}  // namespace detail

// Runs `judge`, a code-123 call into the library, as the load requires.
template <typename Judge>
auto with_names(Judge judge) -> decltype(judge()) {
  if (detail::names_loaded.load(std::memory_order_acquire)) return judge();
  const std::lock_guard<std::mutex> lock(detail::name_load);
  auto result = judge();
  detail::after_name_call();
  return result;
}

// The shipped names directory: share/dlpvalidate beside the tool's own
// prefix, in an install as in the build tree.
std::string default_names_dir();

}  // namespace dlpv::cli
