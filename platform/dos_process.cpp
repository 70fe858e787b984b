/*
 * Builds the memory a program finds at its start. The constructor first makes the environment
 * bytes, because their length decides where the PSP goes, and psp_ must be known before the
 * control blocks that name it as owner are written. The environment and the PSP are then filled in
 * between those control blocks.
 */
#include "platform/dos_process.h"

#include <algorithm>
#include <stdexcept>

namespace {

// "C:\DIR\FENWALDO.EXE" -> "FENWALDO", the name DOS 4 keeps in the MCB.
std::string program_name(const std::string& path) {
    size_t start = path.find_last_of("\\/:");
    std::string name = path.substr(start == std::string::npos ? 0 : start + 1);
    // Without a dot, find gives npos and the minimum is 8, so the name is just cut.
    return name.substr(0, std::min(name.find('.'), size_t(8)));
}

std::vector<uint8_t> environment_block(const std::vector<std::string>& strings,
                                       const std::string& program_path) {
    std::vector<uint8_t> block;
    for (const std::string& text : strings) {
        block.insert(block.end(), text.begin(), text.end());
        block.push_back(0);
    }
    block.push_back(0);
    block.push_back(1);
    block.push_back(0);
    block.insert(block.end(), program_path.begin(), program_path.end());
    block.push_back(0);
    return block;
}

}  // namespace

DosProcess::DosProcess(Pc& memory, DosMemory& arena, const std::vector<std::string>& environment,
                       const std::string& program_path) {
    std::vector<uint8_t> block = environment_block(environment, program_path);
    if (block.size() > 0x8000) throw std::invalid_argument("DOS environment larger than 32 KiB");
    // Rounds up to whole paragraphs: 144 bytes need 9, 145 need 10. The added 1 in the next line
    // is room for the program's control block.
    auto paragraphs = std::max(MIN_ENVIRONMENT_PARAGRAPHS, uint16_t((block.size() + 15) / 16));
    psp_ = uint16_t(ENVIRONMENT_SEGMENT + paragraphs + 1);
    std::string name = program_name(program_path);

    // Each control block must start at the previous one plus its size plus 1: 0x16F + 1 + 1 =
    // 0x171, then 0x176, then 0x187. Changing one size here moves all that follow.
    arena.write_mcb(FIRST_MCB, DosMemory::MORE, DOS_OWNER, 1);
    arena.write_mcb(FIRST_MCB + 2, DosMemory::MORE, 0, 4);
    arena.write_mcb(FIRST_MCB + 7, DosMemory::MORE, DOS_OWNER, 0x10);
    arena.write_mcb(ENVIRONMENT_MCB, DosMemory::MORE, psp_, paragraphs, name);
    // This size makes the last block end exactly at ARENA_END; with the PSP at 0x192 it is 0x9E6D
    // paragraphs.
    arena.write_mcb(uint16_t(psp_ - 1), DosMemory::LAST, psp_, uint16_t(ARENA_END - psp_), name);

    memory.fill_memory(ENVIRONMENT_SEGMENT, 0, 0, size_t(paragraphs) * 16);
    memory.copy_to_memory(ENVIRONMENT_SEGMENT, 0, block.data(), block.size());
    write_psp(memory);
}

void DosProcess::write_psp(Pc& memory) {
    memory.fill_memory(psp_, 0, 0, 256);
    memory.poke16(psp_, 0x00, 0x20CD);  // INT 20h
    memory.poke16(psp_, 0x02, ARENA_END);
    memory.poke16(psp_, 0x16, psp_);  // no parent shell: its own
    static constexpr uint8_t STANDARD_FILES[5] = {1, 1, 1, 0, 2};
    memory.copy_to_memory(psp_, 0x18, STANDARD_FILES, 5);
    // Together with the five entries before it this fills the 20-byte handle table, whose size and
    // far address are stored below at 0x32 to 0x36.
    memory.fill_memory(psp_, 0x1D, 0xFF, 15);
    memory.poke16(psp_, PSP_ENVIRONMENT, ENVIRONMENT_SEGMENT);
    memory.poke16(psp_, 0x32, 20);
    memory.poke16(psp_, 0x34, 0x18);
    memory.poke16(psp_, 0x36, psp_);
    memory.poke8(psp_, 0x50, 0xCD);  // INT 21h, RETF
    memory.poke8(psp_, 0x51, 0x21);
    memory.poke8(psp_, 0x52, 0xCB);
    memory.poke8(psp_, 0x80, 0);  // empty command tail
    memory.poke8(psp_, 0x81, 0x0D);
}
