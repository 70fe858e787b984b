// make_effects OUTPUT_DIR
//
// Synthesises the sound effects and writes the sample file NON.IFF and its index
// effect_samples.h to OUTPUT_DIR. Every run makes the same bytes; assets/ holds the result.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "tools/asset_file.h"
#include "tools/make_effects/sample_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_effects OUTPUT_DIR\n");
        return 2;
    }
    try {
        const std::filesystem::path output = argv[1];
        std::filesystem::create_directories(output);
        const std::vector<EffectVoice> voices = synthesise_effects();
        const std::string index = build_sample_index(voices);
        write_file(output / "NON.IFF", build_sample_file(voices));
        write_file(output / "effect_samples.h", Bytes(index.begin(), index.end()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_effects: %s\n", error.what());
        return 1;
    }
    return 0;
}
