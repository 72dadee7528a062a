#include "Features/SessionFlow/PromptPulse.h"

#include <QEasingCurve>
#include <QPointF>

namespace {

// The standard ease-in-out curve: a cubic Bézier through (0, 0), (0.42, 0), (0.58, 1), (1, 1).
const QEasingCurve &easeInOut() {
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    return curve;
}

} // namespace

PromptPulse::PromptPulse(QObject *parent) : QObject(parent) {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1000 / framesPerSecond);
    connect(&m_timer, &QTimer::timeout, this, &PromptPulse::step);
}

void PromptPulse::setRunning(bool running) {
    if (running == isRunning())
        return;
    if (running) {
        m_started.start();
        setOpacity(brightest);
        m_timer.start();
    } else {
        m_timer.stop();
    }
    Q_EMIT runningChanged();
}

qreal PromptPulse::opacityAt(qint64 msecs) {
    const qint64 cycle = 2 * halfCycleMilliseconds;
    const qint64 within = ((msecs % cycle) + cycle) % cycle;
    const bool dimming = within < halfCycleMilliseconds;
    const qreal progress = easeInOut().valueForProgress(
        qreal(dimming ? within : within - halfCycleMilliseconds) / halfCycleMilliseconds);
    const qreal span = brightest - dimmest;
    return dimming ? brightest - span * progress : dimmest + span * progress;
}

void PromptPulse::step() {
    setOpacity(opacityAt(m_started.elapsed()));
}

void PromptPulse::setOpacity(qreal opacity) {
    if (qFuzzyCompare(opacity, m_opacity))
        return;
    m_opacity = opacity;
    Q_EMIT opacityChanged();
}
