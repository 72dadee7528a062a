#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// Pulls a dragged placement onto the frame's edges and centre lines and onto the edges and
// centre lines of the other placements. Pure: safe on any thread, cheap enough for every
// drag update. All inputs share one unit (the designer uses frame pixels).
namespace SlotSnapping {

struct Result {
    QPointF center;               // where the moving box's centre should go
    std::optional<double> guideX; // the vertical line snapped to, if any
    std::optional<double> guideY; // the horizontal line snapped to, if any

    friend bool operator==(const Result &, const Result &) = default;
};

// On each axis on its own, the closest pair of a line (the frame's 0, middle and end, then
// each other box's minimum, middle and maximum, in order) and an edge of `box` (minimum,
// middle, maximum) wins when strictly closer than `threshold`; on a tie the earlier pair
// wins. Only the centre moves; the box's size never changes and it is not kept inside the
// frame.
[[nodiscard]] Result snap(const QRectF &box, const QList<QRectF> &others, const QSizeF &frameSize,
                          double threshold);

} // namespace SlotSnapping
