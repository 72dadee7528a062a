#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The look of one step button of the quantity stepper.
struct PixelStepButtonLook {
    Q_GADGET
    QML_VALUE_TYPE(pixelStepButtonLook)
    Q_PROPERTY(QColor fill MEMBER fill CONSTANT)
    Q_PROPERTY(QColor stroke MEMBER stroke CONSTANT)
    Q_PROPERTY(QColor icon MEMBER icon CONSTANT)

public:
    QColor fill;
    QColor stroke;
    QColor icon;

    friend bool operator==(const PixelStepButtonLook &, const PixelStepButtonLook &) = default;
};

// The quantity stepper's rules. It never clamps: a value outside the range is shown as it is,
// the button that would move it further out is off and the other brings it back a step a tap.
class PixelStepperRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE static bool canDecrease(qint64 value, qint64 lowerBound);
    Q_INVOKABLE static bool canIncrease(qint64 value, qint64 upperBound);
    // A step button is active when its own rule allows it and the stepper is enabled.
    Q_INVOKABLE static PixelStepButtonLook stepButtonLook(bool active);
    Q_INVOKABLE static QColor numberColor(bool enabled);
    // The number as plain decimal digits, also its spoken value.
    Q_INVOKABLE static QString numberText(qint64 value);
};
