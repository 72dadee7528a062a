#pragma once

#include "Platform/MonotonicClock.h"

#include <QObject>

#include <chrono>
#include <memory>

// Tells when nobody has touched the booth for a while: once started, `expired()` comes when
// `limit` passes on the clock without a press, touch, key or wheel in any of the app's
// windows; each of those starts the count again, also after it expired. Stopped, it counts
// nothing and hears nothing.
class IdleWatch : public QObject {
    Q_OBJECT

public:
    IdleWatch(std::shared_ptr<MonotonicClock> clock, std::chrono::milliseconds limit,
              QObject *parent = nullptr);
    ~IdleWatch() override;

    // Counting towards the limit.
    [[nodiscard]] bool isRunning() const { return m_count != nullptr; }
    // The limit passed and nobody has touched the booth since.
    [[nodiscard]] bool hasExpired() const { return m_started && !m_count; }
    // Starts the count afresh (also while it runs).
    void start();
    void stop();
    // A touch or key: the count starts again, when one runs.
    void noteActivity();

Q_SIGNALS:
    void expired();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void expire();

    std::shared_ptr<MonotonicClock> m_clock;
    std::chrono::milliseconds m_limit;
    bool m_started = false;
    // The running count's token: destroying it cancels the wake-up.
    std::unique_ptr<QObject> m_count;
};
