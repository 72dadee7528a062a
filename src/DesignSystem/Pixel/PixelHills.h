#pragma once

#include <QPointF>
#include <QVector4D>

// Placement of the pixel hills behind every customer screen, and the pixelate effect's values.
namespace PixelHills {
// The larger of the offered width + 72 and 1266.
[[nodiscard]] qreal width(qreal offeredWidth);
inline constexpr qreal height = 304;
// Moved right and down from the bottom centre, partly below the screen's edge.
inline constexpr QPointF offset{11, 99};

inline constexpr float scalar1 = 19;
inline constexpr float scalar2 = 0;
inline constexpr float scalar3 = 2;
inline constexpr float scalar4 = 1;
inline constexpr QVector4D vector{0.5f, 0.5f, 75, 90};
inline constexpr qreal maxSampleOffset = 29.5;
} // namespace PixelHills
