#include "DesignSystem/Components/PixelSegmentLook.h"

#include "DesignSystem/Foundations/KilapoColor.h"

PixelSegmentLook PixelSegmentLook::of(bool selected, bool off) {
    using C = KilapoColor;
    if (selected)
        return {C::onPrimary(), C::primaryAction()};
    // An unchosen segment has the track's colour, so it blends into it.
    return {off ? C::muted() : C::ink(), C::infoBackground()};
}
