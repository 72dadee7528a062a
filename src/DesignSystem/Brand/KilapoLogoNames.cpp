#include "DesignSystem/Brand/KilapoLogoNames.h"

QList<KilapoLogoLockup> KilapoLogoNames::allLockups() {
    return {KilapoLogoLockup::mark, KilapoLogoLockup::vertical, KilapoLogoLockup::horizontal};
}

QList<KilapoLogoTone> KilapoLogoNames::allTones() {
    return {KilapoLogoTone::blue, KilapoLogoTone::white, KilapoLogoTone::black,
            KilapoLogoTone::grey};
}

QString KilapoLogoNames::text(KilapoLogoLockup lockup) {
    switch (lockup) {
    case KilapoLogoLockup::mark:
        return QStringLiteral("logomark");
    case KilapoLogoLockup::vertical:
        return QStringLiteral("logotype-vertical");
    case KilapoLogoLockup::horizontal:
        return QStringLiteral("logotype-horizontal");
    }
    return {};
}

QString KilapoLogoNames::text(KilapoLogoTone tone) {
    switch (tone) {
    case KilapoLogoTone::blue:
        return QStringLiteral("blue");
    case KilapoLogoTone::white:
        return QStringLiteral("white");
    case KilapoLogoTone::black:
        return QStringLiteral("black");
    case KilapoLogoTone::grey:
        return QStringLiteral("grey");
    }
    return {};
}

std::optional<KilapoLogoLockup> KilapoLogoNames::lockupFromText(const QString &text) {
    for (KilapoLogoLockup lockup : allLockups()) {
        if (KilapoLogoNames::text(lockup) == text)
            return lockup;
    }
    return std::nullopt;
}

std::optional<KilapoLogoTone> KilapoLogoNames::toneFromText(const QString &text) {
    for (KilapoLogoTone tone : allTones()) {
        if (KilapoLogoNames::text(tone) == text)
            return tone;
    }
    return std::nullopt;
}

QString KilapoLogoNames::assetName(KilapoLogoLockup lockup, KilapoLogoTone tone) {
    return text(lockup) + QLatin1Char('-') + text(tone);
}

std::optional<KilapoLogoLockup> KilapoLogoNames::lockupFromName(const QString &name) {
    if (name == QLatin1String("mark"))
        return KilapoLogoLockup::mark;
    if (name == QLatin1String("vertical"))
        return KilapoLogoLockup::vertical;
    if (name == QLatin1String("horizontal"))
        return KilapoLogoLockup::horizontal;
    return std::nullopt;
}
