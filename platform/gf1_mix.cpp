#include "platform/gf1_mix.h"

#include <algorithm>

#include "platform/gf1_registers.h"

#if defined(__x86_64__) || defined(__i386__)
// GCC 12's AVX-512 intrinsics start from undefined registers, which its own uninitialised-use
// warnings flag inside the header once they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#define GF1_MIX_X86 1
#endif

using namespace gf1;

namespace {

// The interpolated sample at `pos`: first x 256 + (second - first) x weight, the bytes signed,
// the weight from fraction bits 8-1. |s| stays within 2^15.
inline int32_t sample_at(const uint8_t* memory, uint32_t pos) {
    const uint8_t* at = memory + (pos >> FRACTION_BITS);
    const int32_t first = int8_t(at[0]);
    const int32_t second = int8_t(at[1]);
    return first * 256 + (second - first) * int32_t((pos >> 1) & 0xFF);
}

// s x gain / 2^24, rounded toward zero as integer division rounds.
inline int32_t scaled(int32_t sample, int32_t gain) {
    return int32_t(int64_t(sample) * gain / (int64_t(1) << 24));
}

}  // namespace

void gf1_mix_plain(const Gf1Stretch& stretch, int32_t* left, int32_t* right, bool overwrite) {
    uint32_t pos = stretch.position;
    for (uint32_t i = 0; i < stretch.frames; ++i, pos += stretch.step) {
        const int32_t sample = sample_at(stretch.memory, pos);
        const int32_t l = scaled(sample, stretch.gain_left);
        const int32_t r = scaled(sample, stretch.gain_right);
        left[i] = overwrite ? l : left[i] + l;
        right[i] = overwrite ? r : right[i] + r;
    }
}

namespace {

int16_t clip(int32_t sum) {
    return int16_t(std::clamp<int32_t>(sum, -32768, 32767));
}

}  // namespace

// On x86 four frames at a time: left and right paired, both saturated to 16 bits in one pack.
void gf1_clip_plain(const int32_t* left, const int32_t* right, int16_t* out, uint32_t frames) {
    uint32_t i = 0;
#if GF1_MIX_X86
    for (; i + 4 <= frames; i += 4) {
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(left + i));
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(right + i));
        const __m128i frames_01 = _mm_unpacklo_epi32(l, r);
        const __m128i frames_23 = _mm_unpackhi_epi32(l, r);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i),
                         _mm_packs_epi32(frames_01, frames_23));
    }
#endif
    for (; i < frames; ++i) {
        out[2 * i] = clip(left[i]);
        out[2 * i + 1] = clip(right[i]);
    }
}

#if GF1_MIX_X86

namespace {

// Eight frames a step, in integers up to the scale. Each frame's byte pair goes into two 16-bit
// lanes as first x 256 and second x 256 (a shuffle puts a byte in the high half, which keeps its
// sign), and one multiply-add with the weights 256 - w and w makes 256 s: first x 256 x (256 -
// w) + second x 256 x w, the plain way's s times 256, within 2^23. The scale is then in single
// precision, which gives the plain way's integers: 256 s has at most fifteen significant bits
// and a gain nine, so their product fits the 24-bit mantissa, the scale by 2^-32 only moves the
// exponent, and the conversion back truncates toward zero.
//
// `NARROW` when eight steps stay within 15 bytes (step <= 1024, since fraction + 7 x step <
// 15 x 512): then the byte pairs all lie in the 16 bytes from the first frame's, one load and a
// shuffle fetch them; otherwise a gather does. Both choices are made once per stretch, so the
// loop holds no test but its own. The frames after the last whole eight go the plain way.
template <bool NARROW, bool OVERWRITE>
__attribute__((target("avx2"))) void mix_eights(const Gf1Stretch& stretch, int32_t* left,
                                                int32_t* right) {
    constexpr uint32_t LANES = 8;
    const uint8_t* const memory = stretch.memory;
    const uint32_t step = stretch.step;
    const uint32_t whole = stretch.frames / LANES * LANES;
    const __m256 scale_left = _mm256_set1_ps(float(stretch.gain_left) * 0x1p-32f);
    const __m256 scale_right = _mm256_set1_ps(float(stretch.gain_right) * 0x1p-32f);
    const __m256i lane_offsets =
        _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(int(step)));
    const __m256i eight_steps = _mm256_set1_epi32(int(LANES * step));
    const __m256i byte_mask = _mm256_set1_epi32(0xFF);
    const __m256i weight_256 = _mm256_set1_epi32(256);
    // A shuffle of each frame's byte offset o (the low byte of its lane) into zero, o, zero, o:
    // o x 0x01000100. The shuffle indexes bytes within each half of the register.
    const __m256i offset_spread = _mm256_setr_epi32(0x00800080, 0x04800480, 0x08800880, 0x0C800C80,
                                                    0x00800080, 0x04800480, 0x08800880, 0x0C800C80);
    // Added to that, the shuffle control per frame: zero, byte o, zero, byte o + 1.
    const __m256i pair_base = _mm256_set1_epi32(int(0x01800080u));
    // The same for a gathered word, whose pair is its own bytes 0 and 1.
    const __m256i gathered_control =
        _mm256_add_epi32(pair_base, _mm256_setr_epi32(0, 0x04000400, 0x08000800, 0x0C000C00, 0,
                                                      0x04000400, 0x08000800, 0x0C000C00));

