// What a stored console text prints as, for comparing against the fake's console.
#pragma once

#include <string>

#include "sound/state/console_texts.h"

inline std::string readable(Message message) {
    std::string_view text = MESSAGE_TEXTS[message];
    return std::string(text.substr(0, text.size() - 1));  // DOS stops at the '$'
}
