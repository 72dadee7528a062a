/*
 * Holds the customer button's rules: names for variants and states, the choice of one display
 * state from four flags, whether the slab sinks, and the colours of a variant in a state. state
 * and isSunk read the same flags independently. While loading, a press yields Hovered or Normal
 * and no sink, so the press shows nowhere.
 */
#include "DesignSystem/Components/PixelButtonStyle.h"

#include "DesignSystem/Foundations/KilapoColor.h"

// Declared order. variantFromText searches in this order.
QList<KilapoButtonVariant> PixelButtonStyle::allVariants() {
    return {KilapoButtonVariant::Primary, KilapoButtonVariant::Secondary,
            KilapoButtonVariant::Ghost, KilapoButtonVariant::Danger};
}

QString PixelButtonStyle::text(KilapoButtonVariant variant) {
    switch (variant) {
    case KilapoButtonVariant::Primary:
        return QStringLiteral("primary");
    case KilapoButtonVariant::Secondary:
        return QStringLiteral("secondary");
    case KilapoButtonVariant::Ghost:
        return QStringLiteral("ghost");
    case KilapoButtonVariant::Danger:
        return QStringLiteral("danger");
    }
    return {};
}

// Exact-match search like the tone lookup: "ghost" gives Ghost, and "Ghost" gives none.
std::optional<KilapoButtonVariant> PixelButtonStyle::variantFromText(const QString &text) {
    for (KilapoButtonVariant variant : allVariants()) {
        if (PixelButtonStyle::text(variant) == text)
            return variant;
    }
    return std::nullopt;
}

QString PixelButtonStyle::text(PixelControlState state) {
    switch (state) {
    case PixelControlState::Normal:
        return QStringLiteral("normal");
    case PixelControlState::Hovered:
        return QStringLiteral("hovered");
    case PixelControlState::Pressed:
        return QStringLiteral("pressed");
    case PixelControlState::Disabled:
        return QStringLiteral("disabled");
    }
    return {};
}

// Order of checks decides ties. Disabled beats everything, even a press. Example: enabled,
// pressed, loading and hovered gives Hovered, because a press is ignored while loading.
PixelControlState PixelButtonStyle::state(bool enabled, bool pressed, bool loading, bool hovered) {
    if (!enabled)
        return PixelControlState::Disabled;
    if (pressed && !loading)
        return PixelControlState::Pressed;
    return hovered ? PixelControlState::Hovered : PixelControlState::Normal;
}

// Same conditions as the Pressed branch of state, minus hover, so a sunk slab always pairs with
// Pressed colours.
bool PixelButtonStyle::isSunk(bool pressed, bool enabled, bool loading) {
    return pressed && enabled && !loading;
}

PixelButtonColors PixelButtonStyle::colors(KilapoButtonVariant variant, PixelControlState state) {
    using C = KilapoColor;
    // Hovered and Pressed share one lit look for every variant but Danger, which checks the state
    // itself.
    const bool lit = state == PixelControlState::Hovered || state == PixelControlState::Pressed;
    if (state == PixelControlState::Disabled) {
        // Only Primary keeps an outline when disabled, drawn in the fill colour so it does not
        // stand out. No disabled look is raised.
        if (variant == KilapoButtonVariant::Primary)
            return {C::disabledFill(), C::disabledFill(), C::muted(), false};
        return {C::disabledFill(), std::nullopt, C::muted(), false};
    }
    switch (variant) {
    case KilapoButtonVariant::Primary:
        return {lit ? C::pressed() : C::primaryAction(), C::ink(), C::onPrimary(), true};
    case KilapoButtonVariant::Secondary:
        return {lit ? C::infoBackground() : C::surfaceRaised(), C::ink(), C::ink(), true};
    case KilapoButtonVariant::Ghost:
        // Ghost is lit like Secondary but has no outline and is not raised.
        return {lit ? C::infoBackground() : C::surfaceRaised(), std::nullopt, C::ink(), false};
    case KilapoButtonVariant::Danger:
        // Pressed keeps the normal colours: only the sink shows the press.
        if (state == PixelControlState::Hovered)
            return {C::negativeBackground(), C::negative(), C::negative(), true};
        // Normal and Pressed both land here: red fill and outline with on-primary text.
        return {C::negative(), C::negative(), C::onPrimary(), true};
    }
    return {};
}
