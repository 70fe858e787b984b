#include "host/window_part.h"

#include "host/optional_part.h"

int run_sdl(Machine& machine, const Program& program, const SdlOptions& options) {
    return optional_part<WindowPart>().run_sdl(machine, program, options);
}

bool display_available() {
    return optional_part<WindowPart>().display_available();
}
