#include "DesignSystem/Components/PixelAlertLook.h"

#include "DesignSystem/Foundations/KilapoColor.h"

PixelAlertLook PixelAlertLook::of(KilapoTone tone) {
    using C = KilapoColor;
    switch (tone) {
    case KilapoTone::info:
        return {PixelIconName::info, C::primaryAction(), C::infoBackground()};
    case KilapoTone::success:
        return {PixelIconName::check, C::positive(), C::positiveBackground()};
    case KilapoTone::warning:
        return {PixelIconName::info, C::warning(), C::warningBackground()};
    case KilapoTone::error:
        return {PixelIconName::close, C::negative(), C::negativeBackground()};
    case KilapoTone::neutral:
        return {PixelIconName::info, C::muted(), C::infoBackground()};
    }
    return {};
}

QList<KilapoTone> PixelAlertLook::allTones() {
    return {KilapoTone::info, KilapoTone::success, KilapoTone::warning, KilapoTone::error,
            KilapoTone::neutral};
}

QString PixelAlertLook::text(KilapoTone tone) {
    switch (tone) {
    case KilapoTone::info:
        return QStringLiteral("info");
    case KilapoTone::success:
        return QStringLiteral("success");
    case KilapoTone::warning:
        return QStringLiteral("warning");
    case KilapoTone::error:
        return QStringLiteral("error");
    case KilapoTone::neutral:
        return QStringLiteral("neutral");
    }
    return {};
}

std::optional<KilapoTone> PixelAlertLook::toneFromText(const QString &text) {
    for (KilapoTone tone : allTones()) {
        if (PixelAlertLook::text(tone) == text)
            return tone;
    }
    return std::nullopt;
}
