// The one file that knows which platform the library runs on.
#include "interface/platform.h"

#include <atomic>
#include <cstdio>

#include <sys/stat.h>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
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

FileKind file_kind(std::FILE* file, std::uint64_t& size) {
#if defined(_WIN32)
  struct _stat64 info {};
  if (_fstat64(_fileno(file), &info) != 0) return FileKind::kOther;
  if ((info.st_mode & _S_IFMT) == _S_IFDIR) return FileKind::kDirectory;
  if ((info.st_mode & _S_IFMT) != _S_IFREG) return FileKind::kOther;
#else
  struct stat info {};
  if (fstat(fileno(file), &info) != 0) return FileKind::kOther;
  if (S_ISDIR(info.st_mode)) return FileKind::kDirectory;
  if (!S_ISREG(info.st_mode)) return FileKind::kOther;
#endif
  size = static_cast<std::uint64_t>(info.st_size);
  return FileKind::kRegular;
}

}  // namespace dlpv

#if defined(_WIN32)
// Loading and unloading do no work, for every reason: in particular the name
// lists stay until the host releases them.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#endif
