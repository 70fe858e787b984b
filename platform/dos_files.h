// DOS files over a host folder, which is the DOS current directory. Read-only.
//
// Names are plain 8.3 names of that folder, matched without regard to case; DOS's rules
// apply: upper-cased, each part cut to 8 and 3 characters. Anything else - a drive, a path
// separator, "..", a wildcard or other forbidden character, a device name - is not found
// (error 2) before any host file is touched. Host files are visible only under their own 8.3
// names; symbolic links are never followed.
//
// Handles are the PSP's 20: 0-4 are the standard devices (stdin, stdout, stderr, aux, prn),
// files take the lowest free one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc.h"

// The name DOS would look for in the current directory ("NAME.EXT", upper case), or nothing if
// `name` cannot name a file there.
std::optional<std::string> dos_file_name(const char* name);

class DosFiles {
  public:
    static constexpr uint16_t HANDLE_COUNT = 20;
    static constexpr uint16_t STANDARD_HANDLES = 5;
    enum Device : uint8_t { STDIN, STDOUT, STDERR, STDAUX, STDPRN };

    explicit DosFiles(std::filesystem::path directory);

    DosResult open(const char* name, uint8_t access);                  // 3Dh
    DosResult close(uint16_t handle);                                  // 3Eh
    DosResult read(uint16_t handle, void* buffer, uint16_t count);     // 3Fh
    DosResult seek(uint16_t handle, uint8_t origin, uint32_t offset);  // 42h
    // The standard device a handle names, if it names one.
    std::optional<Device> device(uint16_t handle) const;
    bool is_open(uint16_t handle) const;
    // 4Ch: every handle closed, host files released; the standard devices open again.
    void reset();

  private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    struct Entry {
        enum class Kind : uint8_t { Closed, Device, File } kind = Kind::Closed;
        Device device = STDIN;
        std::unique_ptr<std::FILE, FileCloser> file;
        uint32_t position = 0;
        uint32_t size = 0;
    };

    std::optional<std::filesystem::path> find_host_file(const std::string& dos_name) const;
    Entry* entry(uint16_t handle);

    std::filesystem::path directory_;
    std::vector<Entry> entries_;
};
