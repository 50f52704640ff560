// What the library needs of its platform: the debugger output channel for the
// fixed diagnostic lines of a few validators, standard output for the one
// line the name loader writes, and what kind of file the name file is.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace dlpv {

// Writes one fixed diagnostic line to the platform's debug channel
// (OutputDebugStringA on Windows, the system log at debug priority
// elsewhere). Never pass candidate characters.
void debug_output(const char* line);

#if defined(__linux__)
// Points the system log channel at the datagram socket at `path` (nullptr:
// the system's, /dev/log) and sets how long it waits between attempts to
// connect while nothing listens there (the system's: one second); for tests.
// Not exported by the shared library.
void set_system_log_for_test(const char* path, std::chrono::nanoseconds retry);
#endif

// Receives the lines instead of the platform channel while set; for tests.
// Not exported by the shared library.
using DebugOutputHook = void (*)(const char* line);
void set_debug_output_hook(DebugOutputHook hook);

// Writes one fixed line to the process's standard output.
void standard_output(const char* line);

// Receives the standard-output lines instead while set; for tests and for
// tools whose own standard output carries their results. Not exported by the
// shared library.
using StandardOutputHook = void (*)(const char* line);
void set_standard_output_hook(StandardOutputHook hook);

enum class FileKind : std::uint8_t { kRegular, kDirectory, kOther };

// What an open file is; for a regular file, `size` receives its size in
// bytes.
FileKind file_kind(std::FILE* file, std::uint64_t& size);

// Opens a regular file for reading in binary mode; nullptr for anything else
// (a FIFO, a device, a directory) or a file that cannot be opened, without
// waiting for a FIFO's writer.
std::FILE* open_regular_file(const char* path);

}  // namespace dlpv
