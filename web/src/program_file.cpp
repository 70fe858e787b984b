/*
 * Writes a zero-filled block and then the tune's bytes to disk, replacing any earlier copy.
 */
#include "web/src/program_file.h"

#include <fstream>
#include <stdexcept>
#include <vector>

#include "web/src/embedded_files.h"

void write_program_file(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::ofstream file(folder / "FENWALDO.EXE", std::ios::binary);
    // Its length alone sets the tune's offset in the file.
    const std::vector<char> region(FENWALDO_PROGRAM_REGION, 0);
    const std::span<const uint8_t> tune = tune_module_file();
    file.write(region.data(), std::streamsize(region.size()));
    file.write(reinterpret_cast<const char*>(tune.data()), std::streamsize(tune.size()));
    // The stream stays failed once opening fails, so this late test catches that too.
    if (!file) throw std::runtime_error("cannot write " + (folder / "FENWALDO.EXE").string());
}
