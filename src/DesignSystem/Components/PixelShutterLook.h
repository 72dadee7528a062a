#pragma once

#include "DesignSystem/Pixel/PixelIconName.h"
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QColor>

// The shutter button in one state: sunk onto its shadow or not, its colours, its icon and
// whether it stands on its shadow.
struct PixelShutterLook {
    Q_GADGET
    QML_VALUE_TYPE(pixelShutterLook)
    Q_PROPERTY(bool sunk MEMBER sunk CONSTANT)
    Q_PROPERTY(QColor fill MEMBER fill CONSTANT)
    Q_PROPERTY(QColor border MEMBER border CONSTANT)
    // The icon by its PixelIcon name.
    Q_PROPERTY(QString icon READ iconText CONSTANT)
    Q_PROPERTY(QColor iconColor MEMBER iconColor CONSTANT)
    Q_PROPERTY(bool raised MEMBER raised CONSTANT)

public:
    bool sunk = false;
    QColor fill;
    QColor border;
    PixelIconName icon = PixelIconName::camera;
    QColor iconColor;
    bool raised = false;

    friend bool operator==(const PixelShutterLook &, const PixelShutterLook &) = default;

    // Sunk only when pressed, enabled and not capturing, all three.
    [[nodiscard]] static PixelShutterLook of(bool enabled, bool capturing, bool pressed);

    [[nodiscard]] QString iconText() const { return PixelIconNames::text(icon); }
};

// The shutter button's look for QML.
class PixelShutterStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static PixelShutterLook look(bool enabled, bool capturing, bool pressed) {
        return PixelShutterLook::of(enabled, capturing, pressed);
    }
};
