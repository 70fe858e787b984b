// The wave scene's picture: a fen at dusk, 320 x 200, values 0..254, with its palette.
#pragma once

#include "tools/asset_file.h"

struct PictureAssets {
    Bytes image;    // 64,000 bytes
    Bytes palette;  // 768 bytes
};

PictureAssets make_picture();
