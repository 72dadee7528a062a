#pragma once

#include <QColor>

// The switch's indicator: track fill, track border and knob.
struct PixelSwitchLook {
    QColor track;
    QColor border;
    QColor knob;

    friend bool operator==(const PixelSwitchLook &, const PixelSwitchLook &) = default;

    [[nodiscard]] static PixelSwitchLook of(bool on, bool enabled);
};

// The chip: lit (on and enabled), its content colour, fill and border. A chip that is on but
// disabled looks, and reads, unselected.
struct PixelChipLook {
    bool lit = false;
    QColor content;
    QColor fill;
    QColor stroke;

    friend bool operator==(const PixelChipLook &, const PixelChipLook &) = default;

    [[nodiscard]] static PixelChipLook of(bool on, bool enabled);
};
