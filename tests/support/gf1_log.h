// Reads a recorded port log as GF1 operations, so a test states a register sequence in the
// card's own terms:
//   "voice 3"   voice select             "00=03"    8-bit register write at 3X5
//   "09=1500"   16-bit write at 3X4      "read 8F"  register read at 3X5
//   "delay"     eight reads of 0x300     "in 2X0", "in 2X6"   reads of those ports
//   "dram=21"   byte written at 3X7      "dram?"    byte read at 3X7
// Anything else shows as "out PPPP=VV" or "in PPPP".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/fake_pc.h"

std::vector<std::string> gf1_operations(const std::vector<PortAccess>& log, uint16_t base);

// The same operation `count` times, for building expected sequences.
void append_repeated(std::vector<std::string>& sequence, const std::vector<std::string>& part,
                     int count = 1);
