/*
 * Drives the fade from a single-shot timer rather than on every frame. opacityAt gives the curve's
 * value at any time since the start, and stepTimes lists, once per process, the moments in a cycle
 * where that value has moved another opacityStep. Each tick sets the opacity from the elapsed time
 * and schedules the next tick at the next listed moment.
 */
#include "Features/SessionFlow/PromptPulse.h"

#include <QEasingCurve>
#include <QPointF>

#include <algorithm>
#include <cmath>

namespace {

// The standard ease-in-out curve: a cubic Bézier through (0, 0), (0.42, 0), (0.58, 1), (1, 1).
const QEasingCurve &easeInOut() {
    // Built on first use and shared by every pulse; the curve's start point (0, 0) is implied, so
    // only one segment is added.
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    return curve;
}

// The first millisecond in [from, to] at which the opacity has reached `level`, moving down
// (dimming) or up. The curve is monotonic on each half, so a bisection finds it.
int reachedAt(qreal level, int from, int to, bool dimming) {
    const auto reached = [&](int msecs) {
        const qreal opacity = PromptPulse::opacityAt(msecs);
        // The 1e-9 slack lets a level computed as 1.0 - k * 0.05 count as reached despite
        // rounding.
        return dimming ? opacity <= level + 1e-9 : opacity >= level - 1e-9;
    };
    // Assumes reached is false and then true across [from, to]; when no earlier millisecond
    // qualifies, it returns `to`.
    while (from < to) {
        const int middle = from + (to - from) / 2;
        if (reached(middle))
            to = middle;
        else
            from = middle + 1;
    }
    return from;
}

std::vector<int> computeStepTimes() {
    constexpr int half = PromptPulse::halfCycleMilliseconds;
    // (1.0 - 0.35) / 0.05 rounds to 13, so the first half gets 13 dimming times and the second
    // half 13 brightening ones, 26 in all.
    const int steps =
        qRound((PromptPulse::brightest - PromptPulse::dimmest) / PromptPulse::opacityStep);
    std::vector<int> times;
    for (int k = 1; k <= steps; ++k)
        times.push_back(
            reachedAt(PromptPulse::brightest - k * PromptPulse::opacityStep, 0, half, true));
    for (int k = 1; k <= steps; ++k)
        times.push_back(
            reachedAt(PromptPulse::dimmest + k * PromptPulse::opacityStep, half, 2 * half, false));
    return times;
}

} // namespace

PromptPulse::PromptPulse(QObject *parent) : QObject(parent) {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &PromptPulse::step);
}

void PromptPulse::setRunning(bool running) {
    if (running == m_running)
        return;
    m_running = running;
    if (running) {
        m_started.start();
        setOpacity(brightest);
        scheduleNextStep();
    } else {
        m_timer.stop();
    }
    Q_EMIT runningChanged();
}

qreal PromptPulse::opacityAt(qint64 msecs) {
    const qint64 cycle = cycleMilliseconds;
    // The double modulo keeps a negative time inside [0, cycle): -100 ms maps to 1700.
    const qint64 within = ((msecs % cycle) + cycle) % cycle;
    const bool dimming = within < halfCycleMilliseconds;
    const qreal progress = easeInOut().valueForProgress(
        qreal(dimming ? within : within - halfCycleMilliseconds) / halfCycleMilliseconds);
    const qreal span = brightest - dimmest;
    return dimming ? brightest - span * progress : dimmest + span * progress;
}

const std::vector<int> &PromptPulse::stepTimes() {
    static const std::vector<int> times = computeStepTimes();
    return times;
}

void PromptPulse::step() {
    setOpacity(opacityAt(m_started.elapsed()));
    scheduleNextStep();
}

void PromptPulse::scheduleNextStep() {
    // From the time the pulse has run, so a late tick never makes the fade drift.
    const qint64 elapsed = m_started.elapsed();
    // Example: elapsed 2000 ms gives cycleStart 1800 and within 200; upper_bound picks the first
    // step time after 200, so the tick is due at 1800 plus that time.
    const qint64 cycleStart = elapsed - elapsed % cycleMilliseconds;
    const int within = int(elapsed - cycleStart);
    const std::vector<int> &times = stepTimes();
    const auto next = std::upper_bound(times.begin(), times.end(), within);
    const qint64 due =
        next == times.end() ? cycleStart + cycleMilliseconds + times.front() : cycleStart + *next;
    // At least 1 ms, so the timer is never started with a zero delay.
    m_timer.start(int(std::max<qint64>(1, due - elapsed)));
}

void PromptPulse::setOpacity(qreal opacity) {
    if (qFuzzyCompare(opacity, m_opacity))
        return;
    m_opacity = opacity;
    Q_EMIT opacityChanged();
}
