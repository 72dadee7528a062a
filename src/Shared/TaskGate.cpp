/*
 * Shared State counts slots held against capacity and queues suspended callers. A Turn takes a
 * free slot at once or queues; a Slot gives its slot back when it goes, which grants the next
 * waiter. Granting raises held and sets the waiter's flag before the deferred resumption, so the
 * slot stays reserved while the waiter sits in the event queue.
 */
#include "Shared/TaskGate.h"

#include <QTimer>

#include <algorithm>
#include <utility>

struct TaskGate::State {
    struct Waiter {
        int priority = 0;
        // Stamp taken from arrivals, rising with each queued caller; it breaks priority ties in
        // first-come order.
        quint64 arrival = 0;
        std::coroutine_handle<> caller;
        // Points into the waiting Turn, which stays in the suspended coroutine's frame until it
        // resumes.
        bool *granted = nullptr;
    };

    int capacity = 0;
    int held = 0;
    bool closed = false;
    quint64 arrivals = 0;
    std::vector<Waiter> waiters;

    // From the event loop: the caller that gave a slot back goes on first, and the one resumed
    // never runs inside it.
    static void resumeLater(std::coroutine_handle<> caller) {
        QTimer::singleShot(0, [caller] { caller.resume(); });
    }

    void grantNext() {
        while (held < capacity && !waiters.empty()) {
            // min_element with a comes-first ordering: higher priority, then earlier arrival;
            // waiters with priority 0 (arrival 1) and 2 (arrival 5) give the one with priority 2.
            const auto next = std::min_element(
                waiters.begin(), waiters.end(), [](const Waiter &a, const Waiter &b) {
                    return a.priority != b.priority ? a.priority > b.priority
                                                    : a.arrival < b.arrival;
                });
            const Waiter waiter = *next;
            waiters.erase(next);
            ++held;
            *waiter.granted = true;
            resumeLater(waiter.caller);
        }
    }
};

TaskGate::Slot::~Slot() {
    release();
}

TaskGate::Slot::Slot(Slot &&other) noexcept : m_state(std::exchange(other.m_state, nullptr)) {}

TaskGate::Slot &TaskGate::Slot::operator=(Slot &&other) noexcept {
    if (this != &other) {
        release();
        m_state = std::exchange(other.m_state, nullptr);
    }
    return *this;
}

void TaskGate::Slot::release() {
    // Taking the state out first makes a second release, or a release on a moved-from Slot, do
    // nothing.
    const std::shared_ptr<State> state = std::exchange(m_state, nullptr);
    if (!state)
        return;
    --state->held;
    if (!state->closed)
        state->grantNext();
}

bool TaskGate::Turn::await_ready() {
    if (m_state->closed)
        return true;
    if (m_state->held >= m_state->capacity)
        return false;
    ++m_state->held;
    m_granted = true;
    return true;
}

void TaskGate::Turn::await_suspend(std::coroutine_handle<> caller) {
    m_state->waiters.push_back({m_priority, m_state->arrivals++, caller, &m_granted});
}

TaskGate::Slot TaskGate::Turn::await_resume() {
    // Not granted means the gate had closed first, either already at await_ready or while this
    // caller was queued.
    if (!m_granted)
        return Slot();
    m_granted = false;
    // Given a slot, then the gate went before this waiter ran: the slot goes back unused.
    if (m_state->closed) {
        --m_state->held;
        return Slot();
    }
    return Slot(m_state);
}

TaskGate::TaskGate(int capacity) : m_state(std::make_shared<State>()) {
    m_state->capacity = std::max(1, capacity);
}

TaskGate::~TaskGate() {
    m_state->closed = true;
    const std::vector<State::Waiter> waiters = std::exchange(m_state->waiters, {});
    for (const State::Waiter &waiter : waiters)
        State::resumeLater(waiter.caller);
}

TaskGate::Turn TaskGate::turn(int priority) {
    return Turn(m_state, priority);
}

int TaskGate::capacity() const {
    return m_state->capacity;
}

int TaskGate::held() const {
    return m_state->held;
}

int TaskGate::waiting() const {
    return int(m_state->waiters.size());
}
