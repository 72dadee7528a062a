#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>

// Time for deadlines and timers: it only moves forward and never jumps with the wall clock.
// The app runs on SteadyClock; tests move a VirtualClock by hand.
class MonotonicClock {
public:
    using Duration = std::chrono::steady_clock::duration;
    using TimePoint = std::chrono::steady_clock::time_point;

    class Sleep;

    virtual ~MonotonicClock() = default;

    [[nodiscard]] virtual TimePoint now() const = 0;

    // Calls `wake` on the event loop of `context`'s thread once now() has reached
    // `deadline`; a deadline already reached is met on the next turn of the loop, never
    // from inside this call. Once `context` is destroyed `wake` is never called.
    virtual void wakeAt(TimePoint deadline, QObject *context, std::function<void()> wake) = 0;

    // An awaitable sleep until `deadline`: it answers true once the deadline is reached, and
    // false as soon as `context` is destroyed, which is how its owner cancels it (the
    // sleeping coroutine then ends at once instead of lingering until the deadline).
    [[nodiscard]] Sleep sleepUntil(TimePoint deadline, QObject *context);
};

// Move-only: the coroutine machinery moves an awaiter into the frame, so what the wake-up
// refers to lives on the heap and stays put.
class MonotonicClock::Sleep {
public:
    Sleep(MonotonicClock &clock, TimePoint deadline, QObject *context);
    Sleep(Sleep &&) noexcept;
    Sleep &operator=(Sleep &&) noexcept;
    ~Sleep();

    [[nodiscard]] bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> waiting);
    [[nodiscard]] bool await_resume() const noexcept;

private:
    struct Waiting;
    std::unique_ptr<Waiting> m_waiting;
};
