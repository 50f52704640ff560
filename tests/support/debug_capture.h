// Collects the lines the library writes to its debug output channel while in
// scope.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "interface/platform.h"

namespace dlpv::testing {

class DebugCapture {
 public:
  DebugCapture() {
    set_debug_output_hook(&DebugCapture::record);
    lines().clear();
  }
  ~DebugCapture() { set_debug_output_hook(nullptr); }
  DebugCapture(const DebugCapture&) = delete;
  DebugCapture& operator=(const DebugCapture&) = delete;

  std::vector<std::string> take() {
    std::lock_guard lock(mutex());
    std::vector<std::string> out;
    out.swap(lines());
    return out;
  }

 private:
  static std::vector<std::string>& lines() {
    static std::vector<std::string> v;
    return v;
  }
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static void record(const char* line) {
    std::lock_guard lock(mutex());
    lines().emplace_back(line);
  }
};

}  // namespace dlpv::testing