    __m256i pos = _mm256_add_epi32(_mm256_set1_epi32(int(stretch.position)), lane_offsets);
    uint32_t first_pos = stretch.position;
    for (uint32_t i = 0; i < whole; i += LANES, first_pos += LANES * step) {
        const __m256i address = _mm256_srli_epi32(pos, FRACTION_BITS);
        __m256i pairs;
        if constexpr (NARROW) {
            // Offsets from the first frame's byte, 0..14.
            const uint32_t base = first_pos >> FRACTION_BITS;
            const __m256i offsets = _mm256_sub_epi32(address, _mm256_set1_epi32(int(base)));
            const __m256i control =
                _mm256_add_epi32(_mm256_shuffle_epi8(offsets, offset_spread), pair_base);
            const __m256i bytes = _mm256_broadcastsi128_si256(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(memory + base)));
            pairs = _mm256_shuffle_epi8(bytes, control);
        } else {
            // Four bytes at each address; only the low two are heard.
            const __m256i words =
                _mm256_i32gather_epi32(reinterpret_cast<const int*>(memory), address, 1);
            pairs = _mm256_shuffle_epi8(words, gathered_control);
        }
        const __m256i weight = _mm256_and_si256(_mm256_srli_epi32(pos, 1), byte_mask);
        const __m256i weights =
            _mm256_sub_epi32(_mm256_add_epi32(_mm256_slli_epi32(weight, 16), weight_256), weight);
        const __m256 sample = _mm256_cvtepi32_ps(_mm256_madd_epi16(pairs, weights));
        __m256i l = _mm256_cvttps_epi32(_mm256_mul_ps(sample, scale_left));
        __m256i r = _mm256_cvttps_epi32(_mm256_mul_ps(sample, scale_right));
        auto* left_at = reinterpret_cast<__m256i*>(left + i);
        auto* right_at = reinterpret_cast<__m256i*>(right + i);
        if constexpr (!OVERWRITE) {
            l = _mm256_add_epi32(l, _mm256_loadu_si256(left_at));
            r = _mm256_add_epi32(r, _mm256_loadu_si256(right_at));
        }
        _mm256_storeu_si256(left_at, l);
        _mm256_storeu_si256(right_at, r);
        pos = _mm256_add_epi32(pos, eight_steps);
    }
    if (whole == stretch.frames) return;
    Gf1Stretch rest = stretch;
    rest.position = first_pos;
    rest.frames = stretch.frames - whole;
    gf1_mix_plain(rest, left + whole, right + whole, OVERWRITE);
}

// Sixteen frames a step with AVX-512, the same arithmetic as mix_eights, for steps of at most
// 2,048: sixteen of them stay within 63 bytes (fraction + 15 x step < 63 x 512), so their byte
// pairs lie in the 64 bytes from the first frame's, which one load and one byte permutation
// across the whole register (VBMI) turn into the pairs, zeroing the low byte of each 16-bit
// lane. Faster voices go the AVX2 way (a gather of sixteen costs more than two of eight), and
// so do the frames after the last whole sixteen.
constexpr uint32_t SIXTEENS_MAX_STEP = 2048;

