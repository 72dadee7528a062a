#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// How the booth's animations move. Durations with an ease-out curve and springs given as
// (response, damping fraction) become a duration and an easing curve for any QML animation,
// so numbers and colours follow the same motion:
//   ColorAnimation { duration: KilapoMotion.toggleDuration; easing: KilapoMotion.easeOut }
//   NumberAnimation { duration: KilapoMotion.springDuration(0.5, 0.85);
//                     easing: KilapoMotion.spring(0.5, 0.85) }
class KilapoMotion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QEasingCurve easeOut READ easeOut CONSTANT)
    Q_PROPERTY(int pressDuration READ pressDuration CONSTANT)
    Q_PROPERTY(int highlightDuration READ highlightDuration CONSTANT)
    Q_PROPERTY(int toggleDuration READ toggleDuration CONSTANT)
    Q_PROPERTY(int countdownRollDuration READ countdownRollDuration CONSTANT)
    Q_PROPERTY(int spinnerStepDuration READ spinnerStepDuration CONSTANT)

public:
    using QObject::QObject;

    // A slab sinking onto its shadow and rising again.
    static constexpr int pressMilliseconds = 80;
    // A flat control's colour following the pointer.
    static constexpr int highlightMilliseconds = 100;
    // A switch flipping, a chip or page lighting up.
    static constexpr int toggleMilliseconds = 120;
    // The countdown's number rolling down to the next.
    static constexpr int countdownRollMilliseconds = 300;
    // One step of the staff spinner: eight to the second.
    static constexpr int spinnerStepMilliseconds = 125;

    static int pressDuration() { return pressMilliseconds; }
    static int highlightDuration() { return highlightMilliseconds; }
    static int toggleDuration() { return toggleMilliseconds; }
    static int countdownRollDuration() { return countdownRollMilliseconds; }
    static int spinnerStepDuration() { return spinnerStepMilliseconds; }

    // The standard ease-out curve: a cubic Bézier through (0, 0), (0.58, 1), (1, 1).
    [[nodiscard]] static QEasingCurve easeOut();

    // Where a spring released from 0 towards 1 is after `seconds`: a mass of 1 on a spring of
    // stiffness (2π / response)² with the given damping fraction (1 is critical damping).
    [[nodiscard]] static qreal springValue(qreal response, qreal dampingFraction, qreal seconds);
    // How long the spring takes to settle within 0.1 % of its target, in milliseconds.
    [[nodiscard]] static int springMilliseconds(qreal response, qreal dampingFraction);
    // The spring's path over springMilliseconds() as an easing curve (it may overshoot 1).
    [[nodiscard]] static QEasingCurve springEasing(qreal response, qreal dampingFraction);

    Q_INVOKABLE static QEasingCurve spring(qreal response, qreal dampingFraction) {
        return springEasing(response, dampingFraction);
    }
    Q_INVOKABLE static int springDuration(qreal response, qreal dampingFraction) {
        return springMilliseconds(response, dampingFraction);
    }
};
