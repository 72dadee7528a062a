#pragma once

#include "Platform/MonotonicClock.h"

// The system's monotonic clock (CLOCK_MONOTONIC), with wake-ups on precise Qt timers.
class SteadyClock final : public MonotonicClock {
public:
    [[nodiscard]] TimePoint now() const override;
    void wakeAt(TimePoint deadline, QObject *context, std::function<void()> wake) override;
};
