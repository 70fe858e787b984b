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

// Eight frames a step. The arithmetic is the plain way's in single precision, which gives the
// same integers: the interpolation's terms and |s| stay within 2^16, a gain has nine significant
// bits so s x gain fits the 24-bit mantissa, the scale by 2^-24 only moves the exponent, and the
// conversion back truncates toward zero. A last step of fewer than eight frames reads and writes
// only its own lanes.
__attribute__((target("avx2"))) void gf1_mix_avx2(const Gf1Stretch& stretch, int32_t* left,
                                                  int32_t* right, bool overwrite) {
    constexpr uint32_t LANES = 8;
    const uint32_t step = stretch.step;
    // Eight steps within 15 bytes: then the byte pairs all lie in the 16 bytes from the first,
    // since fraction + 7 x step < 15 x 512 whenever step <= 1024.
    const bool narrow = step <= 1024;
    const __m256 scale_left = _mm256_set1_ps(float(stretch.gain_left) * 0x1p-24f);
    const __m256 scale_right = _mm256_set1_ps(float(stretch.gain_right) * 0x1p-24f);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i lane_offsets = _mm256_mullo_epi32(lanes, _mm256_set1_epi32(int(step)));
    const __m256i byte_mask = _mm256_set1_epi32(0xFF);
    // Shuffle control per frame: byte `offset`, byte `offset` + 1, then two zero bytes.
    const __m256i pair_control = _mm256_set1_epi32(int(0x80800100u));

    uint32_t first_pos = stretch.position;
    for (uint32_t i = 0; i < stretch.frames; i += LANES, first_pos += LANES * step) {
        const uint32_t count = stretch.frames - i;
        // All lanes, or the first `count`.
        const __m256i used = count >= LANES
                                 ? _mm256_set1_epi32(-1)
                                 : _mm256_cmpgt_epi32(_mm256_set1_epi32(int(count)), lanes);
        const __m256i pos = _mm256_add_epi32(_mm256_set1_epi32(int(first_pos)), lane_offsets);
        const __m256i address = _mm256_srli_epi32(pos, FRACTION_BITS);
        __m256i pairs;
        if (narrow) {
            // Unused lanes pick bytes of the same 16 (a shuffle reads only the index's low bits).
            const uint32_t base = first_pos >> FRACTION_BITS;
            const __m128i bytes =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(stretch.memory + base));
            const __m256i offsets = _mm256_and_si256(
                _mm256_sub_epi32(address, _mm256_set1_epi32(int(base))), _mm256_set1_epi32(0x0F));
            const __m256i control = _mm256_add_epi32(
                _mm256_or_si256(offsets, _mm256_slli_epi32(offsets, 8)), pair_control);
            pairs = _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(bytes), control);
        } else {
            // Four bytes at each address of a used lane; only the low two are heard.
            pairs = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(),
                                                reinterpret_cast<const int*>(stretch.memory),
                                                address, used, 1);
        }
        const __m256i first = _mm256_srai_epi32(_mm256_slli_epi32(pairs, 24), 24);
        const __m256i second = _mm256_srai_epi32(_mm256_slli_epi32(pairs, 16), 24);
        const __m256i weight = _mm256_and_si256(_mm256_srli_epi32(pos, 1), byte_mask);
        const __m256 sample =
            _mm256_add_ps(_mm256_cvtepi32_ps(_mm256_slli_epi32(first, 8)),
                          _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(second, first)),
                                        _mm256_cvtepi32_ps(weight)));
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
