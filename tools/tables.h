// The stored tables: the glow's path round its ellipse and the wave scene's sine.
#pragma once

#include "tools/asset_file.h"

// 256 little-endian words y * 320 + x, for x = 155 + 120 cos(2 pi i / 256) and
// y = 100 + 45 sin(2 pi i / 256), each rounded to the nearest integer.
Bytes make_path_table();
// 256 signed bytes, 127 sin(2 pi i / 256) rounded to the nearest integer.
Bytes make_wave_table();
