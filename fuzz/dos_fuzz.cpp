// The emulated DOS under any sequence of file and memory calls.
//
// The input is a script: each step is one DOS call (open with any name and access code, seek,
// read into the program's buffer or into its memory blocks, write, close, allocate, free,
// resize, end the program) or a stray store or read into DOS's arena. A model beside the
// machine knows what each call must answer: which names open which files, the file position
// and the bytes each read must bring, that a granted block lies inside the arena and overlaps
// nothing, that no call touches the bytes of a block it was not given. Once a stray store has
// hit the arena its chain may be broken and only DOS's own error codes are checked.
// When the program ends, none of its blocks may still be held, every handle is free again
// and the host has no file left open.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/promise.h"
#include "fuzz/scratch_folder.h"
#include "platform/dos_arena.h"
#include "platform/dos_files.h"
#include "platform/dos_memory.h"
#include "platform/dos_process.h"
#include "platform/machine.h"

namespace {

// The files DOS can see, each with bytes that tell it and the position apart.
struct VisibleFile {
    const char* host_name;
    const char* dos_name;
    uint32_t size;
};
constexpr std::array<VisibleFile, 4> VISIBLE = {{
    {"FENWALDO.EXE", "FENWALDO.EXE", 5000},
    {"NON.IFF", "NON.IFF", 300},
    {"tiny.dat", "TINY.DAT", 17},
    {"EMPTY", "EMPTY", 0},
}};

uint8_t file_byte(size_t file, uint32_t position) {
    return uint8_t(position * 131 + (position >> 8) + file * 37 + 1);
}

// The DOS folder, with files DOS must not show beside the visible ones: a long name, a link
// to a file outside the folder, a file in a subfolder.
struct Folder {
    TemporaryFolder scratch{SCRATCH_FOLDER_PREFIX};
    std::filesystem::path dos;

    Folder() : dos(scratch.path() / "dos") {
        for (size_t f = 0; f < VISIBLE.size(); ++f) {
            std::vector<uint8_t> bytes(VISIBLE[f].size);
            for (uint32_t p = 0; p < bytes.size(); ++p) bytes[p] = file_byte(f, p);
            scratch.write(std::filesystem::path("dos") / VISIBLE[f].host_name, bytes);
        }
        const std::vector<uint8_t> secret(64, 0xEE);
        scratch.write("SECRET.TXT", secret);
        scratch.write("dos/LONGNAME.TEXT", secret);
        scratch.write("dos/SUB/INNER.TXT", secret);
        std::filesystem::create_symlink(scratch.path() / "SECRET.TXT", dos / "LINK.TXT");
    }
};

const Folder& folder() {
    static const Folder instance;
    return instance;
}

constexpr std::array<const char*, 16> NAMES = {
    "FENWALDO.EXE",   "fenwaldo.exe",
    "Fenwaldo.exe",   "FENWALDOX.EXE",
    "NON.IFF",        "NON.IFFX",
    "TINY.DAT",       "EMPTY",
    "LINK.TXT",       "SUB\\INNER.TXT",
    "..\\SECRET.TXT", "LONGNAME.TEXT",
    "C:FENWALDO.EXE", "CON",
    "NUL.TXT",        "*.*",
};

struct Handle {
    enum class Kind { Closed, Device, File } kind = Kind::Closed;
    size_t file = 0;
    uint32_t position = 0;
};

// A block the program holds, with what its bytes must be (-1: anything). The program's own
// block and its environment are held from the start; their bytes are not followed.
struct Block {
    uint16_t size = 0;
    std::vector<int> bytes;
    bool followed = true;
};

class Session {
  public:
    Session(Machine& machine, FuzzedDataProvider& input) : pc_(machine), input_(input) {
        for (uint16_t h = 0; h < DosFiles::STANDARD_HANDLES; ++h)
            handles_[h].kind = Handle::Kind::Device;
    }

