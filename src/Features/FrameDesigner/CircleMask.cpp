/*
 * Hit-tests a point against the circle inscribed in a diameter-sized square; a point exactly on
 * the rim counts as inside.
 */
#include "Features/FrameDesigner/CircleMask.h"

void CircleMask::setDiameter(double diameter) {
    if (diameter == m_diameter)
        return;
    m_diameter = diameter;
    Q_EMIT diameterChanged();
}

bool CircleMask::contains(const QPointF &point) const {
    const double radius = m_diameter / 2;
    const double dx = point.x() - radius;
    const double dy = point.y() - radius;
    return dx * dx + dy * dy <= radius * radius;
}
