#pragma once

#include <QList>
#include <QString>

#include <optional>

enum class KilapoLogoLockup { mark, vertical, horizontal };
enum class KilapoLogoTone { blue, white, black, grey };

// Texts of the logo's lockups and tones, and the picture a pair of them names.
namespace KilapoLogoNames {
[[nodiscard]] QList<KilapoLogoLockup> allLockups();
[[nodiscard]] QList<KilapoLogoTone> allTones();
[[nodiscard]] QString text(KilapoLogoLockup lockup);
[[nodiscard]] QString text(KilapoLogoTone tone);
[[nodiscard]] std::optional<KilapoLogoLockup> lockupFromText(const QString &text);
// By the value's name as code spells it ("mark", "vertical", "horizontal"), for QML.
[[nodiscard]] std::optional<KilapoLogoLockup> lockupFromName(const QString &name);
[[nodiscard]] std::optional<KilapoLogoTone> toneFromText(const QString &text);
// "logotype-horizontal-white" and the like.
[[nodiscard]] QString assetName(KilapoLogoLockup lockup, KilapoLogoTone tone);
} // namespace KilapoLogoNames
