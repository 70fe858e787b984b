// The demo's two ways to run: in a window in real time, or headless writing files.
#pragma once

#include "host/fenwaldo/options.h"

// The exit status of a headless run that reached --max-seconds: the tune never got to its
// closing position.
constexpr int EXIT_OUT_OF_TIME = EXIT_RUN_LIMIT;

// Both return the process's exit code and print what the user needs to know.
int run_in_window(const DemoOptions& options, const MachineConfig& config);
int render_to_files(const DemoOptions& options, const MachineConfig& config);

// After a failed load: tells where the program file was looked for.
void explain_load_failure(const MachineConfig& config);
