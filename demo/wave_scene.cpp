#include "demo/wave_scene.h"

#include <array>
#include <cstring>
#include <memory>

#include "demo/image_areas.h"
#include "demo/processor.h"

int8_t wave_value(uint16_t index) {
    return int8_t(WaveTable[index & 0xFF]);
}

void draw_wave_picture(Presentation& p) {
    for (uint16_t y = 0; y < SCREEN_HEIGHT; ++y) {
        // Rows are two table entries apart, so one wave period spans 128 rows.
        uint16_t index = uint16_t((p.state.wave_phase + 2 * y) & 0xFF);
        int h = wave_value(index) >> 1;  // arithmetic: rounds towards minus infinity
        int16_t row_shift = int16_t(h - 200 + p.state.zoom_ramp);
        draw_stretched_row(p, y, uint16_t(-row_shift));
    }
}

void draw_stretched_row(Presentation& p, uint16_t y, uint16_t a) {
    stretch_row(PictureImage.data() + y * SCREEN_WIDTH, p.FrameBuffer.data() + y * SCREEN_WIDTH, a);
}

uint32_t stretch_row_step(uint16_t a) {
    const uint32_t n = SCREEN_WIDTH - a;
    const uint32_t span = SCREEN_WIDTH + 2u * a;  // never below 338, so never 0
    return (n << 16) / span;
}

namespace {

constexpr int GROUP = 16;  // pixels drawn from one 16-byte read of the row
constexpr int GROUPS = SCREEN_WIDTH / GROUP;
static_assert(SCREEN_WIDTH % GROUP == 0);

// Where each pixel of a row starting at column a samples, worked out once for every a: per group
// of 16 pixels the first column it reads, and each pixel's column from there. A step below one
// column per pixel keeps a group's 16 columns within 16 bytes of its first.
struct RowColumns {
    std::array<uint16_t, GROUPS> group_start;
    std::array<uint8_t, SCREEN_WIDTH> offset;
};

const std::array<RowColumns, SCREEN_WIDTH>& row_columns() {
    static const auto table = [] {
        auto rows = std::make_unique<std::array<RowColumns, SCREEN_WIDTH>>();
        for (uint16_t a = 0; a < SCREEN_WIDTH; ++a) {
            const uint32_t row_step = stretch_row_step(a);
            // The accumulator starts at 320 + 2a, not at 0: that nudges about 1.7 % of the
            // samples to the next column, and the picture is drawn as it was always drawn.
            const uint32_t start = SCREEN_WIDTH + 2u * a;
            RowColumns& row = (*rows)[a];
            for (int x = 0; x < SCREEN_WIDTH; ++x) {
                const auto column = uint16_t((start + uint32_t(x) * row_step) >> 16);
                if (x % GROUP == 0) row.group_start[size_t(x / GROUP)] = column;
                row.offset[size_t(x)] = uint8_t(column - row.group_start[size_t(x / GROUP)]);
            }
        }
        return rows;
    }();
    return *table;
}

#if DEMO_X86 || defined(__wasm_simd128__)
bool reads_inside_row(uint16_t a, uint16_t group_start) {
    return a + group_start + GROUP <= SCREEN_WIDTH;
}

typedef char Bytes16 __attribute__((vector_size(16)));

// The byte shuffle: SSSE3's on x86 (chosen at run time), wasm SIMD's swizzle in the web build.
// They differ only for picks above 15, and the offsets never are.
#if DEMO_X86
#define SHUFFLING __attribute__((target("ssse3")))
#else
#define SHUFFLING
#endif

SHUFFLING inline Bytes16 pick_bytes(Bytes16 bytes, Bytes16 picks) {
#if DEMO_X86
    return __builtin_ia32_pshufb128(bytes, picks);
#else
    typedef signed char SignedBytes16 __attribute__((vector_size(16)));
    return Bytes16(__builtin_wasm_swizzle_i8x16(SignedBytes16(bytes), SignedBytes16(picks)));
#endif
}

// One byte shuffle per 16 pixels: the group's 16 bytes, picked by the offsets.
SHUFFLING void stretch_row_shuffled(const uint8_t* source, uint8_t* target, uint16_t a) {
    const RowColumns& row = row_columns()[a];
    source += a;
    for (int g = 0; g < GROUPS; ++g) {
        const uint8_t* from = source + row.group_start[size_t(g)];
        const uint8_t* offsets = row.offset.data() + g * GROUP;
        if (!reads_inside_row(a, row.group_start[size_t(g)])) {
            for (int k = 0; k < GROUP; ++k) target[g * GROUP + k] = from[offsets[k]];
            continue;
        }
        Bytes16 bytes, picks;
        std::memcpy(&bytes, from, sizeof bytes);
        std::memcpy(&picks, offsets, sizeof picks);
        const Bytes16 pixels = pick_bytes(bytes, picks);
        std::memcpy(target + g * GROUP, &pixels, sizeof pixels);
    }
}
#undef SHUFFLING

bool has_shuffle() {
#if DEMO_X86
    return processor_has_ssse3();
#else
    return processor_has_wasm_simd();
#endif
}
#else
void stretch_row_shuffled(const uint8_t* source, uint8_t* target, uint16_t a) {
    stretch_row_plain(source, target, a);
}

bool has_shuffle() {
    return false;
}
#endif

}  // namespace

void stretch_row_plain(const uint8_t* source, uint8_t* target, uint16_t a) {
    const RowColumns& row = row_columns()[a];
    source += a;
    for (int x = 0; x < SCREEN_WIDTH; ++x)
        target[x] = source[row.group_start[size_t(x / GROUP)] + row.offset[size_t(x)]];
}

void stretch_row_fast(const uint8_t* source, uint8_t* target, uint16_t a) {
    stretch_row_shuffled(source, target, a);
}

bool stretch_row_fast_available() {
    return has_shuffle();
}

void stretch_row(const uint8_t* source, uint8_t* target, uint16_t a) {
    has_shuffle() ? stretch_row_shuffled(source, target, a) : stretch_row_plain(source, target, a);
}
