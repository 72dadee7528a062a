#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// QML names the lockups KilapoLogoLockup.Mark, .Vertical and .Horizontal.
namespace KilapoLogoLockups {
Q_NAMESPACE
QML_NAMED_ELEMENT(KilapoLogoLockup)

enum class Lockup { Mark, Vertical, Horizontal };
Q_ENUM_NS(Lockup)
} // namespace KilapoLogoLockups

// QML names the tones KilapoLogoTone.Blue, .White, .Black and .Grey.
namespace KilapoLogoTones {
Q_NAMESPACE
QML_NAMED_ELEMENT(KilapoLogoTone)

enum class Tone { Blue, White, Black, Grey };
Q_ENUM_NS(Tone)
} // namespace KilapoLogoTones

using KilapoLogoLockup = KilapoLogoLockups::Lockup;
using KilapoLogoTone = KilapoLogoTones::Tone;

// Texts of the logo's lockups and tones, and the picture a pair of them names.
namespace KilapoLogoNames {
[[nodiscard]] QList<KilapoLogoLockup> allLockups();
[[nodiscard]] QList<KilapoLogoTone> allTones();
[[nodiscard]] QString text(KilapoLogoLockup lockup);
[[nodiscard]] QString text(KilapoLogoTone tone);
[[nodiscard]] std::optional<KilapoLogoLockup> lockupFromText(const QString &text);
[[nodiscard]] std::optional<KilapoLogoTone> toneFromText(const QString &text);
// "logotype-horizontal-white" and the like.
[[nodiscard]] QString assetName(KilapoLogoLockup lockup, KilapoLogoTone tone);
} // namespace KilapoLogoNames

// The logo's picture for QML.
class KilapoLogoStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QString assetName(KilapoLogoLockups::Lockup lockup,
                                         KilapoLogoTones::Tone tone) {
        return KilapoLogoNames::assetName(lockup, tone);
    }
};
