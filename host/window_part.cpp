#include "host/window_part.h"

#include "host/optional_part.h"
#include "host/stop_signals.h"

int run_sdl(Machine& machine, const Program& program, const SdlOptions& options) {
    // The stop signals are looked at here, in the program, so the part needs nothing more.
    SdlOptions checked = options;
    checked.on_frame = [&options](const Frame& frame) {
        if (options.on_frame) options.on_frame(frame);
        stop_if_signalled();
    };
    return optional_part<WindowPart>().run_sdl(machine, program, checked);
}

bool display_available() {
    return optional_part<WindowPart>().display_available();
}
