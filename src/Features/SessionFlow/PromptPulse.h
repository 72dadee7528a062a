#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <vector>

// The standby prompt's endless fade: opacity 1.0 to 0.35 and back, 0.9 s ease-in-out each
// way, starting at 1.0 each time it starts. A QML animation would step it on every frame the
// window can draw, and each step redraws the whole window; on a kiosk without a GPU that is
// most of a core for one slow fade. Instead it steps only when the curve has moved by another
// opacityStep: 26 steps a cycle, about 14 a second, bunched where the fade is quick and spread
// where it eases in and out, so no step is as large as a fixed 20 a second makes in the middle
// of the fade. Stopped, it neither ticks nor redraws anything.
class PromptPulse : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ isRunning WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(qreal opacity READ opacity NOTIFY opacityChanged)

public:
    static constexpr qreal brightest = 1.0;
    static constexpr qreal dimmest = 0.35;
    // One way, bright to dim or back.
    static constexpr int halfCycleMilliseconds = 900;
    static constexpr int cycleMilliseconds = 2 * halfCycleMilliseconds;
    // The opacity the fade moves between two steps: 13 steps each way.
    static constexpr qreal opacityStep = 0.05;

    explicit PromptPulse(QObject *parent = nullptr);

    [[nodiscard]] bool isRunning() const { return m_running; }
    void setRunning(bool running);
    [[nodiscard]] qreal opacity() const { return m_opacity; }

    // The opacity `msecs` after the pulse started.
    [[nodiscard]] static qreal opacityAt(qint64 msecs);
    // The moments within a cycle, in milliseconds from its start and in order, at which the
    // curve reaches its next opacityStep; the last is the cycle's end.
    [[nodiscard]] static const std::vector<int> &stepTimes();

Q_SIGNALS:
    void runningChanged();
    void opacityChanged();

private:
    void step();
    void scheduleNextStep();
    void setOpacity(qreal opacity);

    QTimer m_timer;
    QElapsedTimer m_started;
    bool m_running = false;
    qreal m_opacity = brightest;
};
