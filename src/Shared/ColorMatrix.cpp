/*
 * Builds the 4x5 colour matrices of the parametric filters and composes them. Each builder clamps
 * its amount, fills the red, green and blue rows and keeps the alpha row from identity. after
 * treats both matrices as affine maps, as if each had a fifth row (0, 0, 0, 0, 1), and chain folds
 * a list through after so that the first listed matrix applies first.
 */
#include "Shared/ColorMatrix.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using Row = std::array<double, 5>;

// Starting from identity keeps the alpha row at (0, 0, 0, 1, 0).
ColorMatrix withColourRows(const Row &red, const Row &green, const Row &blue) {
    ColorMatrix m = ColorMatrix::identity();
    std::copy(red.begin(), red.end(), m.values.begin());
    std::copy(green.begin(), green.end(), m.values.begin() + 5);
    std::copy(blue.begin(), blue.end(), m.values.begin() + 10);
    return m;
}

// 0 at or below 0, 1 above 1.
double unitClamp(double x) {
    return x <= 0 ? 0 : (x > 1 ? 1 : x);
}
// Clamps only from below; amounts above 1 stay as they are.
double nonNegative(double x) {
    return x < 0 ? 0 : x;
}

} // namespace

ColorMatrix ColorMatrix::identity() {
    ColorMatrix m;
    // Ones on the diagonal of the first four columns; all offsets stay 0.
    for (int i = 0; i < 4; ++i)
        m.values[i * 5 + i] = 1;
    return m;
}

ColorMatrix ColorMatrix::grayscale(double amount) {
    const double x = unitClamp(amount);
    // Blends identity with the luma weights 0.2126, 0.7152 and 0.0722: x = 0 gives identity, x = 1
    // gives the same luma in every row. Each row sums to 1 for any x, so white stays white.
    return withColourRows({1 - x + 0.2126 * x, 0.7152 * x, 0.0722 * x, 0, 0},
                          {0.2126 * x, 1 - x + 0.7152 * x, 0.0722 * x, 0, 0},
                          {0.2126 * x, 0.7152 * x, 1 - x + 0.0722 * x, 0, 0});
}

ColorMatrix ColorMatrix::sepia(double amount) {
    const double x = unitClamp(amount);
    // Unlike grayscale, the rows do not sum to 1: at x = 1 white's red row sums to 1.351, and the
    // kernel clamps such results to 255.
    return withColourRows({1 - x + 0.393 * x, 0.769 * x, 0.189 * x, 0, 0},
                          {0.349 * x, 1 - x + 0.686 * x, 0.168 * x, 0, 0},
                          {0.272 * x, 0.534 * x, 1 - x + 0.131 * x, 0, 0});
}

ColorMatrix ColorMatrix::invert(double amount) {
    const double x = unitClamp(amount);
    // In 8-bit levels a channel c becomes c * (1 - 2x) + 255x: x = 1 gives 255 - c, and x = 0.5
    // gives 127.5 for every input.
    return withColourRows({1 - 2 * x, 0, 0, 0, 255 * x}, {0, 1 - 2 * x, 0, 0, 255 * x},
                          {0, 0, 1 - 2 * x, 0, 255 * x});
}

ColorMatrix ColorMatrix::saturate(double amount) {
    const double x = nonNegative(amount);
    // x = 1 gives identity (0.2126 + 0.7874 = 1), x = 0 gives grayscale luma, and x above 1 pushes
    // colours further away from their gray.
    return withColourRows(
        {0.2126 + 0.7874 * x, 0.7152 - 0.7152 * x, 0.0722 - 0.0722 * x, 0, 0},
        {0.2126 - 0.2126 * x, 0.7152 + (1 - 0.7152) * x, 0.0722 - 0.0722 * x, 0, 0},
        {0.2126 - 0.2126 * x, 0.7152 - 0.7152 * x, 0.0722 + 0.9278 * x, 0, 0});
}

ColorMatrix ColorMatrix::hueRotate(double degrees) {
    const double radians = degrees * std::numbers::pi / 180;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    // degrees = 0 gives cos 1 and sin 0, which turns every row back into identity; the angle is
    // not clamped, and the rows repeat every 360 degrees.
    return withColourRows({0.213 + 0.787 * c - 0.213 * s, 0.715 - 0.715 * c - 0.715 * s,
                           0.072 - 0.072 * c + 0.928 * s, 0, 0},
                          {0.213 - 0.213 * c + 0.143 * s, 0.715 + 0.285 * c + 0.140 * s,
                           0.072 - 0.072 * c - 0.283 * s, 0, 0},
                          {0.213 - 0.213 * c - 0.787 * s, 0.715 - 0.715 * c + 0.715 * s,
                           0.072 + 0.928 * c + 0.072 * s, 0, 0});
}

ColorMatrix ColorMatrix::contrast(double amount) {
    const double x = nonNegative(amount);
    // Scales around mid-gray 127.5: with x = 2 a level c becomes 2c - 127.5, so 127.5 stays put
    // while 200 becomes 272.5 and then clamps.
    const double offset = (1 - x) * 255 * 0.5;
    return withColourRows({x, 0, 0, 0, offset}, {0, x, 0, 0, offset}, {0, 0, x, 0, offset});
}

ColorMatrix ColorMatrix::brightness(double amount) {
    const double x = nonNegative(amount);
    // Scales the colour channels with no offset, so x = 0 turns everything black.
    return withColourRows({x, 0, 0, 0, 0}, {0, x, 0, 0, 0}, {0, 0, x, 0, 0});
}

// For this = (A, a) and other = (B, b) the result is A(Bp + b) + a: its linear part is A times B,
// and its offset is A times b plus a.
ColorMatrix ColorMatrix::after(const ColorMatrix &other) const {
    ColorMatrix result;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += at(i, k) * other.at(k, j);
            result.values[i * 5 + j] = sum;
        }
        double offset = 0;
        for (int k = 0; k < 4; ++k)
            offset += at(i, k) * other.at(k, 4);
        result.values[i * 5 + 4] = offset + at(i, 4);
    }
    return result;
}

// Each matrix is composed after everything that comes before it, so {a, b} yields b.after(a); an
// empty list yields identity.
ColorMatrix ColorMatrix::chain(std::initializer_list<ColorMatrix> matrices) {
    ColorMatrix result = identity();
    for (const ColorMatrix &m : matrices)
        result = m.after(result);
    return result;
}
