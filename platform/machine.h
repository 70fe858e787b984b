// The emulated PC as a host sees it: build one from a configuration, run a program on it,
// receive its frames, feed it keys and stick positions, collect its sound.
//
// There is no CPU: the program's C++ code is the CPU, and the machine is the Pc it calls.
// Time is virtual and passes only inside machine calls: each port access costs one PIT input
// clock, computation and DOS/BIOS services cost nothing, and a program polling the retrace bit
// at 0x3DA jumps straight to the edge it waits for.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos_faults.h"
#include "platform/frame.h"
#include "platform/keyboard.h"
#include "platform/pc.h"
#include "platform/virtual_time.h"

class GamePort;
class SoundBlaster;
class Gf1;

struct MachineConfig {
    // The host folder that is the DOS current directory.
    std::filesystem::path dos_directory = ".";
    // The program's own path, as DOS puts it after the environment strings.
    std::string program_path = "C:\\FENWALDO.EXE";
    // "NAME=value" strings of the DOS environment, in order.
    std::vector<std::string> environment;
    // Cards fitted, by base port; absent when not set.
    std::optional<uint16_t> sound_blaster_port;
    std::optional<uint16_t> gus_port;
    uint32_t gus_memory_kb = 1024;
    // Scripted keys for headless runs.
    std::vector<KeyEvent> key_script;
    // Where DOS console output (02h, 09h, 40h to handle 1) and handle 2 go, as printed.
    std::ostream* standard_output = &std::cout;
    std::ostream* standard_error = &std::cerr;
};

// Thrown by DOS 4Ch (and by a host that stops a run from a frame sink); caught by Machine::run.
struct ProgramExit {
    int status = 0;
};

class Machine final : public Pc {
  public:
    explicit Machine(MachineConfig config);
    ~Machine() override;

    // Runs `program` until it ends through DOS 4Ch or returns (status 0). Returns the status.
    // Every host resource the program held through DOS is released on the way out.
    int run(const std::function<void(Pc&)>& program);

    // Called at the start of every vertical retrace with the frame just finished.
    void on_frame(std::function<void(const Frame&)> sink);

    VirtualTime now() const;
    const MachineConfig& config() const;

    // Devices a host talks to; null when not fitted (the game port always is).
    Keyboard& keyboard();
    GamePort* game_port();
    SoundBlaster* sound_blaster();
    Gf1* gf1();

    // The BIOS time of day (0040:006C) and the midnight flag (0040:0070).
    uint32_t bios_tick_count() const;
    bool bios_midnight_flag() const;

    // Interrupts raised and delivered since power-on (raised ones follow the timer rate exactly;
    // delivered ones can be fewer).
    uint64_t timer_interrupts_raised() const;
    uint64_t timer_interrupts_delivered() const;
    // Port reads and writes that no device claimed (they read 0xFF and writes vanish).
    uint64_t unclaimed_port_accesses() const;

    // A test knob: DOS calls that fail on purpose, and the count of each kind.
    DosFaults& dos_faults();

    // Pc
    uint8_t in(uint16_t port) override;
    void out(uint16_t port, uint8_t value) override;
    void out16(uint16_t port, uint16_t value) override;
    void cli() override;
    void sti() override;
    bool interrupts_allowed() override;
    void idle() override;
    FarPtr get_vector(uint8_t number) override;
    void set_vector(uint8_t number, FarPtr handler) override;
    FarPtr far_address(InterruptRoutine routine, void* context) override;
    void call_as_interrupt(FarPtr handler) override;
    uint16_t psp_segment() override;
    void dos_print_char(uint8_t ch) override;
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
    [[noreturn]] void dos_exit(uint8_t code) override;
    void bios_set_video_mode(uint8_t mode) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
