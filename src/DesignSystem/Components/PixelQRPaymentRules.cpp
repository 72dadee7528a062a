/*
 * Turns payment progress into the bar's filled fraction, and a tone into the status line's colour.
 */
#include "DesignSystem/Components/PixelQRPaymentRules.h"

#include "DesignSystem/Foundations/KilapoColor.h"

#include <algorithm>
#include <cmath>

qreal PixelQRPaymentRules::filledFraction(qreal progress) {
    // NaN is checked first because std::clamp compares false against NaN and would return it
    // unchanged.
    if (std::isnan(progress))
        return 0;
    return std::clamp<qreal>(progress, 0, 1);
}

QColor PixelQRPaymentRules::statusColor(KilapoTone tone) {
    switch (tone) {
    case KilapoTone::Success:
        return KilapoColor::positive();
    case KilapoTone::Error:
        return KilapoColor::negative();
    case KilapoTone::Info:
    case KilapoTone::Warning:
    case KilapoTone::Neutral:
        // These tones fall through to the primaryAction colour below.
        break;
    }
    return KilapoColor::primaryAction();
}
