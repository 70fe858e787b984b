// The window part's entry points (optional_part.h), in fenwaldo-window.so; sdl_runner.h's
// functions call them.
#pragma once

#include "host/sdl_runner.h"

struct WindowPart {
    static constexpr const char* NAME = "window";
    int (*run_sdl)(Machine& machine, const Program& program, const SdlOptions& options);
    bool (*display_available)();
};
