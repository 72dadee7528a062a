/*
 * Converts between stored fractions and the percentages and pixel counts the side panel shows,
 * using std::round, which rounds halves away from zero.
 */
#include "Features/FrameDesigner/DesignerBindings.h"

#include <algorithm>
#include <cmath>

namespace DesignerBindings {

double shownPercent(double fraction) {
    return std::round(fraction * 1000) / 10;
}

double storedFraction(double percent, double minimum) {
    return std::max(percent / 100, minimum);
}

std::optional<qint64> storedPixels(double value) {
    // Well inside qint64, and far beyond any size a field lets through.
    constexpr double limit = 1e15;
    // NaN, infinities and magnitudes past the limit give nullopt before the cast, which could not
    // represent them.
    if (!std::isfinite(value) || std::abs(value) > limit)
        return std::nullopt;
    return static_cast<qint64>(std::round(value));
}

QString percentText(double fraction) {
    const double percent = std::round(fraction * 100);
    if (!std::isfinite(percent))
        return QStringLiteral("–%");
    return QString::number(percent == 0 ? 0.0 : percent, 'f', 0) + QLatin1Char('%');
}

} // namespace DesignerBindings
