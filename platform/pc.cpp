/*
 * Dword and block access to real-mode memory, built on the inline byte and word accessors, which
 * wrap every address they form. Block routines use one straight run when the range is contiguous.
 */
#include "platform/pc.h"

#include <algorithm>

uint32_t Pc::peek32(uint16_t segment, uint16_t offset) const {
    // The cast keeps the high word in the segment: at offset 0xFFFE it comes from offset 0.
    return peek16(segment, offset) | uint32_t(peek16(segment, uint16_t(offset + 2))) << 16;
}

void Pc::poke32(uint16_t segment, uint16_t offset, uint32_t value) {
    poke16(segment, offset, uint16_t(value));
    poke16(segment, uint16_t(offset + 2), uint16_t(value >> 16));
}

// Block moves go byte by byte only where the offset or the linear address would wrap.
void Pc::copy_to_memory(uint16_t segment, uint16_t offset, const void* source, size_t count) {
    const auto* bytes = static_cast<const uint8_t*>(source);
    uint32_t start = linear(segment, offset);
    // Both limits matter: 0x20 bytes at FFFF:0000 pass the offset test, but 0xFFFF0 + 0x20 exceeds
    // 1 MiB, so bytes from the 17th on land at linear 0.
    if (offset + count <= 0x10000 && start + count <= MEMORY_SIZE) {
        std::copy(bytes, bytes + count, memory_.data() + start);
        return;
    }
    for (size_t i = 0; i < count; ++i) poke8(segment, uint16_t(offset + i), bytes[i]);
}

void Pc::copy_from_memory(uint16_t segment, uint16_t offset, void* destination,
                          size_t count) const {
    auto* bytes = static_cast<uint8_t*>(destination);
    uint32_t start = linear(segment, offset);
    if (offset + count <= 0x10000 && start + count <= MEMORY_SIZE) {
        std::copy(memory_.data() + start, memory_.data() + start + count, bytes);
        return;
    }
    for (size_t i = 0; i < count; ++i) bytes[i] = peek8(segment, uint16_t(offset + i));
}

void Pc::fill_memory(uint16_t segment, uint16_t offset, uint8_t value, size_t count) {
    uint32_t start = linear(segment, offset);
    if (offset + count <= 0x10000 && start + count <= MEMORY_SIZE) {
        std::fill(memory_.data() + start, memory_.data() + start + count, value);
        return;
    }
    // Past 64 KiB the offset comes round again, rewriting the same segment.
    for (size_t i = 0; i < count; ++i) poke8(segment, uint16_t(offset + i), value);
}