template <bool OVERWRITE>
__attribute__((target("avx512f,avx512bw,avx512vbmi,avx2"))) void mix_sixteens(
    const Gf1Stretch& stretch, int32_t* left, int32_t* right) {
    constexpr uint32_t LANES = 16;
    const uint8_t* const memory = stretch.memory;
    const uint32_t step = stretch.step;
    const uint32_t whole = stretch.frames / LANES * LANES;
    const __m512 scale_left = _mm512_set1_ps(float(stretch.gain_left) * 0x1p-32f);
    const __m512 scale_right = _mm512_set1_ps(float(stretch.gain_right) * 0x1p-32f);
    const __m512i lane_offsets =
        _mm512_mullo_epi32(_mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                           _mm512_set1_epi32(int(step)));
    const __m512i sixteen_steps = _mm512_set1_epi32(int(LANES * step));
    const __m512i byte_mask = _mm512_set1_epi32(0xFF);
    const __m512i weight_256 = _mm512_set1_epi32(256);
    // Each frame's byte offset o into bytes 1 and 3 of its lane as o and o + 1: o x 0x01000100
    // + 0x01000000 (the shifts multiply, o being below 2^8); bytes 0 and 2 are zeroed by the
    // permutation's mask.
    const __m512i pair_next = _mm512_set1_epi32(0x01000000);
    constexpr __mmask64 HIGH_BYTES = 0xAAAAAAAAAAAAAAAAull;

    __m512i pos = _mm512_add_epi32(_mm512_set1_epi32(int(stretch.position)), lane_offsets);
    uint32_t first_pos = stretch.position;
    for (uint32_t i = 0; i < whole; i += LANES, first_pos += LANES * step) {
        const uint32_t base = first_pos >> FRACTION_BITS;
        const __m512i offsets =
            _mm512_sub_epi32(_mm512_srli_epi32(pos, FRACTION_BITS), _mm512_set1_epi32(int(base)));
        const __m512i control = _mm512_add_epi32(
            _mm512_or_si512(_mm512_slli_epi32(offsets, 8), _mm512_slli_epi32(offsets, 24)),
            pair_next);
        const __m512i bytes = _mm512_loadu_si512(memory + base);
        const __m512i pairs = _mm512_maskz_permutexvar_epi8(HIGH_BYTES, control, bytes);
        const __m512i weight = _mm512_and_si512(_mm512_srli_epi32(pos, 1), byte_mask);
        const __m512i weights =
            _mm512_sub_epi32(_mm512_add_epi32(_mm512_slli_epi32(weight, 16), weight_256), weight);
        const __m512 sample = _mm512_cvtepi32_ps(_mm512_madd_epi16(pairs, weights));
        __m512i l = _mm512_cvttps_epi32(_mm512_mul_ps(sample, scale_left));
        __m512i r = _mm512_cvttps_epi32(_mm512_mul_ps(sample, scale_right));
        if constexpr (!OVERWRITE) {
            l = _mm512_add_epi32(l, _mm512_loadu_si512(left + i));
            r = _mm512_add_epi32(r, _mm512_loadu_si512(right + i));
        }
        _mm512_storeu_si512(left + i, l);
        _mm512_storeu_si512(right + i, r);
        pos = _mm512_add_epi32(pos, sixteen_steps);
    }
    if (whole == stretch.frames) return;
    Gf1Stretch rest = stretch;
    rest.position = first_pos;
    rest.frames = stretch.frames - whole;
    if (step <= 1024)
        mix_eights<true, OVERWRITE>(rest, left + whole, right + whole);
    else
        mix_eights<false, OVERWRITE>(rest, left + whole, right + whole);
}

}  // namespace

void gf1_mix_avx2(const Gf1Stretch& stretch, int32_t* left, int32_t* right, bool overwrite) {
    const bool narrow = stretch.step <= 1024;
    if (narrow && overwrite) return mix_eights<true, true>(stretch, left, right);
    if (narrow) return mix_eights<true, false>(stretch, left, right);
    if (overwrite) return mix_eights<false, true>(stretch, left, right);
    mix_eights<false, false>(stretch, left, right);
}

// Eight frames at a time. The unpacks and the pack work within each half of the registers, and
// in that order they leave frames 0-3 in the low half and 4-7 in the high one: in order.
__attribute__((target("avx2"))) void gf1_clip_avx2(const int32_t* left, const int32_t* right,
                                                   int16_t* out, uint32_t frames) {
    uint32_t i = 0;
    for (; i + 8 <= frames; i += 8) {
        const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(left + i));
        const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(right + i));
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(out + 2 * i),
            _mm256_packs_epi32(_mm256_unpacklo_epi32(l, r), _mm256_unpackhi_epi32(l, r)));
    }
    gf1_clip_plain(left + i, right + i, out + 2 * i, frames - i);
}

void gf1_mix_avx512(const Gf1Stretch& stretch, int32_t* left, int32_t* right, bool overwrite) {
    if (stretch.step > SIXTEENS_MAX_STEP) return gf1_mix_avx2(stretch, left, right, overwrite);
    if (overwrite) return mix_sixteens<true>(stretch, left, right);
    mix_sixteens<false>(stretch, left, right);
}

bool gf1_mix_avx2_available() {
    return __builtin_cpu_supports("avx2");
}

bool gf1_mix_avx512_available() {
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
           __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
}

#else

void gf1_clip_avx2(const int32_t* left, const int32_t* right, int16_t* out, uint32_t frames) {
    gf1_clip_plain(left, right, out, frames);
}

void gf1_mix_avx2(const Gf1Stretch& stretch, int32_t* left, int32_t* right, bool overwrite) {
    gf1_mix_plain(stretch, left, right, overwrite);
}

bool gf1_mix_avx2_available() {
    return false;
}

void gf1_mix_avx512(const Gf1Stretch& stretch, int32_t* left, int32_t* right, bool overwrite) {
    gf1_mix_plain(stretch, left, right, overwrite);
}

bool gf1_mix_avx512_available() {
    return false;
}

#endif

Gf1MixStretch gf1_mix_for_this_processor() {
    static const Gf1MixStretch chosen = gf1_mix_avx512_available() ? &gf1_mix_avx512
                                        : gf1_mix_avx2_available() ? &gf1_mix_avx2
                                                                   : &gf1_mix_plain;
    return chosen;
}

Gf1ClipFrames gf1_clip_for_this_processor() {
    static const Gf1ClipFrames chosen = gf1_mix_avx2_available() ? &gf1_clip_avx2 : &gf1_clip_plain;
    return chosen;
}
