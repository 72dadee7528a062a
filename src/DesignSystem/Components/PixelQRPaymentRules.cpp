#include "DesignSystem/Components/PixelQRPaymentRules.h"

#include "DesignSystem/Foundations/KilapoColor.h"

#include <algorithm>
#include <cmath>

qreal PixelQRPaymentRules::filledFraction(qreal progress) {
    if (std::isnan(progress))
        return 0;
    return std::clamp<qreal>(progress, 0, 1);
}

QColor PixelQRPaymentRules::statusColor(KilapoTone tone) {
    switch (tone) {
    case KilapoTone::success:
        return KilapoColor::positive();
    case KilapoTone::error:
        return KilapoColor::negative();
    case KilapoTone::info:
    case KilapoTone::warning:
    case KilapoTone::neutral:
        break;
    }
    return KilapoColor::primaryAction();
}
