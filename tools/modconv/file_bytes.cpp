#include "tools/modconv/file_bytes.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace modconv {

std::optional<std::vector<uint8_t>> read_file_bytes(const std::string& path, std::string& error,
                                                    uint64_t limit) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        error = "cannot open: " + std::string(std::strerror(errno));
        return std::nullopt;
    }
    const std::streamoff size = file.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > limit) {
        error = size < 0 ? "cannot tell the file's size"
                         : "larger than any module (" + std::to_string(size) + " bytes)";
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = "read error";
        return std::nullopt;
    }
    return bytes;
}

bool write_file_bytes(const std::string& path, const std::vector<uint8_t>& bytes,
                      std::string& error) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = "cannot create: " + std::string(std::strerror(errno));
        return false;
    }
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        error = "write error";
        return false;
    }
    return true;
}

}  // namespace modconv
