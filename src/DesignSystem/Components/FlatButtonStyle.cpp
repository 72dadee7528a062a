/*
 * Decides the staff button's look from plain flags. isActive folds pressed, hovered, enabled and
 * loading into one flag, and colors turns that flag, the variant and enabled into a fill, an
 * optional stroke and a content colour. Loading only reaches the colours through isActive.
 */
#include "DesignSystem/Components/FlatButtonStyle.h"

#include "DesignSystem/Foundations/KilapoColor.h"

bool FlatButtonStyle::isActive(bool pressed, bool hovered, bool enabled, bool loading) {
    // Hover and press give the same answer, so hovering already shows the pressed fill.
    return (pressed || hovered) && enabled && !loading;
}

FlatButtonColors FlatButtonStyle::colors(KilapoButtonVariant variant, bool enabled, bool active) {
    using C = KilapoColor;
    const QColor clear = Qt::transparent;
    // Disabled is checked before the switch, so the active flag is ignored here. Ghost stays
    // transparent, and every other variant gets the disabled fill.
    if (!enabled) {
        if (variant == KilapoButtonVariant::Ghost)
            return {clear, std::nullopt, C::muted()};
        return {C::disabledFill(), std::nullopt, C::muted()};
    }
    switch (variant) {
    case KilapoButtonVariant::Primary:
        return {active ? C::pressed() : C::primaryAction(), std::nullopt, C::onPrimary()};
    case KilapoButtonVariant::Secondary:
        return {active ? C::infoBackground() : C::surfaceRaised(), C::subtle(), C::ink()};
    case KilapoButtonVariant::Ghost:
        return {active ? C::infoBackground() : clear, std::nullopt, C::primaryAction()};
    case KilapoButtonVariant::Danger:
        // When active, Danger darkens to shade8 of the error palette, not to the shared pressed
        // colour.
        return {active ? C::error().shade8 : C::negative(), std::nullopt, C::onPrimary()};
    }
    // Reached only for a value outside the four variants, giving default-constructed colours.
    return {};
}
