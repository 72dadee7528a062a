#pragma once

#include "DesignSystem/Pixel/PixelIconName.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// The mood of a status message anywhere in the booth.
enum class KilapoTone { info, success, warning, error, neutral };

// Icon, icon-and-title colour and background of an alert in one tone.
struct PixelAlertLook {
    PixelIconName icon = PixelIconName::info;
    QColor color;
    QColor background;

    friend bool operator==(const PixelAlertLook &, const PixelAlertLook &) = default;

    [[nodiscard]] static PixelAlertLook of(KilapoTone tone);
    [[nodiscard]] static QList<KilapoTone> allTones();
    [[nodiscard]] static QString text(KilapoTone tone);
    [[nodiscard]] static std::optional<KilapoTone> toneFromText(const QString &text);
};
