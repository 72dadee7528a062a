#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The standby prompt's endless fade: opacity 1.0 to 0.35 and back, 0.9 s ease-in-out each
// way, starting at 1.0 each time it starts. A QML animation would step it on every frame the
// window can draw, and each step redraws the whole window; on a kiosk without a GPU that is
// most of a core for one slow fade. Stepped framesPerSecond times a second instead, the fade
// looks the same (film fades at 24) for a fraction of the cost. Stopped, it neither ticks nor
// redraws anything.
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
    static constexpr int framesPerSecond = 20;

    explicit PromptPulse(QObject *parent = nullptr);

    [[nodiscard]] bool isRunning() const { return m_timer.isActive(); }
    void setRunning(bool running);
    [[nodiscard]] qreal opacity() const { return m_opacity; }

    // The opacity `msecs` after the pulse started.
    [[nodiscard]] static qreal opacityAt(qint64 msecs);

Q_SIGNALS:
    void runningChanged();
    void opacityChanged();

private:
    void step();
    void setOpacity(qreal opacity);

    QTimer m_timer;
    QElapsedTimer m_started;
    qreal m_opacity = brightest;
};
