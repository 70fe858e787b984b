// make_effects OUTPUT_DIR
//
// Synthesises the sound effects and writes the sample file NON.IFF and its index
// effect_samples.h to OUTPUT_DIR. Every run makes the same bytes; assets/ holds the result.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tools/make_effects/sample_file.h"

namespace {

void write(const std::filesystem::path& path, const void* bytes, size_t count) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(bytes), std::streamsize(count));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_effects OUTPUT_DIR\n");
        return 2;
    }
    try {
        const std::filesystem::path output = argv[1];
        std::filesystem::create_directories(output);
        const std::vector<EffectVoice> voices = synthesise_effects();
        const std::vector<uint8_t> file = build_sample_file(voices);
        const std::string index = build_sample_index(voices);
        write(output / "NON.IFF", file.data(), file.size());
        write(output / "effect_samples.h", index.data(), index.size());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_effects: %s\n", error.what());
        return 1;
    }
    return 0;
}
