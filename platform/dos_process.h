// The program as DOS starts it: its environment block and PSP in a memory arena laid out as
// in a default DOS session.
//
// Memory control blocks at start:
//   016F  DOS, 1 paragraph
//   0171  free, 4 paragraphs (a hole below the program that small requests can fill)
//   0176  DOS, 16 paragraphs
//   0187  the environment, at 0188 (9 paragraphs, more if its strings need them)
//   0191  the program's block, at its PSP (0192 with the default environment size), holding
//         all free memory up to 9FFF, as DOS gives it to an EXE that asks for everything;
//         paragraph 9FFF stays reserved, as in DOS sessions that link upper memory there
//
// The environment block: "NAME=value" strings each ending in NUL, an empty string, the word
// 1, then the program's full path ending in NUL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos_memory.h"
#include "platform/pc.h"

class DosProcess {
  public:
    static constexpr uint16_t FIRST_MCB = 0x16F;
    static constexpr uint16_t ARENA_END = 0x9FFF;
    static constexpr uint16_t DOS_OWNER = 8;
    static constexpr uint16_t ENVIRONMENT_MCB = 0x187;
    static constexpr uint16_t ENVIRONMENT_SEGMENT = ENVIRONMENT_MCB + 1;
    static constexpr uint16_t MIN_ENVIRONMENT_PARAGRAPHS = 9;
    static constexpr uint16_t PSP_ENVIRONMENT = 0x2C;

    // Lays out the arena and the process in `memory`.
    DosProcess(Pc& memory, DosMemory& arena, const std::vector<std::string>& environment,
               const std::string& program_path);

    uint16_t psp() const { return psp_; }

  private:
    void write_psp(Pc& memory);

    uint16_t psp_ = 0;
};
