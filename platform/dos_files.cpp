/*
 * Serves DOS file calls by handle from host files in one folder. open() reduces the name with
 * dos_file_name(), lets find_host_file() match it against the folder, and puts the opened file in
 * the lowest closed slot of entries_, whose index is the handle. read(), seek() and close() reach
 * that slot through entry(), which gives null for a handle that is closed or out of range. Each
 * slot keeps its own position and the size found at opening, and the host stream is repositioned
 * from them before a read.
 */
#include "platform/dos_files.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <system_error>

namespace {

constexpr size_t MAX_NAME_LENGTH = 128;

bool allowed_in_name(unsigned char c) {
    if (c >= 128) return true;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    // strchr also finds the string's terminator, so without the last test a zero byte would count
    // as allowed.
    return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != 0;
}

bool is_device_name(const std::string& base) {
    static constexpr std::array<const char*, 12> DEVICES = {"CON",  "PRN",  "AUX",  "NUL",
                                                            "COM1", "COM2", "COM3", "COM4",
                                                            "LPT1", "LPT2", "LPT3", "CLOCK$"};
    return std::any_of(DEVICES.begin(), DEVICES.end(),
                       [&](const char* device) { return base == device; });
}

std::string upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    return text;
}

}  // namespace

std::optional<std::string> dos_file_name(const char* name) {
    std::string base;
    std::string extension;
    bool in_extension = false;
    for (size_t i = 0; name[i] != 0; ++i) {
        // A name of 128 characters still passes; a 129th ends the scan, which bounds the reading
        // of a name that has no terminator.
        if (i >= MAX_NAME_LENGTH) return std::nullopt;
        auto c = static_cast<unsigned char>(name[i]);
        if (c == '.') {
            // Refuses "..", ".X" and "A.B.C"; "NAME." passes and comes out as "NAME".
            if (in_extension || base.empty()) return std::nullopt;
            in_extension = true;
            continue;
        }
        if (!allowed_in_name(c)) return std::nullopt;
        (in_extension ? extension : base) += char(c);
    }
    if (base.empty()) return std::nullopt;
    // "longfilename.text" becomes "LONGFILE.TEX". The device test below sees the base alone, so
    // "con.txt" is refused like "con".
    base = upper(base.substr(0, 8));
    extension = upper(extension.substr(0, 3));
    if (is_device_name(base)) return std::nullopt;
    return extension.empty() ? base : base + "." + extension;
}

DosFiles::DosFiles(std::filesystem::path directory)
    : directory_(std::move(directory)), entries_(HANDLE_COUNT) {
    reset();
}

// Assigning a fresh Entry destroys the old one's file pointer, which closes the host file. The
// Device values equal handles 0 to 4, so the cast below needs no table.
void DosFiles::reset() {
    for (auto& e : entries_) e = Entry{};
    for (uint16_t handle = 0; handle < STANDARD_HANDLES; ++handle) {
        entries_[handle].kind = Entry::Kind::Device;
        entries_[handle].device = Device(handle);
    }
}

