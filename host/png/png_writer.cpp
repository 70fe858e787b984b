// The PNG part (host/png_part.h): write_png itself, with libpng.
#include <png.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>

#include "host/frame_image.h"
#include "host/optional_part.h"
#include "host/png_file.h"
#include "host/png_part.h"
#include "tools/cli/output_file.h"

// A frame is at most 256 colours, so it is stored as they are: the screen picture as indexes
// into the DAC's colours, which is also far less for zlib to compress than RGB. libpng's fast
// setting (its fast filters and a quick zlib level) keeps saving every frame of a run cheap.
void write_png(const std::filesystem::path& path, const Frame& frame) {
    std::array<uint8_t, 256 * 3> colours{};
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = dac_to_8bit(frame.palette[i]);
    auto picture = std::make_unique<ScreenPicture>();
    draw_screen(frame, *picture);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(picture->width);
    png.height = png_uint_32(picture->height);
    png.format = PNG_FORMAT_RGB_COLORMAP;
    png.flags = PNG_IMAGE_FLAG_FAST;
    png.colormap_entries = 256;
    OutputFile output(path);  // a frame appears whole or not at all
    const bool written =
        png_image_write_to_file(&png, output.temporary().c_str(), 0, picture->pixels.data(),
                                picture->width, colours.data()) != 0;
    const std::string message = written ? "" : png.message;
    png_image_free(&png);
    if (!written) throw std::runtime_error("cannot write " + path.string() + ": " + message);
    output.commit();
}

FENWALDO_PART_TABLE(PngPart, png) = {&write_png};
