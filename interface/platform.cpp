// The one file that knows which platform the library runs on.
#include "interface/platform.h"

#include <atomic>
#include <cstdio>

#if defined(_WIN32)
#include <windows.h>
#else
#include <syslog.h>
#endif

namespace dlpv {

namespace {
std::atomic<DebugOutputHook> hook{nullptr};
std::atomic<StandardOutputHook> stdout_hook{nullptr};
}  // namespace

void set_debug_output_hook(DebugOutputHook new_hook) { hook.store(new_hook); }

void debug_output(const char* line) {
  if (DebugOutputHook h = hook.load(std::memory_order_relaxed)) {
    h(line);
    return;
  }
#if defined(_WIN32)
  OutputDebugStringA(line);
#else
  syslog(LOG_DEBUG, "%s", line);
#endif
}

void set_standard_output_hook(StandardOutputHook new_hook) { stdout_hook.store(new_hook); }

void standard_output(const char* line) {
  if (StandardOutputHook h = stdout_hook.load(std::memory_order_relaxed)) {
    h(line);
    return;
  }
  std::fputs(line, stdout);
}

}  // namespace dlpv