std::optional<std::filesystem::path> DosFiles::find_host_file(const std::string& dos_name) const {
    std::error_code error;
    std::optional<std::string> match;
    for (std::filesystem::directory_iterator it(directory_, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code status_error;
        // symlink_status reports on the link itself, so a link is not a regular file here. An
        // entry whose status can't be read is skipped too.
        if (!std::filesystem::is_regular_file(it->symlink_status(status_error))) continue;
        std::string host_name = it->path().filename().string();
        auto as_dos = dos_file_name(host_name.c_str());
        // Only host names that already are 8.3 names are visible, each under its own spelling.
        if (!as_dos || *as_dos != upper(host_name) || *as_dos != dos_name) continue;
        // Host names differing only in case can both match; taking the smallest, "DATA.TXT" before
        // "Data.txt", makes the choice independent of directory order.
        if (!match || host_name < *match) match = host_name;
    }
    if (!match) return std::nullopt;
    return directory_ / *match;
}

DosResult DosFiles::open(const char* name, uint8_t access) {
    // Only the low three bits are the access mode: 0x42 counts as 2. The order of the tests below
    // decides the error, so opening a missing file for writing gives "not found", not "access
    // denied".
    uint8_t mode = access & 7;
    auto dos_name = dos_file_name(name);
    if (!dos_name) return DosResult{true, DOS_FILE_NOT_FOUND, 0, 0};
    if (mode > 2) return DosResult{true, DOS_INVALID_ACCESS, 0, 0};
    auto path = find_host_file(*dos_name);
    if (!path) return DosResult{true, DOS_FILE_NOT_FOUND, 0, 0};
    if (mode != 0) return DosResult{true, DOS_ACCESS_DENIED, 0, 0};  // the folder is read-only
    auto free_entry = std::find_if(entries_.begin(), entries_.end(),
                                   [](const Entry& e) { return e.kind == Entry::Kind::Closed; });
    if (free_entry == entries_.end()) return DosResult{true, DOS_TOO_MANY_FILES, 0, 0};

    // The slot stays closed until the file is open and its size known; an earlier return closes
    // the file through its owner.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path->c_str(), "rb"));
    if (!file) return DosResult{true, DOS_ACCESS_DENIED, 0, 0};
    std::error_code error;
    uintmax_t size = std::filesystem::file_size(*path, error);
    if (error) return DosResult{true, DOS_ACCESS_DENIED, 0, 0};

    free_entry->kind = Entry::Kind::File;
    free_entry->file = std::move(file);
    free_entry->position = 0;
    free_entry->size = uint32_t(std::min<uintmax_t>(size, UINT32_MAX));
    return DosResult{false, uint16_t(free_entry - entries_.begin()), 0, 0};
}

bool DosFiles::is_open(uint16_t handle) const {
    return handle < entries_.size() && entries_[handle].kind != Entry::Kind::Closed;
}

DosFiles::Entry* DosFiles::entry(uint16_t handle) {
    return is_open(handle) ? &entries_[handle] : nullptr;
}

std::optional<DosFiles::Device> DosFiles::device(uint16_t handle) const {
    if (!is_open(handle) || entries_[handle].kind != Entry::Kind::Device) return std::nullopt;
    return entries_[handle].device;
}

// Standard devices can be closed as well, and their handles then go to the next files opened.
DosResult DosFiles::close(uint16_t handle) {
    Entry* e = entry(handle);
    if (!e) return DosResult{true, DOS_INVALID_HANDLE, 0, 0};
    *e = Entry{};
    return DosResult{};
}

DosResult DosFiles::read(uint16_t handle, void* buffer, uint16_t count) {
    Entry* e = entry(handle);
    if (!e) return DosResult{true, DOS_INVALID_HANDLE, 0, 0};
    if (e->kind == Entry::Kind::Device) return DosResult{};  // no console input: end of file
    if (e->position >= e->size || count == 0) return DosResult{};
    // The test above keeps position below size, so the subtraction can't wrap. With size 100 and
    // position 90, a read of 20 gives 10 bytes and the next gives 0.
    uint32_t wanted = std::min<uint32_t>(count, e->size - e->position);
    size_t got = 0;
    if (std::fseek(e->file.get(), long(e->position), SEEK_SET) == 0) {
        got = std::fread(buffer, 1, wanted, e->file.get());
    }
    e->position += uint32_t(got);
    return DosResult{false, uint16_t(got), 0, 0};
}

DosResult DosFiles::seek(uint16_t handle, uint8_t origin, uint32_t offset) {
    Entry* e = entry(handle);
    if (!e) return DosResult{true, DOS_INVALID_HANDLE, 0, 0};
    if (origin > 2) return DosResult{true, DOS_INVALID_FUNCTION, 0, 0};
    // With size 1000, origin 2 and offset 0xFFFFFFF6 (-10), the position becomes 990. The result
    // is split over two registers: 0x12345 returns as 0x2345 and 1.
    if (e->kind == Entry::Kind::Device) return DosResult{};
    // Positions are 32-bit and wrap, as DOS keeps them; reading past the end gives 0 bytes.
    uint32_t base = origin == 0 ? 0 : origin == 1 ? e->position : e->size;
    e->position = base + offset;
    return DosResult{false, uint16_t(e->position), 0, uint16_t(e->position >> 16)};
}
