/*
 * Turns a load result code into a fixed English phrase, with a fallback for codes it does not
 * know. The strings are literals, so callers must neither free nor change them.
 */
#include "sound/core/load_result_text.h"

#include "sound/state/sound_state.h"

const char* load_result_text(uint16_t result) {
    switch (result) {
        case LOAD_OK:
            return "loaded";
        case LOAD_BAD_FORMAT:
            return "not a module of this format";
        case LOAD_FILE_ERROR:
            return "the file could not be read";
        case LOAD_NO_MEMORY:
            return "not enough DOS memory";
        case LOAD_NO_GUS_MEMORY:
            return "not enough memory on the card";
        case LOAD_NO_DEVICE:
            return "no sound device";
        default:
            return "unknown failure";
    }
}
