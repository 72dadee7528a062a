/*
 * Maps each tone to the staff status badge's foreground and background colours. The pairs are the
 * same colours the alert look uses for each tone, with no icon.
 */
#include "DesignSystem/Components/FlatStatusBadgeLook.h"

#include "DesignSystem/Foundations/KilapoColor.h"

FlatStatusBadgeLook FlatStatusBadgeLook::of(KilapoTone tone) {
    using C = KilapoColor;
    switch (tone) {
    case KilapoTone::Info:
        return {C::primaryAction(), C::infoBackground()};
    case KilapoTone::Success:
        return {C::positive(), C::positiveBackground()};
    case KilapoTone::Warning:
        return {C::warning(), C::warningBackground()};
    case KilapoTone::Error:
        return {C::negative(), C::negativeBackground()};
    case KilapoTone::Neutral:
        // Neutral borrows the info background, so only its muted foreground sets it apart from
        // Info.
        return {C::muted(), C::infoBackground()};
    }
    return {};
}
