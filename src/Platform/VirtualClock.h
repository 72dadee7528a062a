#pragma once

#include "Platform/MonotonicClock.h"

#include <vector>

// A clock that stands still until it is moved on, for tests of deadlines and timers.
class VirtualClock final : public MonotonicClock {
public:
    explicit VirtualClock(TimePoint start = TimePoint(std::chrono::hours(1)));

    [[nodiscard]] TimePoint now() const override { return m_now; }
    void wakeAt(TimePoint deadline, QObject *context, std::function<void()> wake) override;

    // Moves the clock on, then makes every wake now due, in deadline order (and in the order
    // they were asked for at one deadline), whose context still lives.
    void advance(Duration step);
    // Wakes still waiting for a later time whose context still lives.
    [[nodiscard]] int pendingWakes() const;

private:
    struct Pending {
        TimePoint deadline;
        QPointer<QObject> context;
        std::function<void()> wake;
    };

    TimePoint m_now;
    std::vector<Pending> m_pending;
};
