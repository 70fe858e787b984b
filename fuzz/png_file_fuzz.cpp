// The PNG writer: the input is a frame, its first byte the video mode (odd: the 256-colour
// mode, even: text), then the DAC's 768 components, the pixels, the text page and the cursor,
// each repeated from the start of the input where it runs short.
//
// Promises: the file reads back as exactly what a viewer sees of the frame (frame_image.h),
// and is the only file in its folder.
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <vector>

#include "fuzz/promise.h"
#include "fuzz/scratch_folder.h"
#include "host/frame_image.h"
#include "host/png_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TemporaryFolder folder(SCRATCH_FOLDER_PREFIX);
    if (size == 0) return 0;
    auto frame = std::make_unique<Frame>();
    frame->video_mode = (data[0] & 1) != 0 ? GRAPHICS_MODE : 0x03;
    size_t at = 1;
    const auto next = [&] {
        if (at >= size) at = 0;
        return data[at++];
    };
    for (uint8_t& component : frame->palette) component = next();
    for (uint8_t& pixel : frame->pixels) pixel = next();
    for (uint8_t& cell : frame->text) cell = next();
    frame->cursor = uint16_t(next() << 8 | next());
    frame->number = next();

    const std::filesystem::path path = folder.path() / "frame.png";
    write_png(path, *frame);
    expect(std::distance(std::filesystem::directory_iterator(folder.path()),
                         std::filesystem::directory_iterator{}) == 1);

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    expect(png_image_begin_read_from_file(&png, path.c_str()) != 0);
    RgbImage seen;
    frame_to_rgb(*frame, seen);
    expect(png.width == unsigned(seen.width) && png.height == unsigned(seen.height));
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> read(PNG_IMAGE_SIZE(png));
    expect(png_image_finish_read(&png, nullptr, read.data(), 0, nullptr) != 0);
    expect(read == seen.rgb);
    std::filesystem::remove(path);
    return 0;
}
