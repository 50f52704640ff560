// The one file that knows which platform the library runs on.
#include "interface/platform.h"

#include <atomic>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/types.h>
#include <syslog.h>

#include <new>
#endif

namespace dlpv {

namespace {
std::atomic<DebugOutputHook> hook{nullptr};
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

#if defined(_WIN32)

// "t" rather than the default: a host may have made binary mode the
// process's default (_fmode), which would leave the CR bytes in.
std::FILE* open_text_file(const char* path) { return std::fopen(path, "rt"); }

#else

namespace {

// The C library here reads every file as binary; this stream over it does
// what the Windows C library's text mode does, so that both read a name file
// the same, line for line.
struct TextModeReader {
  std::FILE* raw;
  bool ended;
};

constexpr int kCtrlZ = 0x1a;

ssize_t read_text_mode(void* cookie, char* out, std::size_t size) {
  auto* reader = static_cast<TextModeReader*>(cookie);
  std::size_t n = 0;
  while (n < size && !reader->ended) {
    int c = getc_unlocked(reader->raw);
    if (c == EOF || c == kCtrlZ) {
      reader->ended = true;
      break;
    }
    if (c == '\r') {
      const int next = getc_unlocked(reader->raw);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        ungetc(next, reader->raw);
      }
    }
    out[n++] = static_cast<char>(c);
  }
  if (n == 0 && std::ferror(reader->raw)) return -1;
  return static_cast<ssize_t>(n);
}

int close_text_mode(void* cookie) {
  auto* reader = static_cast<TextModeReader*>(cookie);
  const int result = std::fclose(reader->raw);
  delete reader;
  return result;
}

}  // namespace

std::FILE* open_text_file(const char* path) {
  std::FILE* raw = std::fopen(path, "rb");
  if (raw == nullptr) return nullptr;
  auto* reader = new (std::nothrow) TextModeReader{raw, false};
  if (reader == nullptr) {
    std::fclose(raw);
    return nullptr;
  }
  const cookie_io_functions_t functions{read_text_mode, nullptr, nullptr, close_text_mode};
  std::FILE* text = fopencookie(reader, "r", functions);
  if (text == nullptr) {
    std::fclose(raw);
    delete reader;
  }
  return text;
}

#endif

}  // namespace dlpv

#if defined(_WIN32)
// Loading and unloading do no work, for every reason: in particular the name
// lists stay until the host releases them.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#endif
