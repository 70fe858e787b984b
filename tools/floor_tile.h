// Scene two's floor tile, 128 x 128 values 0..24 that tile without a seam, and its palette.
#pragma once

#include "tools/asset_file.h"

Bytes make_floor_texture();
// Entry 0 (10, 0, 0) for the grout and the sky above the floor, 1..24 the stones, text colours.
Bytes make_floor_palette();
