/*
 * Walks a module's orders row by row, adding up row lengths in timer interrupts to predict when
 * each later order position appears. Speed and tempo carry over from row to row and order to
 * order. Module reads are bounds-checked, so a truncated module throws std::out_of_range.
 */
#include "tune_timing.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

std::vector<uint8_t> read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::map<int, uint64_t> order_publish_interrupts(const std::vector<uint8_t>& module, RowRule rule) {
    const int song_length = module.at(950);
    uint32_t speed = 6, tempo = 125;
    auto length = [&] {
        // Each division drops its remainder; speed 6 and tempo 125 give 1200 interrupts for Mixer,
        // 150 for Gus.
        return rule == RowRule::Gus ? 25000 * speed / 8 / tempo : 25000 * speed / tempo;
    };
    uint64_t row_length = length();
    uint64_t interrupt = row_length + 1;  // the first row is read when a full row has passed
    std::map<int, uint64_t> published;
    for (int order = 0; order < song_length; ++order) {
        const size_t pattern = module.at(952 + size_t(order));
        for (int row = 0; row < 64; ++row) {
            for (int channel = 0; channel < 4; ++channel) {
                size_t cell = 1084 + pattern * 1024 + size_t(row) * 16 + size_t(channel) * 4;
                uint8_t command = module.at(cell + 2), parameter = module.at(cell + 3);
                if (command == 0x0E && (parameter >> 4) == 0x0E)
                    throw std::runtime_error("pattern delays not modelled");
                if (command == 0x0B || command == 0x0D)
                    throw std::runtime_error("jumps not modelled");
                if (command != 0x0F) continue;
                if (parameter == 0) throw std::runtime_error("speed 0 not modelled");
                // 31 still sets the speed, 32 the tempo, so length() never divides by zero.
                if (parameter <= 31)
                    speed = parameter;
                else
                    tempo = parameter;
                row_length = length();
            }
            // Keys start at 1, with none for order 0. Under Mixer without a command F, order 1
            // gets 1201 + 63 x 1200 = 76801.
            if (row == 63 && !published.count(order + 1)) published[order + 1] = interrupt;
            // Added after all four channels, so a command F already changes the length of its own
            // row.
            interrupt += row_length;
        }
    }
    return published;
}
