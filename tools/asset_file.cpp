/*
 * Reads and writes whole files as byte vectors and fills palettes held in the same type. File
 * errors become exceptions that carry the path. A palette has three bytes per entry, and both the
 * ramp and the shared text colours are stored through set_palette_entry.
 */
#include "tools/asset_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

Bytes read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string read_text_file(const std::filesystem::path& path) {
    // The bytes come from a binary read, so line endings reach the caller unchanged.
    Bytes bytes = read_file(path);
    return std::string(bytes.begin(), bytes.end());
}

void write_file(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void set_palette_entry(Bytes& palette, int index, Rgb colour) {
    // at() throws std::out_of_range when the palette is too short, and a negative index becomes a
    // huge one that is refused too.
    palette.at(size_t(index) * 3) = colour.r;
    palette.at(size_t(index) * 3 + 1) = colour.g;
    palette.at(size_t(index) * 3 + 2) = colour.b;
}

// With entries 0..4 and three stops, count is 4 and segments 2. Entry 1 has position 2, halfway
// through segment 0. Entry 4 has position 8, whose segment 2 is held to 1 with within 4, exactly
// the last stop. A range of several entries needs at least two stops; a single entry takes the
// first.
void set_palette_ramp(Bytes& palette, int first, int last, const std::vector<Rgb>& stops) {
    const int count = last - first;
    const int segments = int(stops.size()) - 1;
    for (int i = 0; i <= count; ++i) {
        // Position along the ramp in units of 1 / (count * segments), kept integral.
        int position = count == 0 ? 0 : i * segments;
        int segment = count == 0 ? 0 : std::min(position / count, segments - 1);
        int within = position - segment * count;  // 0..count
        const Rgb& a = stops[size_t(segment)];
        const Rgb& b = stops[size_t(std::min(segment + 1, segments))];
        auto mix = [&](uint8_t from, uint8_t to) {
            int span = count == 0 ? 1 : count;
            // Adding half the span rounds to the nearest value: halfway from 0 to 63 with span 4
            // is (126 + 2) / 4 = 32.
            return uint8_t((from * (span - within) + to * within + span / 2) / span);
        };
        set_palette_entry(palette, first + i, {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)});
    }
}

void set_text_colours(Bytes& palette) {
    const Rgb text[6] = {{63, 63, 63}, {56, 54, 56}, {48, 43, 48},
                         {36, 29, 37}, {26, 17, 27}, {19, 10, 19}};
    for (int i = 0; i < 6; ++i) set_palette_entry(palette, 248 + i, text[i]);
}
