/*
 * Opens the terminal view through the optional part's table.
 */
#include "host/play_module/terminal_view_part.h"

#include "host/optional_part.h"

std::unique_ptr<LiveView> open_terminal_view() {
    return optional_part<TerminalViewPart>().open();
}
