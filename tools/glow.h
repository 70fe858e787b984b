// Scene one's glow sprite and its trail palette.
#pragma once

#include "tools/asset_file.h"

// 320 x 200 bytes; only the 64 x 50 block at the top-left corner is non-zero.
Bytes make_glow_sprite();
// A ramp from black to (63, 44, 62) over 0..63, that colour over 64..127, and the text colours.
Bytes make_trail_palette();
