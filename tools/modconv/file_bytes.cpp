#include "tools/modconv/file_bytes.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tools/cli/output_file.h"

namespace modconv {

namespace {

const char* file_type_name(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a file";
}

}  // namespace

std::optional<std::vector<uint8_t>> read_file_bytes(const std::string& path, std::string& error,
                                                    uint64_t limit) {
    // A folder, a FIFO or a device is no module: opening a FIFO would wait for a writer.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        error = "cannot open: " + std::string(std::strerror(errno));
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        error = std::string("not a regular file (") + file_type_name(info.st_mode) + ")";
        return std::nullopt;
    }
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
    if (!file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
        error = "read error";
        return std::nullopt;
    }
    return bytes;
}

bool write_file_bytes(const std::string& path, const std::vector<uint8_t>& bytes,
                      std::string& error) {
    try {
        OutputFile output(path);
        errno = 0;
        // Opened without truncating: the temporary file is new and empty, and on ext4 a
        // truncation to zero makes the close write the file out at once, which a staged module
        // that lives for a second would pay for in disk writes and discards.
        std::fstream file(output.temporary(), std::ios::binary | std::ios::in | std::ios::out);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        file.close();
        if (!file) {
            error = "cannot write " + path + ": " + std::strerror(errno ? errno : EIO);
            return false;
        }
        output.commit();
        return true;
    } catch (const std::runtime_error& failure) {
        error = failure.what();
        return false;
    }
}

}  // namespace modconv
