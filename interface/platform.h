// What the library needs of its platform: the debugger output channel for the
// fixed diagnostic lines of a few validators.
#pragma once

namespace dlpv {

// Writes one fixed diagnostic line to the platform's debug channel (syslog at
// debug priority on Linux). Never pass candidate characters.
void debug_output(const char* line);

// Receives the lines instead of the platform channel while set; for tests.
// Not exported by the shared library.
using DebugOutputHook = void (*)(const char* line);
void set_debug_output_hook(DebugOutputHook hook);

}  // namespace dlpv
