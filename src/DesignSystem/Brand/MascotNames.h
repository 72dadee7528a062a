#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

enum class Mascot {
    bingung,
    error,
    berhasil,
    menunggu,
    menunjukKanan,
    menunjukKiri,
    menjepretKamera,
    memilih,
    melambaikanTangan,
    menyapa,
    ide,
    unduhHasilFoto,
    terimaKasih
};

enum class MascotOverlay {
    mengintipAtas,
    mengintipKiri,
    mengintipKanan,
    dudukPinggir,
    rebahan,
    bergelantungan,
    memelukSudut,
    dudukMenunjuk
};

// Texts of the mascot's poses and the pictures they name.
namespace MascotNames {
[[nodiscard]] QList<Mascot> allPoses();
[[nodiscard]] QList<MascotOverlay> allOverlays();
[[nodiscard]] QString text(Mascot pose);
[[nodiscard]] QString text(MascotOverlay pose);
[[nodiscard]] std::optional<Mascot> poseFromText(const QString &text);
[[nodiscard]] std::optional<MascotOverlay> overlayFromText(const QString &text);
// By the value's name as code spells it ("menunjukKanan"), for QML.
[[nodiscard]] std::optional<Mascot> poseFromName(const QString &name);
[[nodiscard]] std::optional<MascotOverlay> overlayFromName(const QString &name);
// "mascot-" + text, and "mascot-overlay-" + text.
[[nodiscard]] QString assetName(Mascot pose);
[[nodiscard]] QString assetName(MascotOverlay pose);
} // namespace MascotNames

// The mascot's pictures for QML, by the pose's name as code spells it ("menunjukKanan"); empty
// for a name that is no pose.
class MascotStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QString poseAsset(const QString &pose) {
        const auto mascot = MascotNames::poseFromName(pose);
        return mascot ? MascotNames::assetName(*mascot) : QString();
    }
    Q_INVOKABLE static QString overlayAsset(const QString &pose) {
        const auto overlay = MascotNames::overlayFromName(pose);
        return overlay ? MascotNames::assetName(*overlay) : QString();
    }
};
