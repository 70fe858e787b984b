/*
 * Handles the controller's ports: reads return one of three registers, and writes not finished by
 * the inline write() set the mask, clear an in-service bit or select what the command port reads
 * back.
 */
#include "platform/pic.h"

namespace {
constexpr uint8_t SPECIFIC_EOI = 0x60;
constexpr uint8_t READ_REQUEST = 0x0A;
constexpr uint8_t READ_IN_SERVICE = 0x0B;
}  // namespace

uint8_t Pic::read(uint16_t port) {
    if (port == COMMAND_PORT) return read_in_service_ ? in_service_ : request_;
    return mask_;
}

void Pic::write_the_long_way(uint16_t port, uint8_t value) {
    if (port != COMMAND_PORT) {
        mask_ = value;
        return;
    }
    if (value == NON_SPECIFIC_EOI) {
        end_of_interrupt();
    } else if ((value & 0xF8) == SPECIFIC_EOI) {
        // The low three bits name the request to end: 0x60 clears bit 0, the timer's.
        in_service_ &= uint8_t(~(1u << (value & 7)));
    } else if (value == READ_REQUEST) {
        read_in_service_ = false;
    } else if (value == READ_IN_SERVICE) {
        read_in_service_ = true;
    }
}
