/*
 * Maps the logo's lockup and tone enums to their texts and back, and joins a lockup's text with a
 * tone's text into a picture name.
 */
#include "DesignSystem/Brand/KilapoLogoNames.h"

QList<KilapoLogoLockup> KilapoLogoNames::allLockups() {
    return {KilapoLogoLockup::Mark, KilapoLogoLockup::Vertical, KilapoLogoLockup::Horizontal};
}

QList<KilapoLogoTone> KilapoLogoNames::allTones() {
    return {KilapoLogoTone::Blue, KilapoLogoTone::White, KilapoLogoTone::Black,
            KilapoLogoTone::Grey};
}

QString KilapoLogoNames::text(KilapoLogoLockup lockup) {
    switch (lockup) {
    case KilapoLogoLockup::Mark:
        return QStringLiteral("logomark");
    case KilapoLogoLockup::Vertical:
        return QStringLiteral("logotype-vertical");
    case KilapoLogoLockup::Horizontal:
        return QStringLiteral("logotype-horizontal");
    }
    // Reached only for a value outside the enumerators, which gives an empty text.
    return {};
}

QString KilapoLogoNames::text(KilapoLogoTone tone) {
    switch (tone) {
    case KilapoLogoTone::Blue:
        return QStringLiteral("blue");
    case KilapoLogoTone::White:
        return QStringLiteral("white");
    case KilapoLogoTone::Black:
        return QStringLiteral("black");
    case KilapoLogoTone::Grey:
        return QStringLiteral("grey");
    }
    return {};
}

// Tries each lockup in allLockups order and compares exactly, so "Logomark" or any unknown text
// gives nullopt.
std::optional<KilapoLogoLockup> KilapoLogoNames::lockupFromText(const QString &text) {
    for (KilapoLogoLockup lockup : allLockups()) {
        if (KilapoLogoNames::text(lockup) == text)
            return lockup;
    }
    return std::nullopt;
}

// The same exact match over allTones, so a tone left out of that list could never be read back
// from its text.
std::optional<KilapoLogoTone> KilapoLogoNames::toneFromText(const QString &text) {
    for (KilapoLogoTone tone : allTones()) {
        if (KilapoLogoNames::text(tone) == text)
            return tone;
    }
    return std::nullopt;
}

// Horizontal and White give "logotype-horizontal-white".
QString KilapoLogoNames::assetName(KilapoLogoLockup lockup, KilapoLogoTone tone) {
    return text(lockup) + QLatin1Char('-') + text(tone);
}
