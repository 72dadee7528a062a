/*
 * Gives each tone its alert icon and colours, and converts tones to and from lower-case names.
 * allTones fixes the order in which toneFromText searches, and text supplies the names it
 * compares. A new tone therefore needs the enum, allTones and both switches updated together.
 */
#include "DesignSystem/Components/PixelAlertLook.h"

#include "DesignSystem/Foundations/KilapoColor.h"

PixelAlertLook PixelAlertLook::of(KilapoTone tone) {
    using C = KilapoColor;
    switch (tone) {
    case KilapoTone::Info:
        return {PixelIconName::info, C::primaryAction(), C::infoBackground()};
    case KilapoTone::Success:
        return {PixelIconName::check, C::positive(), C::positiveBackground()};
    case KilapoTone::Warning:
        // Warning reuses the info icon, so only its colours tell it apart.
        return {PixelIconName::info, C::warning(), C::warningBackground()};
    case KilapoTone::Error:
        return {PixelIconName::close, C::negative(), C::negativeBackground()};
    case KilapoTone::Neutral:
        return {PixelIconName::info, C::muted(), C::infoBackground()};
    }
    return {};
}

// Order matches the enum's declaration. toneFromText returns the first match in this order.
QList<KilapoTone> PixelAlertLook::allTones() {
    return {KilapoTone::Info, KilapoTone::Success, KilapoTone::Warning, KilapoTone::Error,
            KilapoTone::Neutral};
}

QString PixelAlertLook::text(KilapoTone tone) {
    switch (tone) {
    case KilapoTone::Info:
        return QStringLiteral("info");
    case KilapoTone::Success:
        return QStringLiteral("success");
    case KilapoTone::Warning:
        return QStringLiteral("warning");
    case KilapoTone::Error:
        return QStringLiteral("error");
    case KilapoTone::Neutral:
        return QStringLiteral("neutral");
    }
    return {};
}

// Exact, case-sensitive search: "error" gives Error, while "Error" or " error" gives none.
std::optional<KilapoTone> PixelAlertLook::toneFromText(const QString &text) {
    for (KilapoTone tone : allTones()) {
        if (PixelAlertLook::text(tone) == text)
            return tone;
    }
    return std::nullopt;
}
