// embed_assets OUTPUT.cpp HEADER NAME=FILE ...
//
// Writes a C++ source that defines each NAME as a std::array of FILE's bytes. The arrays are
// declared in HEADER (demo/image_areas.h, say), so a file of the wrong size fails to compile.
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "tools/asset_file.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: embed_assets OUTPUT.cpp HEADER NAME=FILE ...\n");
        return 2;
    }
    try {
        std::string text = "// Made by tools/embed_assets from assets/; do not edit.\n#include \"" +
                           std::string(argv[2]) + "\"\n";
        for (int i = 3; i < argc; ++i) {
            std::string argument = argv[i];
            size_t equals = argument.find('=');
            if (equals == std::string::npos)
                throw std::runtime_error("expected NAME=FILE: " + argument);
            Bytes bytes = read_file(argument.substr(equals + 1));
            text += "\nconst std::array<uint8_t, " + std::to_string(bytes.size()) + "> " +
                    argument.substr(0, equals) + " = {";
            for (size_t k = 0; k < bytes.size(); ++k) {
                text += (k % 24 == 0 ? "\n    " : "") + std::to_string(bytes[k]) + ",";
            }
            text += "\n};\n";
        }
        write_file(argv[1], Bytes(text.begin(), text.end()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "embed_assets: %s\n", error.what());
        return 1;
    }
    return 0;
}
