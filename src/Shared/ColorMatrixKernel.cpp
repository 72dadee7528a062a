/*
 * Turns a ColorMatrix into a per-pixel transform for rows of four 8-bit channels, stored as RGBA
 * or blue-first, optionally writing each row mirrored. The constructor reorders the matrix into
 * memory byte order and picks the largest fixed-point shift from 14 down to 8 at which every
 * coefficient fits an int16; when none fits, it falls back to floats. transformRow runs the AVX2
 * path over whole groups of eight pixels when the build and the CPU both allow it and the matrix
 * is fixed-point, then finishes the remaining pixels with the scalar path, which computes the same
 * integer sums.
 */
#include "Shared/ColorMatrixKernel.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KILAPO_KERNEL_AVX2 1
#endif

namespace {

// Colour channel (0 red … 3 alpha) held by each memory byte.
constexpr std::array<int, 4> channelsOf(ColorMatrixKernel::Layout layout) {
    // Any layout other than rgba is read as blue, green, red, alpha, so its byte 0 takes the blue
    // row.
    return layout == ColorMatrixKernel::Layout::rgba ? std::array<int, 4>{0, 1, 2, 3}
                                                     : std::array<int, 4>{2, 1, 0, 3};
}

// Fewer fractional bits than this would cost visible precision; such matrices use floats.
constexpr int minimumShift = 8;
// At shift 14 a coefficient up to 2 still fits an int16, since 2 * 16384 = 32768 exceeds 32767
// only by one.
constexpr int maximumShift = 14;

#ifdef KILAPO_KERNEL_AVX2
#pragma GCC push_options
#pragma GCC target("avx2")

// Packs the four int16 coefficients of one output row into 64 bits, with column k at bits 16k, and
// repeats that across the register so every widened pixel lines up with the same four
// coefficients.
__m256i coefficientRow(const std::array<std::int16_t, 16> &m, int row) {
    auto lane = [&](int k) { return std::uint64_t(std::uint16_t(m[row * 4 + k])) << (16 * k); };
    return _mm256_set1_epi64x(std::int64_t(lane(0) | lane(1) | lane(2) | lane(3)));
}

// Eight pixels a step. Each pixel widens to four 16-bit lanes; one multiply-add per output
// channel sums the products in pairs, a horizontal add finishes the sums. The saturating
// packs back to bytes are the clamp.
int transformRowAvx2(const std::uint8_t *source, std::uint8_t *target, int width, bool mirrored,
                     const std::array<std::int16_t, 16> &m,
                     const std::array<std::int32_t, 4> &offset, int shift) {
    const __m256i c0 = coefficientRow(m, 0);
    const __m256i c1 = coefficientRow(m, 1);
    const __m256i c2 = coefficientRow(m, 2);
    const __m256i c3 = coefficientRow(m, 3);
    // Within each 128-bit lane, hadd of the row 0 and row 1 products gives pixel A row 0, pixel B
    // row 0, pixel A row 1, pixel B row 1, so each offset is repeated twice in that order.
    const __m256i offset01 = _mm256_setr_epi32(offset[0], offset[0], offset[1], offset[1],
                                               offset[0], offset[0], offset[1], offset[1]);
    const __m256i offset23 = _mm256_setr_epi32(offset[2], offset[2], offset[3], offset[3],
                                               offset[2], offset[2], offset[3], offset[3]);
    const __m128i shiftCount = _mm_cvtsi32_si128(shift);
    // After the packs each 128-bit lane holds channel-major bytes of four pixels; regroup
    // them per pixel, then put the pixels in order (or in reverse order for the mirror).
    const __m256i regroup = _mm256_setr_epi8(0, 2, 4, 6, 1, 3, 5, 7, 8, 10, 12, 14, 9, 11, 13, 15,
                                             0, 2, 4, 6, 1, 3, 5, 7, 8, 10, 12, 14, 9, 11, 13, 15);
    const __m256i order = mirrored ? _mm256_setr_epi32(7, 6, 3, 2, 5, 4, 1, 0)
                                   : _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
    // p holds four pixels, two in each 128-bit lane; the arithmetic shift floors, and rounding
    // comes from the half already folded into the offsets. packs saturates the sums to 16 bits.
    const auto fourPixels = [&](__m256i p) {
        __m256i s01 = _mm256_hadd_epi32(_mm256_madd_epi16(p, c0), _mm256_madd_epi16(p, c1));
        __m256i s23 = _mm256_hadd_epi32(_mm256_madd_epi16(p, c2), _mm256_madd_epi16(p, c3));
        s01 = _mm256_sra_epi32(_mm256_add_epi32(s01, offset01), shiftCount);
        s23 = _mm256_sra_epi32(_mm256_add_epi32(s23, offset23), shiftCount);
        return _mm256_packs_epi32(s01, s23);
    };
    int x = 0;
    // Only whole groups of eight pixels (32 bytes) are handled here; the returned count tells the
    // scalar path where to continue.
    for (; x + 8 <= width; x += 8) {
        const __m256i pixels =
            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(source + 4 * x));
        const __m256i low = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(pixels));
        const __m256i high = _mm256_cvtepu8_epi16(_mm256_extracti128_si256(pixels, 1));
        // packus saturates each sum to 0…255, the same clamp the scalar path applies.
        __m256i bytes = _mm256_packus_epi16(fourPixels(low), fourPixels(high));
        bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(bytes, regroup), order);
        // With mirroring, the group of eight goes to the opposite end in reversed order: with
        // width 10, pixels 0…7 land at 9…2, and the scalar path then sends pixels 8 and 9 to 1 and
        // 0.
        std::uint8_t *out = target + 4 * (mirrored ? width - x - 8 : x);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), bytes);
    }
    return x;
}

