#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The arithmetic between the side panel's numbers and the frame: what a field shows of a
// stored value and what a typed number stores. Rounding is half away from zero throughout.
namespace DesignerBindings {

// The smallest fractions the inspector's fields store.
inline constexpr double minimumOffset = -10;
inline constexpr double minimumExtent = 0.05;

// A fraction as the percentage shown, to one decimal: 0.12345 gives 12.3.
[[nodiscard]] double shownPercent(double fraction);
// A typed percentage as the fraction stored, raised to `minimum`: every typed digit kept.
[[nodiscard]] double storedFraction(double percent, double minimum);
// A typed pixel size as the whole number stored: 1199.5 gives 1200, -0.5 gives -1; nullopt
// for a number an integer cannot hold.
[[nodiscard]] std::optional<qint64> storedPixels(double value);
// A fraction as a whole percentage with its sign: 0.125 gives "13%". Never fails, however
// large or odd the number.
[[nodiscard]] QString percentText(double fraction);

} // namespace DesignerBindings
