// Mixing one stretch of a GF1 voice: frames at positions p, p + step, p + 2 step, ... that need
// no boundary test between them (gf1_voice.cpp finds the stretches). Each frame reads the byte
// pair at its position, interpolates and adds the result, scaled per channel, to the mix. Then
// the mix's sums are clipped to the chip's 16-bit frames. Private to the GF1 device.
//
// Ways that give the same results bit for bit: a plain one, frame by frame in integers (clipping
// four frames at a time with SSE2, part of every x86-64 processor); one for processors with AVX2
// that makes eight frames at a time from one 16-byte load and a byte shuffle (or a gather where
// the eight frames span more than 16 bytes), and clips eight at a time; and a mix of sixteen
// frames at a time for processors with AVX-512. The ..._for_this_processor functions choose
// once, at run time; the tests set every way against the plain one.
#pragma once

#include <cstdint>

// Card memory is followed by this many bytes past its mirror byte, zero and never heard, so a
// wide load at any address stays inside the buffer.
constexpr uint32_t MIX_READ_SLACK = 64;

struct Gf1Stretch {
    const uint8_t* memory;  // card memory and its mirror byte, then MIX_READ_SLACK bytes
    uint32_t position;      // 20.9 fixed point; every position of the stretch stays <= 2^29 - 1
    uint32_t step;
    uint32_t frames;
    int32_t gain_left;  // out = s x gain / 2^24, rounded toward zero
    int32_t gain_right;
};

// Adds the stretch's frames into left[0..frames) and right[0..frames), or stores them there
// when `overwrite` (the first voice of a render, sparing a cleared buffer).
using Gf1MixStretch = void (*)(const Gf1Stretch& stretch, int32_t* left, int32_t* right,
                               bool overwrite);

void gf1_mix_plain(const Gf1Stretch& stretch, int32_t* left, int32_t* right, bool overwrite);
// Only where gf1_mix_avx2_available(); the plain way elsewhere.
void gf1_mix_avx2(const Gf1Stretch& stretch, int32_t* left, int32_t* right, bool overwrite);
bool gf1_mix_avx2_available();
// Sixteen frames at a time from one 64-byte load (faster voices the AVX2 way); only where
// gf1_mix_avx512_available() (AVX2 and AVX-512 with its byte and byte-permutation parts); the
// plain way elsewhere.
void gf1_mix_avx512(const Gf1Stretch& stretch, int32_t* left, int32_t* right, bool overwrite);
bool gf1_mix_avx512_available();

// The fastest way this processor has.
Gf1MixStretch gf1_mix_for_this_processor();

// Clips the sums left[0..frames) and right[0..frames) to 16 bits and interleaves them into
// out[0..2 frames): left, right, left, ...
using Gf1ClipFrames = void (*)(const int32_t* left, const int32_t* right, int16_t* out,
                               uint32_t frames);

void gf1_clip_plain(const int32_t* left, const int32_t* right, int16_t* out, uint32_t frames);
// Only where gf1_mix_avx2_available(); the plain way elsewhere.
void gf1_clip_avx2(const int32_t* left, const int32_t* right, int16_t* out, uint32_t frames);

Gf1ClipFrames gf1_clip_for_this_processor();
