#pragma once

#include "DesignSystem/Components/PixelAlertLook.h"
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QColor>

// The QR payment card's rules: how much of the bar is filled and the status line's colour.
class PixelQRPaymentRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // progress clamped to 0…1; a value that is not a number fills nothing.
    Q_INVOKABLE static qreal filledFraction(qreal progress);
    // success is positive green, error negative red, every other tone primaryAction blue.
    Q_INVOKABLE static QColor statusColor(KilapoTones::Tone tone);
};
