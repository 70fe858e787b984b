// Writes a frame as a 320x200 RGB PNG (what a viewer sees, see frame_image.h): for front ends
// that save frames and for golden tests that show a failing frame.
#pragma once

#include <filesystem>

#include "platform/machine.h"

// Throws std::runtime_error when the file cannot be written.
void write_png(const std::filesystem::path& path, const Frame& frame);
