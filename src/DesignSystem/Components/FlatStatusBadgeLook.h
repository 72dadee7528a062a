#pragma once

#include "DesignSystem/Components/PixelAlertLook.h"

#include <QColor>

// Dot-and-text colour and capsule colour of a staff status badge in one tone.
struct FlatStatusBadgeLook {
    QColor foreground;
    QColor background;

    friend bool operator==(const FlatStatusBadgeLook &, const FlatStatusBadgeLook &) = default;

    [[nodiscard]] static FlatStatusBadgeLook of(KilapoTone tone);
};
