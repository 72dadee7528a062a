#pragma once

#include <QColor>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The switch's indicator: track fill, track border and knob.
struct PixelSwitchLook {
    Q_GADGET
    QML_VALUE_TYPE(pixelSwitchLook)
    Q_PROPERTY(QColor track MEMBER track CONSTANT)
    Q_PROPERTY(QColor border MEMBER border CONSTANT)
    Q_PROPERTY(QColor knob MEMBER knob CONSTANT)

public:
    QColor track;
    QColor border;
    QColor knob;

    friend bool operator==(const PixelSwitchLook &, const PixelSwitchLook &) = default;

    [[nodiscard]] static PixelSwitchLook of(bool on, bool enabled);
};

// The chip: lit (on and enabled), its content colour, fill and border. A chip that is on but
// disabled looks, and reads, unselected.
struct PixelChipLook {
    Q_GADGET
    QML_VALUE_TYPE(pixelChipLook)
    Q_PROPERTY(bool lit MEMBER lit CONSTANT)
    Q_PROPERTY(QColor content MEMBER content CONSTANT)
    Q_PROPERTY(QColor fill MEMBER fill CONSTANT)
    Q_PROPERTY(QColor stroke MEMBER stroke CONSTANT)

public:
    bool lit = false;
    QColor content;
    QColor fill;
    QColor stroke;

    friend bool operator==(const PixelChipLook &, const PixelChipLook &) = default;

    [[nodiscard]] static PixelChipLook of(bool on, bool enabled);
};

// The switch's look for QML.
class PixelSwitchStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static PixelSwitchLook look(bool on, bool enabled) {
        return PixelSwitchLook::of(on, enabled);
    }
};

// The chip's look for QML.
class PixelChipStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static PixelChipLook look(bool on, bool enabled) {
        return PixelChipLook::of(on, enabled);
    }
};
