// What the library needs of its platform: the debugger output channel for the
// fixed diagnostic lines of a few validators, and reading the name file in
// text mode.
#pragma once

#include <cstdio>

namespace dlpv {

// Writes one fixed diagnostic line to the platform's debug channel
// (OutputDebugStringA on Windows, syslog at debug priority elsewhere). Never
// pass candidate characters.
void debug_output(const char* line);

// Receives the lines instead of the platform channel while set; for tests.
// Not exported by the shared library.
using DebugOutputHook = void (*)(const char* line);
void set_debug_output_hook(DebugOutputHook hook);

// Opens a file for reading in text mode, with the same bytes on every
// platform: a CR LF pair reads as one LF, any other CR stays, and a Ctrl-Z
// byte (0x1A) ends the input, as in the Windows C library's text mode. The
// stream serves every reading function of <cstdio>; close it with fclose.
// Returns null when the file cannot be opened.
std::FILE* open_text_file(const char* path);

}  // namespace dlpv
