#pragma once

#include "DesignSystem/Pixel/PixelIconName.h"

#include <QColor>

// The shutter button in one state: sunk onto its shadow or not, its colours, its icon and
// whether it stands on its shadow.
struct PixelShutterLook {
    bool sunk = false;
    QColor fill;
    QColor border;
    PixelIconName icon = PixelIconName::camera;
    QColor iconColor;
    bool raised = false;

    friend bool operator==(const PixelShutterLook &, const PixelShutterLook &) = default;

    // Sunk only when pressed, enabled and not capturing, all three.
    [[nodiscard]] static PixelShutterLook of(bool enabled, bool capturing, bool pressed);
};
