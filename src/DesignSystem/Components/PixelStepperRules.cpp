/*
 * Decides which stepper buttons may act, and picks the colours for those buttons and for the
 * number; a value equal to a bound counts as at the limit.
 */
#include "DesignSystem/Components/PixelStepperRules.h"

#include "DesignSystem/Foundations/KilapoColor.h"

bool PixelStepperRules::canDecrease(qint64 value, qint64 lowerBound) {
    // The comparison is strict: at value 0 with lowerBound 0 the minus button is off, and a value
    // below the bound keeps it off.
    return value > lowerBound;
}

bool PixelStepperRules::canIncrease(qint64 value, qint64 upperBound) {
    return value < upperBound;
}

PixelStepButtonLook PixelStepperRules::stepButtonLook(bool active) {
    using C = KilapoColor;
    if (active)
        return {C::surfaceRaised(), C::ink(), C::primaryAction()};
    return {C::infoBackground(), C::subtle(), C::muted()};
}

QColor PixelStepperRules::numberColor(bool enabled) {
    return enabled ? KilapoColor::ink() : KilapoColor::muted();
}

QString PixelStepperRules::numberText(qint64 value) {
    return QString::number(value);
}
