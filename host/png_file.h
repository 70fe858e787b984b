// Writes a frame as a PNG of what a viewer sees (see frame_image.h: 320x200 in mode 0x13,
// 640x400 in text mode): 8-bit indexes into the frame's 256 colours, for front ends that save
// frames and for golden tests that show a failing frame. The same frame always gives the same
// bytes. libpng is in the PNG part (png_part.h), loaded with the first frame written.
#pragma once

#include <filesystem>

#include "platform/machine.h"

// Throws std::runtime_error when the file cannot be written.
void write_png(const std::filesystem::path& path, const Frame& frame);
