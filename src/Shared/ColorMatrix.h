#pragma once

#include <array>
#include <initializer_list>

// A 4x5 colour matrix in row-major order. Rows produce red, green, blue and alpha; the
// first four columns multiply the incoming red, green, blue and alpha (0…1), the fifth is
// an offset in 8-bit levels, so 255 adds full intensity.
struct ColorMatrix {
    std::array<double, 20> values{};

    [[nodiscard]] static ColorMatrix identity();

    // The parametric matrices; each leaves the rows it does not name as in identity.
    [[nodiscard]] static ColorMatrix grayscale(double amount);
    [[nodiscard]] static ColorMatrix sepia(double amount);
    [[nodiscard]] static ColorMatrix invert(double amount);
    [[nodiscard]] static ColorMatrix saturate(double amount);
    [[nodiscard]] static ColorMatrix hueRotate(double degrees);
    [[nodiscard]] static ColorMatrix contrast(double amount);
    [[nodiscard]] static ColorMatrix brightness(double amount);

    // The matrix that applies `other` first and then this one.
    [[nodiscard]] ColorMatrix after(const ColorMatrix &other) const;
    // Identity composed with each matrix in list order: the first listed applies first.
    [[nodiscard]] static ColorMatrix chain(std::initializer_list<ColorMatrix> matrices);

    [[nodiscard]] double at(int row, int column) const { return values[row * 5 + column]; }

    friend bool operator==(const ColorMatrix &, const ColorMatrix &) = default;
};
