#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// Phases of the booth's moving pixels, taken from the wall clock so that every copy on
// screen moves in step.
class PixelTimeline : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QVariantList spinnerRing READ spinnerRingPoints CONSTANT)
    Q_PROPERTY(int dotsStep READ dotsStep CONSTANT)
    Q_PROPERTY(int spinnerStep READ spinnerStep CONSTANT)

public:
    using QObject::QObject;

    static constexpr int dotsStepMilliseconds = 250;
    static constexpr int spinnerStepMilliseconds = 120;

    // The phases at a wall-clock time, for QML.
    Q_INVOKABLE static int dotsPhaseAt(const QDateTime &now) {
        return dotsPhase(msecsSinceReference(now));
    }
    Q_INVOKABLE static int spinnerPhaseAt(const QDateTime &now) {
        return spinnerPhase(msecsSinceReference(now));
    }
    // How long until the next step begins, so a timer fires on the step's boundary.
    Q_INVOKABLE static int msecsToNextStep(const QDateTime &now, int step) {
        return step - int(msecsSinceReference(now) % step) + 1;
    }
    [[nodiscard]] static QVariantList spinnerRingPoints();
    static int dotsStep() { return dotsStepMilliseconds; }
    static int spinnerStep() { return spinnerStepMilliseconds; }
    // Milliseconds since 1 January 2001, 00:00:00 UTC, the clock's reference date.
    [[nodiscard]] static qint64 msecsSinceReference(const QDateTime &time);

    // Loading dots: whole quarter seconds modulo 4; dot i is lit while i < phase.
    [[nodiscard]] static int dotsPhase(qint64 msecsSinceReference);
    Q_INVOKABLE static qreal dotOpacity(int index, int phase);

    // Spinner: whole 0.12 s steps modulo 8; the head cell and the two behind it are lit.
    [[nodiscard]] static int spinnerPhase(qint64 msecsSinceReference);
    Q_INVOKABLE static bool spinnerCellLit(int cell, int phase);
    // Top-left corners of the eight 8 x 8 cells in the 32 x 32 box, clockwise from top middle.
    [[nodiscard]] static QList<QPoint> spinnerRing();
};
