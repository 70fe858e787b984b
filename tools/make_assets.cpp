// make_assets SOURCE_DIR OUTPUT_DIR
//
// Makes every asset of the program file and the emulated PC from the readable sources in
// SOURCE_DIR (font.txt, vga_font.txt, tune.txt) and from the generators here, and writes them to
// OUTPUT_DIR. The same sources give the same bytes on every run; assets/ holds the committed
// result.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "tools/asset_file.h"
#include "tools/character_set.h"
#include "tools/floor_tile.h"
#include "tools/font_sheet.h"
#include "tools/glow.h"
#include "tools/picture.h"
#include "tools/samples.h"
#include "tools/tables.h"
#include "tools/tune_compiler.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_assets SOURCE_DIR OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path source = argv[1];
    const std::filesystem::path output = argv[2];
    try {
        std::filesystem::create_directories(output);
        PictureAssets picture = make_picture();
        write_file(output / "picture.raw", picture.image);
        write_file(output / "picture.pal", picture.palette);
        write_file(output / "sprite.raw", make_glow_sprite());
        write_file(output / "trail.pal", make_trail_palette());
        write_file(output / "font.raw",
                   make_font_sheet(parse_font_art(read_text_file(source / "font.txt"))));
        write_file(output / "vga_font.raw",
                   make_character_set(read_text_file(source / "vga_font.txt")));
        write_file(output / "floor.raw", make_floor_texture());
        write_file(output / "floor.pal", make_floor_palette());
        write_file(output / "path_table.raw", make_path_table());
        write_file(output / "wave_table.raw", make_wave_table());
        write_file(output / "tune.mod",
                   compile_tune(read_text_file(source / "tune.txt"), synthesise_voices()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_assets: %s\n", error.what());
        return 1;
    }
    return 0;
}
