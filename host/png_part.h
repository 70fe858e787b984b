// The PNG part's entry points (optional_part.h), in fenwaldo-png.so: libpng and zlib are loaded
// the first time a frame is saved, so a run that saves none never loads them. write_png
// (png_file.h) calls them.
#pragma once

#include <filesystem>

#include "platform/machine.h"

struct PngPart {
    static constexpr const char* NAME = "png";
    void (*write)(const std::filesystem::path& path, const Frame& frame);
};
