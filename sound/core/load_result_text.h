// What a load code means, in words for a user: "the file could not be read" for
// LOAD_FILE_ERROR. Front ends and the presentation put it beside the number.
#pragma once

#include <cstdint>

const char* load_result_text(uint16_t result);
