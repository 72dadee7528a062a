#pragma once

#include "DesignSystem/Components/PixelAlertLook.h"
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QColor>

// Dot-and-text colour and capsule colour of a staff status badge in one tone.
struct FlatStatusBadgeLook {
    Q_GADGET
    QML_VALUE_TYPE(flatStatusBadgeLook)
    Q_PROPERTY(QColor foreground MEMBER foreground CONSTANT)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)

public:
    QColor foreground;
    QColor background;

    friend bool operator==(const FlatStatusBadgeLook &, const FlatStatusBadgeLook &) = default;

    [[nodiscard]] static FlatStatusBadgeLook of(KilapoTone tone);
};

// The status badge's look for QML.
class FlatStatusBadgeStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static FlatStatusBadgeLook look(KilapoTones::Tone tone) {
        return FlatStatusBadgeLook::of(tone);
    }
};