    void run() {
        psp_ = pc_.psp_segment();
        blocks_[psp_] = Block{uint16_t(DosProcess::ARENA_END - psp_), {}, false};
        blocks_[DosProcess::ENVIRONMENT_SEGMENT] =
            Block{uint16_t(psp_ - 1 - DosProcess::ENVIRONMENT_SEGMENT), {}, false};
        for (int steps = 0; steps < 256 && input_.remaining_bytes() > 0; ++steps) step();
    }

    // No DOS call has touched a block's bytes but the reads aimed into it.
    void check_blocks() {
        for (const auto& [segment, block] : blocks_) check_block(segment, block);
    }

    bool arena_intact() const { return arena_intact_; }
    uint16_t psp() const { return psp_; }

  private:
    void step() {
        switch (input_.ConsumeIntegralInRange<int>(0, 11)) {
            case 0:
                open();
                break;
            case 1:
                close();
                break;
            case 2:
                seek();
                break;
            case 3:
                read_to_buffer();
                break;
            case 4:
                read_to_block();
                break;
            case 5:
                write();
                break;
            case 6:
                allocate();
                break;
            case 7:
                free();
                break;
            case 8:
                resize();
                break;
            case 9:
                check_one_block();
                break;
            case 10:
                input_.ConsumeBool() ? stray_store() : stray_read();
                break;
            case 11:
                pc_.dos_exit(input_.ConsumeIntegral<uint8_t>());
        }
    }

    uint16_t any_handle() { return input_.ConsumeIntegralInRange<uint16_t>(0, 21); }

    // --- Files.

    void open() {
        std::string name = input_.ConsumeBool()
                               ? NAMES[input_.ConsumeIntegralInRange<size_t>(0, NAMES.size() - 1)]
                               : input_.ConsumeRandomLengthString(160);
        const uint8_t access = input_.ConsumeBool() ? 0 : input_.ConsumeIntegral<uint8_t>();
        const DosResult result = pc_.dos_open(name.c_str(), access);

        std::optional<size_t> file;
        if (auto dos_name = dos_file_name(name.c_str())) {
            for (size_t f = 0; f < VISIBLE.size(); ++f)
                if (*dos_name == VISIBLE[f].dos_name) file = f;
        }
        auto free_handle = std::find_if(handles_.begin(), handles_.end(), [](const Handle& h) {
            return h.kind == Handle::Kind::Closed;
        });
        if (result.carry) {
            expect(result.ax == DOS_FILE_NOT_FOUND || result.ax == DOS_TOO_MANY_FILES ||
                   result.ax == DOS_ACCESS_DENIED || result.ax == DOS_INVALID_ACCESS);
            expect(!(file && (access & 7) == 0 && free_handle != handles_.end()));
            return;
        }
        expect(file.has_value() && (access & 7) == 0);
        expect(result.ax == uint16_t(free_handle - handles_.begin()));
        *free_handle = Handle{Handle::Kind::File, *file, 0};
    }

    void close() {
        const uint16_t handle = any_handle();
        const DosResult result = pc_.dos_close(handle);
        const bool open = handle < handles_.size() && handles_[handle].kind != Handle::Kind::Closed;
        expect(result.carry == !open);
        if (result.carry) {
            expect(result.ax == DOS_INVALID_HANDLE);
        } else {
            handles_[handle] = Handle{};
        }
    }

    void seek() {
        const uint16_t handle = any_handle();
        const uint8_t origin = input_.ConsumeIntegralInRange<uint8_t>(0, 3);
        const uint32_t offset = input_.ConsumeBool()
                                    ? input_.ConsumeIntegralInRange<uint32_t>(0, 6000)
                                    : input_.ConsumeIntegral<uint32_t>();
        const DosResult result =
            pc_.dos_seek(handle, origin, uint16_t(offset >> 16), uint16_t(offset));
        Handle* h = open_handle(handle);
        if (!h) {
            expect(result.carry && result.ax == DOS_INVALID_HANDLE);
            return;
        }
        if (origin > 2) {
            expect(result.carry && result.ax == DOS_INVALID_FUNCTION);
            return;
        }
        expect(!result.carry);
        if (h->kind != Handle::Kind::File) return;
        const uint32_t base = origin == 0 ? 0 : origin == 1 ? h->position : VISIBLE[h->file].size;
        h->position = base + offset;
        expect((uint32_t(result.dx) << 16 | result.ax) == h->position);
    }

