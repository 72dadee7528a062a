/*
 * Computes the switch and chip looks from on and enabled, and disabled takes precedence in both.
 */
#include "DesignSystem/Components/PixelToggleLook.h"

#include "DesignSystem/Foundations/KilapoColor.h"

PixelSwitchLook PixelSwitchLook::of(bool on, bool enabled) {
    using C = KilapoColor;
    // The knob colour follows on alone, so a disabled switch still shows whether it is on.
    const QColor knob = on ? C::onPrimary() : C::muted();
    if (!enabled)
        return {C::infoBackground(), C::subtle(), knob};
    return {on ? C::primaryAction() : C::surfaceRaised(), C::ink(), knob};
}

PixelChipLook PixelChipLook::of(bool on, bool enabled) {
    using C = KilapoColor;
    // The stroke is subtle in all three branches; only lit, content and fill vary.
    if (!enabled)
        return {false, C::muted(), C::infoBackground(), C::subtle()};
    if (on)
        return {true, C::onPrimary(), C::primaryAction(), C::subtle()};
    return {false, C::ink(), C::surfaceRaised(), C::subtle()};
}
