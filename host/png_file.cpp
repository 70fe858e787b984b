/*
 * Passes the frame to the writer in the PNG part's table.
 */
#include "host/png_file.h"

#include "host/optional_part.h"
#include "host/png_part.h"

void write_png(const std::filesystem::path& path, const Frame& frame) {
    optional_part<PngPart>().write(path, frame);
}
