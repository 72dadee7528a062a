/*
 * Picks the choice cards' colours from one selected flag: the panel behind a card, plus the line
 * colours of the session and layout cards drawn on it. Selecting swaps the raised surface for the
 * brand fill, so the text lines switch to the on-primary colour to stay readable.
 */
#include "DesignSystem/Components/PixelCardLook.h"

#include "DesignSystem/Foundations/KilapoColor.h"

PixelCardPanel PixelCardLook::panel(bool selected) {
    using C = KilapoColor;
    return selected ? PixelCardPanel{C::brand(), C::pressed()}
                    : PixelCardPanel{C::surfaceRaised(), C::ink()};
}

PixelSessionCardColors PixelCardLook::sessionCard(bool selected) {
    using C = KilapoColor;
    if (selected)
        return {C::onPrimary(), C::onPrimary(), C::secondary().shade6, C::onPrimary(),
                C::onPrimary()};
    return {C::primaryAction(), C::ink(), C::neutral().shade9, C::primaryAction(), C::muted()};
}

PixelLayoutCardColors PixelCardLook::layoutCard(bool selected) {
    using C = KilapoColor;
    if (selected)
        return {C::onPrimary(), C::onPrimary(), C::onPrimary()};
    return {C::muted(), C::ink(), C::ink()};
}
