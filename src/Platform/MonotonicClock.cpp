/*
 * Lets a coroutine sleep until a deadline unless a context object goes first. Sleep keeps its wait
 * state on the heap, so the resume callbacks still reach it after the awaiter moves. With a live
 * context, await_suspend arms two racing resumers, and await_resume answers whether the wake won.
 */
#include "Platform/MonotonicClock.h"

struct MonotonicClock::Sleep::Waiting {
    MonotonicClock &clock;
    TimePoint deadline;
    QPointer<QObject> context;
    QMetaObject::Connection cancelled;
    bool reached = false;

    // Cuts the destroyed-signal link when the awaiter goes, so a context destroyed later resumes
    // nothing.
    ~Waiting() { QObject::disconnect(cancelled); }
};

MonotonicClock::Sleep MonotonicClock::sleepUntil(TimePoint deadline, QObject *context) {
    return Sleep(*this, deadline, context);
}

MonotonicClock::Sleep::Sleep(MonotonicClock &clock, TimePoint deadline, QObject *context)
    : m_waiting(new Waiting{clock, deadline, context, {}, false}) {}

MonotonicClock::Sleep::Sleep(Sleep &&) noexcept = default;
MonotonicClock::Sleep &MonotonicClock::Sleep::operator=(Sleep &&) noexcept = default;
MonotonicClock::Sleep::~Sleep() = default;

bool MonotonicClock::Sleep::await_ready() const noexcept {
    // A context already gone, or a null one, skips suspension, and await_resume answers false.
    return m_waiting->context.isNull();
}

void MonotonicClock::Sleep::await_suspend(std::coroutine_handle<> waiting) {
    // Exactly one of the two resumes the coroutine: the wake is dropped with the context,
    // and the wake cuts the cancellation off before it resumes.
    Waiting *state = m_waiting.get();
    state->cancelled =
        QObject::connect(state->context, &QObject::destroyed, [waiting] { waiting.resume(); });
    state->clock.wakeAt(state->deadline, state->context, [state, waiting] {
        QObject::disconnect(state->cancelled);
        // Set before resuming, because await_resume reads it as soon as the coroutine continues.
        state->reached = true;
        waiting.resume();
    });
}

bool MonotonicClock::Sleep::await_resume() const noexcept {
    return m_waiting->reached;
}
