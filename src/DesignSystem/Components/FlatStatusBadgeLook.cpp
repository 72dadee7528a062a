#include "DesignSystem/Components/FlatStatusBadgeLook.h"

#include "DesignSystem/Foundations/KilapoColor.h"

FlatStatusBadgeLook FlatStatusBadgeLook::of(KilapoTone tone) {
    using C = KilapoColor;
    switch (tone) {
    case KilapoTone::info:
        return {C::primaryAction(), C::infoBackground()};
    case KilapoTone::success:
        return {C::positive(), C::positiveBackground()};
    case KilapoTone::warning:
        return {C::warning(), C::warningBackground()};
    case KilapoTone::error:
        return {C::negative(), C::negativeBackground()};
    case KilapoTone::neutral:
        return {C::muted(), C::infoBackground()};
    }
    return {};
}
