#include "Platform/SteadyClock.h"

#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

using Clock = std::chrono::steady_clock;

void arm(Clock::time_point deadline, QObject *context, std::function<void()> wake) {
    using std::chrono::milliseconds;
    const auto left = std::max(Clock::duration::zero(), deadline - Clock::now());
    // A Qt timer counts whole milliseconds in an int; longer waits are re-armed.
    const milliseconds interval = std::min(std::chrono::ceil<milliseconds>(left),
                                           milliseconds(std::numeric_limits<int>::max()));
    QTimer::singleShot(interval, Qt::PreciseTimer, context,
                       [deadline, context, wake = std::move(wake)]() mutable {
                           // A timer may end a little early or a long wait in parts: wake
                           // only once the deadline has really been reached.
                           if (Clock::now() < deadline) {
                               arm(deadline, context, std::move(wake));
                               return;
                           }
                           wake();
                       });
}

} // namespace

MonotonicClock::TimePoint SteadyClock::now() const {
    return Clock::now();
}

void SteadyClock::wakeAt(TimePoint deadline, QObject *context, std::function<void()> wake) {
    if (!context)
        return;
    arm(deadline, context, std::move(wake));
}
