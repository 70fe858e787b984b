// What the program sees of a PC, and nothing more.
//
// The program (demo/, sound/) reaches hardware only through this interface: port accesses,
// the interrupt flag, an idle call, interrupt vectors, real-mode memory, and the DOS and video
// BIOS services it uses. The emulated machine (platform/machine.h) implements it; tests may
// implement it with a recording fake.
//
// Every virtual call below is a machine call: a pending timer interrupt that may be delivered
// is delivered at its start. Memory accesses are not machine calls and cost nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/zeroed_memory.h"

// A real-mode far address, as an interrupt vector holds it.
struct FarPtr {
    uint16_t offset = 0;
    uint16_t segment = 0;
    friend bool operator==(FarPtr, FarPtr) = default;
};

// The registers a DOS service returns. On failure `carry` is set and `ax` holds the DOS error
// code; a failed 48h or 4Ah leaves the largest available size in `bx`; 42h returns the new
// position in dx:ax.
struct DosResult {
    bool carry = false;
    uint16_t ax = 0;
    uint16_t bx = 0;
    uint16_t dx = 0;
};

// DOS error codes the program may see.
enum DosError : uint16_t {
    DOS_INVALID_FUNCTION = 1,
    DOS_FILE_NOT_FOUND = 2,
    DOS_PATH_NOT_FOUND = 3,
    DOS_TOO_MANY_FILES = 4,
    DOS_ACCESS_DENIED = 5,
    DOS_INVALID_HANDLE = 6,
    DOS_INSUFFICIENT_MEMORY = 8,
    DOS_INVALID_BLOCK = 9,
    DOS_INVALID_ACCESS = 0x0C,
};

// A program's interrupt handler: a routine with its context.
using InterruptRoutine = void (*)(void* context);

class Pc {
  public:
    static constexpr uint32_t MEMORY_SIZE = 1u << 20;

    Pc() : memory_(MEMORY_SIZE) {}
    virtual ~Pc() = default;
    Pc(const Pc&) = delete;
    Pc& operator=(const Pc&) = delete;

    // --- Ports: each access costs one PIT input clock. Unclaimed ports read 0xFF.
    virtual uint8_t in(uint16_t port) = 0;
    virtual void out(uint16_t port, uint8_t value) = 0;
    // Low byte to `port`, high byte to `port` + 1, as one access.
    virtual void out16(uint16_t port, uint16_t value) = 0;

    // --- The interrupt flag (CLI/STI) and HLT.
    virtual void cli() = 0;
    virtual void sti() = 0;
    virtual bool interrupts_allowed() = 0;
    // Time passes to the next deliverable interrupt, which runs before this returns.
    virtual void idle() = 0;

    // --- Interrupt vectors (DOS 35h and 25h) and the program's own handlers.
    virtual FarPtr get_vector(uint8_t number) = 0;
    virtual void set_vector(uint8_t number, FarPtr handler) = 0;
    // The far address at which `routine` with `context` can be installed. Asking again for the
    // same routine and context gives the same address.
    virtual FarPtr far_address(InterruptRoutine routine, void* context) = 0;
    // Calls the handler at `handler` as an interrupt: the interrupt flag is saved, held off for
    // the call and restored afterwards, as PUSHF / CLI / CALL FAR / IRET would do.
    virtual void call_as_interrupt(FarPtr handler) = 0;

    // --- DOS (int 21h).
    virtual uint16_t psp_segment() = 0;                   // the program's PSP; environment at +0x2C
    virtual void dos_print_char(uint8_t ch) = 0;          // 02h
    virtual void dos_print_string(const char* text) = 0;  // 09h: up to, not including, '$'
    virtual DosResult dos_open(const char* name, uint8_t access) = 0;  // 3Dh: ax = handle
    virtual DosResult dos_close(uint16_t handle) = 0;                  // 3Eh
    // 3Fh into real-mode memory at segment:offset: ax = bytes read (0 at end of file).
    virtual DosResult dos_read(uint16_t handle, uint16_t segment, uint16_t offset,
                               uint16_t count) = 0;
    // 3Fh into a buffer of the program's own.
    virtual DosResult dos_read(uint16_t handle, void* buffer, uint16_t count) = 0;
    // 40h to handle 1 (standard output) or 2 (standard error): ax = bytes written.
    virtual DosResult dos_write(uint16_t handle, const void* buffer, uint16_t count) = 0;
    // 42h: origin 0 start, 1 current, 2 end; offset cx:dx; new position in dx:ax.
    virtual DosResult dos_seek(uint16_t handle, uint8_t origin, uint16_t offset_high,
                               uint16_t offset_low) = 0;
    virtual DosResult dos_allocate(uint16_t paragraphs) = 0;                  // 48h: ax = segment
    virtual DosResult dos_free(uint16_t segment) = 0;                         // 49h
    virtual DosResult dos_resize(uint16_t segment, uint16_t paragraphs) = 0;  // 4Ah
    // 4Ch: ends the program. Unwinds to the host's runner; program code never catches it.
    [[noreturn]] virtual void dos_exit(uint8_t code) = 0;

    // --- Video BIOS (int 10h function 00h).
    virtual void bios_set_video_mode(uint8_t mode) = 0;

    // --- Real-mode memory: 1 MiB, addressed by segment and offset. The offset wraps inside its
    // 64 KiB segment and the linear address inside the 1 MiB, as on the real machine.
    static constexpr uint32_t linear(uint16_t segment, uint16_t offset) {
        return ((uint32_t(segment) << 4) + offset) & (MEMORY_SIZE - 1);
    }
    uint8_t peek8(uint16_t segment, uint16_t offset) const {
        return memory_[linear(segment, offset)];
    }
    void poke8(uint16_t segment, uint16_t offset, uint8_t value) {
        memory_[linear(segment, offset)] = value;
    }
    uint16_t peek16(uint16_t segment, uint16_t offset) const {
        return uint16_t(peek8(segment, offset) | peek8(segment, uint16_t(offset + 1)) << 8);
    }
    void poke16(uint16_t segment, uint16_t offset, uint16_t value) {
        poke8(segment, offset, uint8_t(value));
        poke8(segment, uint16_t(offset + 1), uint8_t(value >> 8));
    }
    uint32_t peek32(uint16_t segment, uint16_t offset) const;
    void poke32(uint16_t segment, uint16_t offset, uint32_t value);
    void copy_to_memory(uint16_t segment, uint16_t offset, const void* source, size_t count);
    void copy_from_memory(uint16_t segment, uint16_t offset, void* destination, size_t count) const;
    void fill_memory(uint16_t segment, uint16_t offset, uint8_t value, size_t count);

    // The whole 1 MiB, for devices and tests that look at memory as a whole.
    uint8_t* memory() { return memory_.data(); }
    const uint8_t* memory() const { return memory_.data(); }

  private:
    ZeroedArray<uint8_t> memory_;
};