    // The bytes a read of `count` must bring, moving the model's position on.
    std::optional<std::vector<uint8_t>> expected_read(uint16_t handle, uint16_t count,
                                                      const DosResult& result) {
        Handle* h = open_handle(handle);
        if (!h) {
            expect(result.carry && result.ax == DOS_INVALID_HANDLE);
            return std::nullopt;
        }
        expect(!result.carry);
        std::vector<uint8_t> bytes;
        if (h->kind == Handle::Kind::File) {
            const uint32_t size = VISIBLE[h->file].size;
            const uint32_t available = h->position < size ? size - h->position : 0;
            bytes.resize(std::min<uint32_t>(count, available));
            for (size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = file_byte(h->file, h->position + uint32_t(i));
            h->position += uint32_t(bytes.size());
        }
        expect(result.ax == bytes.size());
        return bytes;
    }

    void read_to_buffer() {
        const uint16_t handle = any_handle();
        const uint16_t count = input_.ConsumeIntegralInRange<uint16_t>(0, 6000);
        std::vector<uint8_t> buffer(count, 0x5C);
        const DosResult result = pc_.dos_read(handle, buffer.data(), count);
        if (auto expected = expected_read(handle, count, result)) {
            expect(std::equal(expected->begin(), expected->end(), buffer.begin()));
            expect(std::all_of(buffer.begin() + ptrdiff_t(expected->size()), buffer.end(),
                               [](uint8_t b) { return b == 0x5C; }));
        }
    }

    // A read to anywhere in the arena, as a program with a bad pointer would make.
    void stray_read() {
        const uint16_t handle = any_handle();
        const uint16_t segment =
            input_.ConsumeIntegralInRange<uint16_t>(DosProcess::FIRST_MCB, DosProcess::ARENA_END);
        const uint16_t offset = input_.ConsumeIntegral<uint16_t>();
        const uint16_t count = input_.ConsumeIntegral<uint16_t>();
        const DosResult result = pc_.dos_read(handle, segment, offset, count);
        if (auto expected = expected_read(handle, count, result); expected && !expected->empty()) {
            std::vector<uint8_t> landed(expected->size());
            pc_.copy_from_memory(segment, offset, landed.data(), landed.size());
            expect(landed == *expected);
            arena_intact_ = false;
        }
    }

    void read_to_block() {
        if (!arena_intact_ || blocks_.empty()) return stray_read();
        const uint16_t handle = any_handle();
        auto& [segment, block] = pick_block();
        const uint32_t bytes = uint32_t(block.size) * 16;
        if (bytes == 0) return;
        const uint32_t start = input_.ConsumeIntegralInRange<uint32_t>(0, bytes - 1);
        const uint16_t count = uint16_t(
            input_.ConsumeIntegralInRange<uint32_t>(0, std::min<uint32_t>(0xFFFF, bytes - start)));
        const uint16_t at_segment = uint16_t(segment + start / 16);
        const uint16_t at_offset = uint16_t(start % 16);
        const DosResult result = pc_.dos_read(handle, at_segment, at_offset, count);
        auto expected = expected_read(handle, count, result);
        if (expected && block.followed) {
            for (size_t i = 0; i < expected->size(); ++i) block.bytes[start + i] = (*expected)[i];
        }
    }

    void write() {
        const uint16_t handle = any_handle();
        const std::string text = input_.ConsumeRandomLengthString(64);
        const DosResult result = pc_.dos_write(handle, text.data(), uint16_t(text.size()));
        Handle* h = open_handle(handle);
        if (!h) {
            expect(result.carry && result.ax == DOS_INVALID_HANDLE);
        } else if (h->kind == Handle::Kind::File) {
            expect(result.carry && result.ax == DOS_ACCESS_DENIED);
        } else {
            expect(!result.carry && result.ax == text.size());
        }
    }

    Handle* open_handle(uint16_t handle) {
        if (handle >= handles_.size() || handles_[handle].kind == Handle::Kind::Closed)
            return nullptr;
        return &handles_[handle];
    }

    // --- Memory.

    std::pair<const uint16_t, Block>& pick_block() {
        auto it = blocks_.begin();
        std::advance(it, input_.ConsumeIntegralInRange<size_t>(0, blocks_.size() - 1));
        return *it;
    }

    // A segment for 49h and 4Ah: the program's own block, one it holds, or any value.
    uint16_t any_segment() {
        switch (input_.ConsumeIntegralInRange<int>(0, 2)) {
            case 0:
                return psp_;
            case 1:
                return blocks_.empty() ? psp_ : pick_block().first;
            default:
                return input_.ConsumeIntegral<uint16_t>();
        }
    }

    uint16_t any_size() {
        return input_.ConsumeBool() ? input_.ConsumeIntegralInRange<uint16_t>(0, 0x400)
                                    : input_.ConsumeIntegral<uint16_t>();
    }

    bool overlaps_held(uint16_t segment, uint16_t size) const {
        const uint32_t start = segment - 1u;  // its control block included
        const uint32_t end = uint32_t(segment) + size;
        auto overlaps = [&](uint32_t other_segment, uint32_t other_size) {
            return start < other_segment + other_size && other_segment - 1 < end;
        };
        return std::any_of(blocks_.begin(), blocks_.end(), [&](const auto& held) {
            return overlaps(held.first, held.second.size);
        });
    }

    void allocate() {
        const uint16_t size = any_size();
        const uint8_t fill = input_.ConsumeIntegral<uint8_t>();
        const DosResult result = pc_.dos_allocate(size);
        if (!arena_intact_) {
            if (result.carry) expect(result.ax == DOS_INSUFFICIENT_MEMORY || result.ax == 7);
            return;
        }
        if (result.carry) {
            // bx: the largest free block; 0 also when there is none at all.
            expect(result.ax == DOS_INSUFFICIENT_MEMORY && (result.bx < size || result.bx == 0));
            return;
        }
        const uint16_t segment = result.ax;
        expect(segment > DosProcess::FIRST_MCB &&
               uint32_t(segment) + size <= DosProcess::ARENA_END);
        expect(!overlaps_held(segment, size));
        expect(pc_.peek16(uint16_t(segment - 1), 1) == psp_);
        expect(pc_.peek16(uint16_t(segment - 1), 3) == size);
        Block block{size, std::vector<int>(size_t(size) * 16)};
        for (uint32_t done = 0; done < size; done += 0x1000) {  // a segment's 64 KiB at a time
            pc_.fill_memory(uint16_t(segment + done), 0, fill,
                            std::min<uint32_t>(0x1000, size - done) * 16);
        }
        std::fill(block.bytes.begin(), block.bytes.end(), fill);
        blocks_[segment] = std::move(block);
    }

    void free() {
        const uint16_t segment = any_segment();
        const DosResult result = pc_.dos_free(segment);
        if (result.carry) expect(result.ax == DOS_INVALID_BLOCK || result.ax == 7);
        if (!arena_intact_) return;
        expect(result.ax != 7);
        if (blocks_.count(segment)) expect(!result.carry);
        blocks_.erase(segment);
    }

    void resize() {
        const uint16_t segment = any_segment();
        const uint16_t size = any_size();
        const DosResult result = pc_.dos_resize(segment, size);
        if (result.carry)
            expect(result.ax == DOS_INVALID_BLOCK || result.ax == DOS_INSUFFICIENT_MEMORY ||
                   result.ax == 7);
        if (!arena_intact_) return;
        expect(!result.carry || result.ax != 7);
        auto held = blocks_.find(segment);
        if (held == blocks_.end()) return;
        Block& block = held->second;
        expect(!result.carry || result.ax == DOS_INSUFFICIENT_MEMORY);
        // A grow that falls short leaves the block as large as it could become.
        const uint16_t new_size = result.carry ? result.bx : size;
        if (result.carry) expect(result.bx < size && result.bx >= block.size);
        expect(pc_.peek16(uint16_t(segment - 1), 3) == new_size);
        block.size = new_size;
        if (block.followed) block.bytes.resize(size_t(new_size) * 16, -1);
    }

    // A store into DOS's arena, which may break its chain of control blocks.
    void stray_store() {
        const uint32_t address = input_.ConsumeIntegralInRange<uint32_t>(
            uint32_t(DosProcess::FIRST_MCB) * 16, uint32_t(DosProcess::ARENA_END) * 16 - 1);
        pc_.poke8(uint16_t(address >> 4), uint16_t(address & 15),
                  input_.ConsumeIntegral<uint8_t>());
        arena_intact_ = false;
    }

    void check_one_block() {
        if (blocks_.empty()) return;
        const auto& [segment, block] = pick_block();
        check_block(segment, block);
    }

    void check_block(uint16_t segment, const Block& block) {
        if (!arena_intact_ || !block.followed) return;
        std::vector<uint8_t> memory(block.bytes.size());
        for (uint32_t done = 0; done < block.size; done += 0x1000) {  // 64 KiB at a time
            pc_.copy_from_memory(uint16_t(segment + done), 0, memory.data() + size_t(done) * 16,
                                 std::min<uint32_t>(0x1000, block.size - done) * 16);
        }
        for (size_t i = 0; i < memory.size(); ++i)
            expect(block.bytes[i] < 0 || memory[i] == block.bytes[i]);
    }

    Machine& pc_;
    FuzzedDataProvider& input_;
    std::array<Handle, DosFiles::HANDLE_COUNT> handles_{};
    std::map<uint16_t, Block> blocks_;
    uint16_t psp_ = 0;
    bool arena_intact_ = true;
};

// After the program has ended: the chain is whole and none of its blocks belongs to it.
void expect_blocks_released(const Machine& machine, uint16_t psp) {
    expect(!arena_blocks(machine).empty());
    expect(blocks_owned_by(machine, psp).empty());
}

// A second program on the same machine finds every handle free.
void expect_handles_released(Machine& machine) {
    machine.run([](Pc& pc) {
        for (uint16_t h = DosFiles::STANDARD_HANDLES; h < DosFiles::HANDLE_COUNT; ++h) {
            const DosResult result = pc.dos_open("FENWALDO.EXE", 0);
            expect(!result.carry && result.ax == h);
        }
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One machine for every input: each run is a fresh DOS process, which lays the arena out
    // anew and starts with the standard handles only.
    static Machine machine([] {
        MachineConfig config;
        config.dos_directory = folder().dos;
        config.standard_output = nullptr;
        config.standard_error = nullptr;
        return config;
    }());
    const size_t host_files_before = host_open_files();
    {
        FuzzedDataProvider input(data, size);
        std::optional<Session> session;
        int expected_status = 0;
        const int status = machine.run([&](Pc&) {
            session.emplace(machine, input);
            try {
                session->run();
                session->check_blocks();
            } catch (const ProgramExit& exit) {
                expected_status = exit.status;
                throw;
            }
        });
        expect(status == expected_status);
        if (session->arena_intact()) expect_blocks_released(machine, session->psp());
        expect_handles_released(machine);
    }
    expect(host_open_files() == host_files_before);
    return 0;
}
