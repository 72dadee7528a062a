#pragma once

#include <QColor>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// Title colour and fill of one segment of the segmented control. A segment that is chosen
// keeps the chosen look even when it is off (cannot be chosen).
struct PixelSegmentLook {
    Q_GADGET
    QML_VALUE_TYPE(pixelSegmentLook)
    Q_PROPERTY(QColor text MEMBER text CONSTANT)
    Q_PROPERTY(QColor fill MEMBER fill CONSTANT)

public:
    QColor text;
    QColor fill;

    friend bool operator==(const PixelSegmentLook &, const PixelSegmentLook &) = default;

    [[nodiscard]] static PixelSegmentLook of(bool selected, bool off);
};

// The segmented control's look for QML.
class PixelSegmentStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static PixelSegmentLook look(bool selected, bool off) {
        return PixelSegmentLook::of(selected, off);
    }
};
