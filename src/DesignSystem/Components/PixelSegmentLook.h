#pragma once

#include <QColor>

// Title colour and fill of one segment of the segmented control. A segment that is chosen
// keeps the chosen look even when it is off (cannot be chosen).
struct PixelSegmentLook {
    QColor text;
    QColor fill;

    friend bool operator==(const PixelSegmentLook &, const PixelSegmentLook &) = default;

    [[nodiscard]] static PixelSegmentLook of(bool selected, bool off);
};
