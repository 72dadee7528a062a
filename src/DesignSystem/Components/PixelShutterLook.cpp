/*
 * Picks the shutter button's colours, icon and depth from three flags; disabled is checked before
 * capturing, and capturing before pressed.
 */
#include "DesignSystem/Components/PixelShutterLook.h"

#include "DesignSystem/Foundations/KilapoColor.h"

PixelShutterLook PixelShutterLook::of(bool enabled, bool capturing, bool pressed) {
    using C = KilapoColor;
    // The icon depends only on capturing, so a disabled button that is mid-capture still gets the
    // refresh icon.
    const PixelIconName icon = capturing ? PixelIconName::refresh : PixelIconName::camera;
    if (!enabled)
        return {false, C::infoBackground(), C::border(), icon, C::border(), false};
    if (capturing)
        return {false, C::primaryAction(), C::ink(), icon, C::onPrimary(), false};
    if (pressed)
        return {true, C::pressed(), C::ink(), icon, C::onPrimary(), false};
    return {false, C::primaryAction(), C::ink(), icon, C::onPrimary(), true};
}
