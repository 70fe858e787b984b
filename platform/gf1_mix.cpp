#include "platform/gf1_mix.h"

#include "platform/gf1_registers.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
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

#if GF1_MIX_X86

// Eight frames a step, in integers up to the scale. Each frame's byte pair goes into two 16-bit
// lanes as first x 256 and second x 256 (a shuffle puts a byte in the high half, which keeps its
// sign), and one multiply-add with the weights 256 - w and w makes 256 s: first x 256 x (256 -
// w) + second x 256 x w, the plain way's s times 256, within 2^23. The scale is then in single
// precision, which gives the plain way's integers: 256 s has at most fifteen significant bits
// and a gain nine, so their product fits the 24-bit mantissa, the scale by 2^-32 only moves the
// exponent, and the conversion back truncates toward zero. A last step of fewer than eight
// frames reads and writes only its own lanes.
__attribute__((target("avx2"))) void gf1_mix_avx2(const Gf1Stretch& stretch, int32_t* left,
                                                  int32_t* right, bool overwrite) {
    constexpr uint32_t LANES = 8;
    constexpr uint32_t FRACTION_MASK = (1u << FRACTION_BITS) - 1;
    const uint32_t step = stretch.step;
    // Eight steps within 15 bytes: then the byte pairs all lie in the 16 bytes from the first,
    // since fraction + 7 x step < 15 x 512 whenever step <= 1024.
    const bool narrow = step <= 1024;
    const __m256 scale_left = _mm256_set1_ps(float(stretch.gain_left) * 0x1p-32f);
    const __m256 scale_right = _mm256_set1_ps(float(stretch.gain_right) * 0x1p-32f);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i lane_offsets = _mm256_mullo_epi32(lanes, _mm256_set1_epi32(int(step)));
    const __m256i byte_mask = _mm256_set1_epi32(0xFF);
    const __m256i weight_256 = _mm256_set1_epi32(256);
    // Shuffle control per frame, from the pair's offset o: zero, byte o, zero, byte o + 1.
    const __m256i pair_spread = _mm256_set1_epi32(0x01000100);
    const __m256i pair_base = _mm256_set1_epi32(int(0x01800080u));
    // The same for a gathered word, whose pair is its own bytes 0 and 1.
    const __m256i gathered_control =
        _mm256_add_epi32(pair_base, _mm256_setr_epi32(0, 0x04000400, 0x08000800, 0x0C000C00, 0,
                                                      0x04000400, 0x08000800, 0x0C000C00));

    uint32_t first_pos = stretch.position;
    for (uint32_t i = 0; i < stretch.frames; i += LANES, first_pos += LANES * step) {
        const uint32_t count = stretch.frames - i;
        // All lanes, or the first `count`.
        const __m256i used = count >= LANES
                                 ? _mm256_set1_epi32(-1)
                                 : _mm256_cmpgt_epi32(_mm256_set1_epi32(int(count)), lanes);
        const __m256i pos = _mm256_add_epi32(_mm256_set1_epi32(int(first_pos)), lane_offsets);
        __m256i pairs;
        if (narrow) {
            // Offsets from the first frame's byte, 0..14 in every lane, used or not.
            const uint32_t base = first_pos >> FRACTION_BITS;
            const __m256i offsets = _mm256_srli_epi32(
                _mm256_add_epi32(_mm256_set1_epi32(int(first_pos & FRACTION_MASK)), lane_offsets),
                FRACTION_BITS);
            const __m256i control =
                _mm256_add_epi32(_mm256_mullo_epi32(offsets, pair_spread), pair_base);
            const __m256i bytes = _mm256_broadcastsi128_si256(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(stretch.memory + base)));
            pairs = _mm256_shuffle_epi8(bytes, control);
        } else {
            // Four bytes at each address of a used lane; only the low two are heard.
            const __m256i words = _mm256_mask_i32gather_epi32(
                _mm256_setzero_si256(), reinterpret_cast<const int*>(stretch.memory),
                _mm256_srli_epi32(pos, FRACTION_BITS), used, 1);
            pairs = _mm256_shuffle_epi8(words, gathered_control);
        }
        const __m256i weight = _mm256_and_si256(_mm256_srli_epi32(pos, 1), byte_mask);
        const __m256i weights =
            _mm256_sub_epi32(_mm256_add_epi32(_mm256_slli_epi32(weight, 16), weight_256), weight);
        const __m256 sample = _mm256_cvtepi32_ps(_mm256_madd_epi16(pairs, weights));
        __m256i l = _mm256_cvttps_epi32(_mm256_mul_ps(sample, scale_left));
        __m256i r = _mm256_cvttps_epi32(_mm256_mul_ps(sample, scale_right));
        int* left_at = reinterpret_cast<int*>(left + i);
        int* right_at = reinterpret_cast<int*>(right + i);
        if (count >= LANES) {
            if (!overwrite) {
                l = _mm256_add_epi32(l, _mm256_loadu_si256(reinterpret_cast<__m256i*>(left_at)));
                r = _mm256_add_epi32(r, _mm256_loadu_si256(reinterpret_cast<__m256i*>(right_at)));
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(left_at), l);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(right_at), r);
        } else {
            if (!overwrite) {
                l = _mm256_add_epi32(l, _mm256_maskload_epi32(left_at, used));
                r = _mm256_add_epi32(r, _mm256_maskload_epi32(right_at, used));
            }
            _mm256_maskstore_epi32(left_at, used, l);
            _mm256_maskstore_epi32(right_at, used, r);
        }
    }
}

bool gf1_mix_avx2_available() {
    return __builtin_cpu_supports("avx2");
}

#else

void gf1_mix_avx2(const Gf1Stretch& stretch, int32_t* left, int32_t* right, bool overwrite) {
    gf1_mix_plain(stretch, left, right, overwrite);
}

bool gf1_mix_avx2_available() {
    return false;
}

#endif

Gf1MixStretch gf1_mix_for_this_processor() {
    static const Gf1MixStretch chosen = gf1_mix_avx2_available() ? &gf1_mix_avx2 : &gf1_mix_plain;
    return chosen;
}