#pragma GCC pop_options

bool hasAvx2() {
    // Queried once; static initialisation makes the first call thread-safe.
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return supported;
}
#endif

} // namespace

ColorMatrixKernel::ColorMatrixKernel(const ColorMatrix &matrix, Layout layout) {
    const std::array<int, 4> channel = channelsOf(layout);
    // Only the 4x4 multipliers decide the shift; offsets are kept in an int32 and do not need to
    // fit 16 bits.
    double largest = 0;
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k)
            largest = std::max(largest, std::abs(matrix.at(j, k)));

    // Examples: largest 1.351 gives 22135 at shift 14, which is kept; largest 3 gives 49152 there,
    // so shift 13 (24576); largest 200 still gives 51200 at shift 8, so the shift drops to 7 and
    // floats are used.
    int shift = maximumShift;
    while (shift >= minimumShift && largest * double(1 << shift) > 32767.0)
        --shift;
    m_useFloat = shift < minimumShift;
    m_shift = shift;

    for (int j = 0; j < 4; ++j) {
        // Output byte j takes the matrix row of its own colour, and input byte k the column of its
        // own, so a blue-first layout needs no swapping per pixel.
        const int row = channel[j];
        double reach = 255; // no offset beyond ±(255 + the row's largest sum) changes a result
        for (int k = 0; k < 4; ++k) {
            const double value = matrix.at(row, channel[k]);
            reach += 255 * std::abs(value);
            m_float[j * 4 + k] = float(value);
            if (!m_useFloat)
                m_fixed[j * 4 + k] = std::int16_t(std::lround(value * double(1 << shift)));
        }
        // Clamping also bounds the offset's fixed-point form: at most (255 + 4 * 255 * 32767 /
        // 2^shift) * 2^shift, about 38 million, well inside an int32.
        const double offset = std::clamp(matrix.at(row, 4), -reach, reach);
        m_floatOffset[j] = float(offset);
        if (!m_useFloat)
            m_fixedOffset[j] =
                std::int32_t(std::llround(offset * double(1 << shift))) + (1 << (shift - 1));
    }
    // Records whether the alpha row passes alpha through unchanged: no colour terms, a factor of
    // exactly 1 and no offset.
    m_keepsAlpha = matrix.at(3, 0) == 0 && matrix.at(3, 1) == 0 && matrix.at(3, 2) == 0 &&
                   matrix.at(3, 3) == 1 && matrix.at(3, 4) == 0;
}

// Both rows hold width pixels of four bytes. The AVX2 result tells how many pixels are already
// done, and width is passed twice: once as the end of the range, once as the row length for
// mirroring.
void ColorMatrixKernel::transformRow(const std::uint8_t *source, std::uint8_t *target, int width,
                                     bool mirrored) const {
    int done = 0;
#ifdef KILAPO_KERNEL_AVX2
    if (!m_useFloat && hasAvx2())
        done = transformRowAvx2(source, target, width, mirrored, m_fixed, m_fixedOffset, m_shift);
#endif
    transformRowScalar(source, target, done, width, width, mirrored);
}

void ColorMatrixKernel::transformRowScalar(const std::uint8_t *source, std::uint8_t *target,
                                           int from, int to, int width, bool mirrored) const {
    if (m_useFloat) {
        for (int x = from; x < to; ++x) {
            const std::array<float, 4> in{float(source[4 * x]), float(source[4 * x + 1]),
                                          float(source[4 * x + 2]), float(source[4 * x + 3])};
            std::uint8_t *out = target + 4 * (mirrored ? width - 1 - x : x);
            for (int j = 0; j < 4; ++j) {
                float v = m_floatOffset[j] + 0.5f;
                for (int k = 0; k < 4; ++k)
                    v += m_float[j * 4 + k] * in[k];
                // Clamping before truncation keeps negative and oversized results inside 0…255;
                // together with the 0.5 added above, the truncation rounds to nearest.
                out[j] = std::uint8_t(std::clamp(v, 0.0f, 255.0f));
            }
        }
        return;
    }
    // The same fixed-point sums as the vector path, so results agree to the bit.
    for (int x = from; x < to; ++x) {
        // Read the whole pixel before writing: source and target may be the same.
        const std::array<std::int32_t, 4> in{source[4 * x], source[4 * x + 1], source[4 * x + 2],
                                             source[4 * x + 3]};
        std::uint8_t *out = target + 4 * (mirrored ? width - 1 - x : x);
        for (int j = 0; j < 4; ++j) {
            std::int32_t v = m_fixedOffset[j];
            for (int k = 0; k < 4; ++k)
                v += std::int32_t(m_fixed[j * 4 + k]) * in[k];
            // The sum may be negative, so the shift is arithmetic and the clamp maps it to 0.
            out[j] = std::uint8_t(std::clamp(v >> m_shift, 0, 255));
        }
    }
}
