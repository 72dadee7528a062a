#pragma once

#include <QColor>
#include <QString>

// The look of one step button of the quantity stepper.
struct PixelStepButtonLook {
    QColor fill;
    QColor stroke;
    QColor icon;

    friend bool operator==(const PixelStepButtonLook &, const PixelStepButtonLook &) = default;
};

// The quantity stepper's rules. It never clamps: a value outside the range is shown as it is,
// the button that would move it further out is off and the other brings it back a step a tap.
namespace PixelStepperRules {
[[nodiscard]] bool canDecrease(qint64 value, qint64 lowerBound);
[[nodiscard]] bool canIncrease(qint64 value, qint64 upperBound);
// A step button is active when its own rule allows it and the stepper is enabled.
[[nodiscard]] PixelStepButtonLook stepButtonLook(bool active);
[[nodiscard]] QColor numberColor(bool enabled);
// The number as plain decimal digits, also its spoken value.
[[nodiscard]] QString numberText(qint64 value);

inline constexpr qreal buttonSize = 56;
inline constexpr qreal numberWidth = 112;
inline constexpr qreal spacing = 8;
inline constexpr qreal springResponse = 0.5;
inline constexpr qreal springDampingFraction = 0.85;
} // namespace PixelStepperRules
