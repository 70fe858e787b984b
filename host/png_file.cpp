#include "host/png_file.h"

#include <png.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "host/frame_image.h"
#include "tools/cli/output_file.h"

void write_png(const std::filesystem::path& path, const Frame& frame) {
    auto image = std::make_unique<RgbImage>();
    frame_to_rgb(frame, *image);

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = FRAME_WIDTH;
    png.height = FRAME_HEIGHT;
    png.format = PNG_FORMAT_RGB;
    OutputFile output(path);  // a frame appears whole or not at all
    const bool written = png_image_write_to_file(&png, output.temporary().c_str(), 0, image->data(),
                                                 FRAME_WIDTH * 3, nullptr) != 0;
    const std::string message = written ? "" : png.message;
    png_image_free(&png);
    if (!written) throw std::runtime_error("cannot write " + path.string() + ": " + message);
    output.commit();
}
