#pragma once

#include "DesignSystem/Components/PixelButtonStyle.h"

#include <QColor>

#include <optional>

// The look of a flat (staff) button: fill, border (none when absent) and the colour of its
// text, icon and spinner.
struct FlatButtonColors {
    QColor fill;
    std::optional<QColor> stroke;
    QColor content;

    friend bool operator==(const FlatButtonColors &, const FlatButtonColors &) = default;
};

// The rules of the staff button. It shares its variants and loading flag with the pixel
// button; hover looks like a press.
namespace FlatButtonStyle {
// Pressed or hovered, but never while disabled or loading.
[[nodiscard]] bool isActive(bool pressed, bool hovered, bool enabled, bool loading);
// Disabled wins over active; loading alone changes no colour.
[[nodiscard]] FlatButtonColors colors(KilapoButtonVariant variant, bool enabled, bool active);

inline constexpr qreal height = 48;
inline constexpr qreal horizontalPadding = 24;
inline constexpr qreal cornerRadius = 12;
inline constexpr int animationMilliseconds = 100;
} // namespace FlatButtonStyle
