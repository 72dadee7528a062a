#pragma once

#include "DesignSystem/Components/PixelAlertLook.h"

#include <QColor>

// The QR payment card's rules: how much of the bar is filled and the status line's colour.
namespace PixelQRPaymentRules {
// progress clamped to 0…1; a value that is not a number fills nothing.
[[nodiscard]] qreal filledFraction(qreal progress);
// success is positive green, error negative red, every other tone primaryAction blue.
[[nodiscard]] QColor statusColor(KilapoTone tone);

inline constexpr qreal width = 400;
inline constexpr qreal height = 608;
inline constexpr qreal codeSize = 296;
} // namespace PixelQRPaymentRules
