#pragma once

#include "Shared/ColorMatrix.h"

#include <array>
#include <cstdint>

// Applies a colour matrix to rows of 8-bit, four-channel, un-premultiplied pixels, with the
// clamp to 0…255 and an optional left-right flip of the row. The matrix is turned into
// fixed-point coefficients once, in the byte order of the pixels, so the per-pixel work is
// a few multiply-adds with no branches. Rows are independent: callers split an image into
// row bands across threads.
class ColorMatrixKernel {
public:
    // Order of the four bytes of a pixel in memory.
    enum class Layout { rgba, bgra };

    ColorMatrixKernel(const ColorMatrix &matrix, Layout layout);

    // `source` and `target` hold `width` pixels each. They may be the same row when not
    // mirrored; otherwise they must not overlap. With `mirrored` the pixel at x lands at
    // width - 1 - x.
    void transformRow(const std::uint8_t *source, std::uint8_t *target, int width,
                      bool mirrored) const;

    // Whether the alpha output equals the alpha input for every pixel.
    [[nodiscard]] bool keepsAlpha() const { return m_keepsAlpha; }

private:
    void transformRowScalar(const std::uint8_t *source, std::uint8_t *target, int from, int to,
                            int width, bool mirrored) const;

    // Coefficients in memory byte order: target byte j = Σk m[j][k]·source byte k + offset[j].
    std::array<std::int16_t, 16> m_fixed{};
    std::array<std::int32_t, 4> m_fixedOffset{}; // scaled, with the rounding half folded in
    int m_shift = 14;
    // Matrices with coefficients too large for 16-bit fixed point take a float path.
    bool m_useFloat = false;
    std::array<float, 16> m_float{};
    std::array<float, 4> m_floatOffset{};
    bool m_keepsAlpha = false;
};
