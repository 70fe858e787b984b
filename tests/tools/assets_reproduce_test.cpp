// Every committed asset is exactly what the tools make from the sources in the repository.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "tools/asset_file.h"
#include "tools/character_set.h"
#include "tools/floor_tile.h"
#include "tools/font_sheet.h"
#include "tools/glow.h"
#include "tools/picture.h"
#include "tools/samples.h"
#include "tools/tables.h"
#include "tools/tune_compiler.h"

namespace {

// The root comes from a macro given by the build, and both the text sources and the finished files
// are read below it.
const std::filesystem::path ASSETS = std::filesystem::path(FENWALDO_SOURCE_DIR) / "assets";

TEST(Assets, TheCommittedFilesAreWhatTheToolsMake) {
    // Made once because two entries of the table share it. Their lambdas capture it by reference,
    // so it has to outlive the table.
    PictureAssets picture = make_picture();
    const std::pair<const char*, std::function<Bytes()>> assets[] = {
        {"picture.raw", [&] { return picture.image; }},
        {"picture.pal", [&] { return picture.palette; }},
        {"sprite.raw", make_glow_sprite},
        {"trail.pal", make_trail_palette},
        {"font.raw",
         [] { return make_font_sheet(parse_font_art(read_text_file(ASSETS / "font.txt"))); }},
        {"vga_font.raw",
         [] { return make_character_set(read_text_file(ASSETS / "vga_font.txt")); }},
        {"floor.raw", make_floor_texture},
        {"floor.pal", make_floor_palette},
        {"path_table.raw", make_path_table},
        {"wave_table.raw", make_wave_table},
        {"tune.mod",
         [] { return compile_tune(read_text_file(ASSETS / "tune.txt"), synthesise_voices()); }},
    };
    for (const auto& [name, make] : assets) {
        // A mismatch does not end the loop, so one run can name several stale files. Comparing
        // inside EXPECT_TRUE keeps the raw bytes out of the failure message.
        EXPECT_TRUE(read_file(ASSETS / name) == make())
            << name << " differs from what the tools make; run the regenerate-assets target";
    }
}

}  // namespace
