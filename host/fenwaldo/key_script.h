// Scripted keys for headless runs: "esc@100,esc-down@250,esc-up@400".
//
// KEY@F presses and releases KEY (the release one retrace later), KEY-down@F holds it and
// KEY-up@F lets it go, F being a retrace number. Keys: esc, space, enter.
#pragma once

#include <string>
#include <vector>

#include "platform/machine.h"

// Throws std::invalid_argument naming the entry that cannot be read.
std::vector<KeyEvent> parse_key_script(const std::string& script);
