#include "DesignSystem/Components/PixelButtonStyle.h"

#include "DesignSystem/Foundations/KilapoColor.h"

QList<KilapoButtonVariant> PixelButtonStyle::allVariants() {
    return {KilapoButtonVariant::primary, KilapoButtonVariant::secondary,
            KilapoButtonVariant::ghost, KilapoButtonVariant::danger};
}

QString PixelButtonStyle::text(KilapoButtonVariant variant) {
    switch (variant) {
    case KilapoButtonVariant::primary:
        return QStringLiteral("primary");
    case KilapoButtonVariant::secondary:
        return QStringLiteral("secondary");
    case KilapoButtonVariant::ghost:
        return QStringLiteral("ghost");
    case KilapoButtonVariant::danger:
        return QStringLiteral("danger");
    }
    return {};
}

std::optional<KilapoButtonVariant> PixelButtonStyle::variantFromText(const QString &text) {
    for (KilapoButtonVariant variant : allVariants()) {
        if (PixelButtonStyle::text(variant) == text)
            return variant;
    }
    return std::nullopt;
}

QString PixelButtonStyle::text(PixelControlState state) {
    switch (state) {
    case PixelControlState::normal:
        return QStringLiteral("normal");
    case PixelControlState::hovered:
        return QStringLiteral("hovered");
    case PixelControlState::pressed:
        return QStringLiteral("pressed");
    case PixelControlState::disabled:
        return QStringLiteral("disabled");
    }
    return {};
}

PixelControlState PixelButtonStyle::state(bool enabled, bool pressed, bool loading, bool hovered) {
    if (!enabled)
        return PixelControlState::disabled;
    if (pressed && !loading)
        return PixelControlState::pressed;
    return hovered ? PixelControlState::hovered : PixelControlState::normal;
}

bool PixelButtonStyle::isSunk(bool pressed, bool enabled, bool loading) {
    return pressed && enabled && !loading;
}

PixelButtonColors PixelButtonStyle::colors(KilapoButtonVariant variant, PixelControlState state) {
    using C = KilapoColor;
    const bool lit = state == PixelControlState::hovered || state == PixelControlState::pressed;
    if (state == PixelControlState::disabled) {
        if (variant == KilapoButtonVariant::primary)
            return {C::disabledFill(), C::disabledFill(), C::muted(), false};
        return {C::disabledFill(), std::nullopt, C::muted(), false};
    }
    switch (variant) {
    case KilapoButtonVariant::primary:
        return {lit ? C::pressed() : C::primaryAction(), C::ink(), C::onPrimary(), true};
    case KilapoButtonVariant::secondary:
        return {lit ? C::infoBackground() : C::surfaceRaised(), C::ink(), C::ink(), true};
    case KilapoButtonVariant::ghost:
        return {lit ? C::infoBackground() : C::surfaceRaised(), std::nullopt, C::ink(), false};
    case KilapoButtonVariant::danger:
        // Pressed keeps the normal colours: only the sink shows the press.
        if (state == PixelControlState::hovered)
            return {C::negativeBackground(), C::negative(), C::negative(), true};
        return {C::negative(), C::negative(), C::onPrimary(), true};
    }
    return {};
}
