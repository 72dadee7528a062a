#pragma once

#include "DesignSystem/Pixel/PixelIconName.h"
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// The mood of a status message anywhere in the booth; QML names them KilapoTone.Info and so on.
namespace KilapoTones {
Q_NAMESPACE
QML_NAMED_ELEMENT(KilapoTone)

enum class Tone { Info, Success, Warning, Error, Neutral };
Q_ENUM_NS(Tone)
} // namespace KilapoTones

using KilapoTone = KilapoTones::Tone;

// Icon, icon-and-title colour and background of an alert in one tone.
struct PixelAlertLook {
    Q_GADGET
    QML_VALUE_TYPE(pixelAlertLook)
    // The icon by its PixelIcon name.
    Q_PROPERTY(QString icon READ iconText CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)

public:
    PixelIconName icon = PixelIconName::info;
    QColor color;
    QColor background;

    friend bool operator==(const PixelAlertLook &, const PixelAlertLook &) = default;

    [[nodiscard]] static PixelAlertLook of(KilapoTone tone);
    [[nodiscard]] static QList<KilapoTone> allTones();
    [[nodiscard]] static QString text(KilapoTone tone);
    [[nodiscard]] static std::optional<KilapoTone> toneFromText(const QString &text);

    [[nodiscard]] QString iconText() const { return PixelIconNames::text(icon); }
};

// The alert's look for QML.
class PixelAlertStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static PixelAlertLook look(KilapoTones::Tone tone) {
        return PixelAlertLook::of(tone);
    }
};
