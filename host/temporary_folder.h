// A folder of its own under the system's temporary folder, removed with everything in it when
// this goes: a DOS current directory that leaves the user's folders alone (play-module, the
// tests and the fuzz targets).
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <system_error>

class TemporaryFolder {
  public:
    // Named `prefix`-XXXXXX, the Xs made unique.
    explicit TemporaryFolder(const std::string& prefix = "fenwaldo-test") {
        std::string pattern = std::filesystem::temp_directory_path() / (prefix + "-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::filesystem::filesystem_error(
                "cannot create a temporary folder",
                std::error_code(errno, std::generic_category()));
        }
        path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes `bytes` to `name` in the folder (or a subfolder of it), replacing what was there.
    std::filesystem::path write(const std::filesystem::path& name,
                                std::span<const uint8_t> bytes) const {
        const std::filesystem::path file = path_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream stream(file, std::ios::binary | std::ios::trunc);
        stream.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!stream) {
            throw std::filesystem::filesystem_error("cannot write", file,
                                                    std::make_error_code(std::errc::io_error));
        }
        return file;
    }

  private:
    std::filesystem::path path_;
};
