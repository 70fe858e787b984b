/*
 * Turns raw port accesses into short texts by remembering one thing between them: the register
 * number last written to the select port. The data access that comes next is joined with it into
 * one operation, and any other access first writes out what is pending. Reads of port 0x300 are
 * counted on the side and become a delay when eight are reached.
 */
#include "tests/support/gf1_log.h"

#include <cstdio>

namespace {

std::string hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

}  // namespace

std::vector<std::string> gf1_operations(const std::vector<PortAccess>& log, uint16_t base) {
    using Kind = PortAccess::Kind;
    std::vector<std::string> ops;
    int selected = -1;  // a register selected and not yet used
    int delay_reads = 0;
    // Writes out what found no partner: a selection without data, then reads too few for a delay.
    // Eleven reads followed by another access give "delay" and three times "in 0300".
    auto flush = [&] {
        if (selected >= 0) ops.push_back("select " + hex(unsigned(selected), 2));
        selected = -1;
        for (; delay_reads > 0; --delay_reads) ops.push_back("in 0300");
    };
    for (const PortAccess& a : log) {
        const int offset = int(a.port) - int(base);
        if (a.kind == Kind::In && a.port == 0x300) {
            // A read of 0x300 between selection and data parts the two, so the data then shows as
            // a plain "out" or "in".
            if (selected >= 0) flush();
            if (++delay_reads == 8) {
                ops.push_back("delay");
                delay_reads = 0;
            }
            continue;
        }
        // With base 0x240, 00 to port 0x343 and then 03 to 0x345 become "00=03". The width must
        // suit the port: 16 bits at 0x344, 8 bits at 0x345.
        const bool register_use = selected >= 0 && ((a.kind == Kind::Out && offset == 0x105) ||
                                                    (a.kind == Kind::Out16 && offset == 0x104) ||
                                                    (a.kind == Kind::In && offset == 0x105));
        if (register_use) {
            for (; delay_reads > 0; --delay_reads) ops.push_back("in 0300");
            const std::string reg = hex(unsigned(selected), 2);
            if (a.kind == Kind::In)
                ops.push_back("read " + reg);
            else
                ops.push_back(reg + "=" + hex(a.value, a.kind == Kind::Out16 ? 4 : 2));
            // A selection serves one access; a second write to the data port without a new
            // selection shows as "out".
            selected = -1;
            continue;
        }
        flush();
        if (a.kind == Kind::Out && offset == 0x103) {
            selected = a.value;
        } else if (a.kind == Kind::Out && offset == 0x102) {
            ops.push_back("voice " + std::to_string(a.value));
        } else if (a.kind == Kind::Out && offset == 0x107) {
            ops.push_back("dram=" + hex(a.value, 2));
        } else if (a.kind == Kind::In && offset == 0x107) {
            ops.push_back("dram?");
        } else if (a.kind == Kind::In && offset == 0) {
            ops.push_back("in 2X0");
        } else if (a.kind == Kind::In && offset == 6) {
            ops.push_back("in 2X6");
        } else if (a.kind == Kind::In) {
            ops.push_back("in " + hex(a.port, 4));
        } else {
            ops.push_back("out " + hex(a.port, 4) + "=" +
                          hex(a.value, a.kind == Kind::Out16 ? 4 : 2));
        }
    }
    // The log may end on an unused selection or a few loose reads, which must still be seen.
    flush();
    return ops;
}

void append_repeated(std::vector<std::string>& sequence, const std::vector<std::string>& part,
                     int count) {
    // `part` has to be another vector than `sequence`, which may move its elements while it grows.
    // A count of 0 adds nothing.
    for (int i = 0; i < count; ++i) sequence.insert(sequence.end(), part.begin(), part.end());
}
