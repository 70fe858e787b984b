// A recording fake PC for unit tests: every port access is logged, port reads answer from a
// script, DOS files come from memory, console output is collected. No time passes and no
// interrupt is ever raised; tests call handlers themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc.h"

struct PortAccess {
    enum class Kind { In, Out, Out16 };
    Kind kind;
    uint16_t port;
    uint16_t value;
    friend bool operator==(const PortAccess&, const PortAccess&) = default;
};

struct FakeExit {
    uint8_t code;
};

class FakePc : public Pc {
  public:
    FakePc();

    // What a port read answers; default 0xFF (nothing there).
    std::function<uint8_t(uint16_t port)> read_port = [](uint16_t) { return uint8_t(0xFF); };

    std::vector<PortAccess> accesses;
    std::string console;       // 02h and 09h output
    std::string error_output;  // 40h to handle 2
    bool interrupt_flag = true;
    int idle_calls = 0;

    // DOS files by upper-case name; `fail_open` etc. make the next such call fail.
    std::map<std::string, std::vector<uint8_t>> files;
    int fail_allocation_after = -1;  // allocations that succeed before DOS refuses; -1 = never
    bool fail_open = false;
    bool fail_seek = false;
    bool fail_read = false;
    bool fail_close = false;
    std::vector<uint16_t> read_counts;  // the count asked of every 3Fh call, in order
    std::vector<uint16_t> allocated_segments;
    std::vector<uint16_t> freed_segments;
    std::vector<FarPtr> interrupt_calls;

    size_t open_file_count() const { return open_files_.size(); }
    // `count` bytes of memory from segment:0 on, read straight through: a DOS block may be
    // larger than one 64 KB segment.
    std::vector<uint8_t> block_bytes(uint16_t segment, size_t count) const {
        const uint8_t* start = memory() + linear(segment, 0);
        return {start, start + count};
    }

    // Only the port writes, in order.
    std::vector<PortAccess> writes() const;
    void clear_log() { accesses.clear(); }

    // Puts `block` at the start of the environment (the segment named at PSP:2C); the rest of
    // the environment stays zero. The fake starts with an empty environment.
    void set_environment(std::string_view block);

    // Runs the handler installed at `vector` as the machine would deliver it.
    void deliver_interrupt(uint8_t vector);

    uint8_t in(uint16_t port) override;
    void out(uint16_t port, uint8_t value) override;
    void out16(uint16_t port, uint16_t value) override;
    void cli() override { interrupt_flag = false; }
    void sti() override { interrupt_flag = true; }
    bool interrupts_allowed() override { return interrupt_flag; }
    void idle() override { ++idle_calls; }
    FarPtr get_vector(uint8_t number) override;
    void set_vector(uint8_t number, FarPtr handler) override;
    FarPtr far_address(InterruptRoutine routine, void* context) override;
    void call_as_interrupt(FarPtr handler) override;
    uint16_t psp_segment() override { return PSP_SEGMENT; }
    void dos_print_char(uint8_t ch) override { console.push_back(char(ch)); }
    void dos_print_string(const char* text) override;
    DosResult dos_open(const char* name, uint8_t access) override;
    DosResult dos_close(uint16_t handle) override;
    DosResult dos_read(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t count) override;
    DosResult dos_read(uint16_t handle, void* buffer, uint16_t count) override;
    DosResult dos_write(uint16_t handle, const void* buffer, uint16_t count) override;
    DosResult dos_seek(uint16_t handle, uint8_t origin, uint16_t offset_high,
                       uint16_t offset_low) override;
    DosResult dos_allocate(uint16_t paragraphs) override;
    DosResult dos_free(uint16_t segment) override;
    DosResult dos_resize(uint16_t segment, uint16_t paragraphs) override;
    [[noreturn]] void dos_exit(uint8_t code) override { throw FakeExit{code}; }
    void bios_set_video_mode(uint8_t mode) override { video_modes.push_back(mode); }

    std::vector<uint8_t> video_modes;

    static constexpr FarPtr BIOS_TIMER = {0xFEA5, 0xF000};  // vector 8 as the fake starts
    static constexpr uint16_t PSP_SEGMENT = 0x0192;
    static constexpr uint16_t HANDLER_SEGMENT = 0xF100;
    static constexpr uint16_t ENVIRONMENT_SEGMENT = 0x0100;  // room for 2,336 bytes below the PSP

  private:
    struct OpenFile {
        std::string name;
        uint32_t position = 0;
    };
    std::map<uint16_t, OpenFile> open_files_;
    uint16_t next_free_segment_ = 0x2000;
    struct Handler {
        InterruptRoutine routine;
        void* context;
    };
    std::vector<Handler> handlers_;
    DosResult read_into(uint16_t handle, uint16_t count,
                        const std::function<void(size_t, uint8_t)>& put);
};
