#pragma once

#include <QtGlobal>

#include <coroutine>
#include <memory>
#include <vector>

// Lets at most `capacity` holders through at once; later callers wait their turn, the highest
// priority first, then in order of arrival. A slot is given back when its Slot goes. Waiting
// costs nothing but the wait: work that starts a clock (a network request and its time-outs)
// starts it only once through.
//
// Lives on one thread. A waiter is resumed from the event loop, never inside the call that gave
// its slot back. Waiters still queued when the gate goes resume without a slot, and so do those
// already given one but not yet resumed: the owner of the gate may have gone with it.
class TaskGate {
    struct State;

public:
    // Held while the work runs; an empty one (the gate went) lets nothing through.
    class Slot {
    public:
        Slot() = default;
        ~Slot();
        Slot(Slot &&other) noexcept;
        Slot &operator=(Slot &&other) noexcept;
        Slot(const Slot &) = delete;
        Slot &operator=(const Slot &) = delete;

        [[nodiscard]] explicit operator bool() const { return m_state != nullptr; }

    private:
        friend class TaskGate;
        explicit Slot(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        void release();

        std::shared_ptr<State> m_state;
    };

    // co_await a named Turn for a Slot.
    class Turn {
    public:
        [[nodiscard]] bool await_ready();
        void await_suspend(std::coroutine_handle<> caller);
        [[nodiscard]] Slot await_resume();

    private:
        friend class TaskGate;
        Turn(std::shared_ptr<State> state, int priority)
            : m_state(std::move(state)), m_priority(priority) {}

        std::shared_ptr<State> m_state;
        int m_priority = 0;
        bool m_granted = false;
    };

    explicit TaskGate(int capacity);
    ~TaskGate();
    TaskGate(const TaskGate &) = delete;
    TaskGate &operator=(const TaskGate &) = delete;

    [[nodiscard]] Turn turn(int priority = 0);

    [[nodiscard]] int capacity() const;
    // Slots held now, counting those given to waiters not yet resumed.
    [[nodiscard]] int held() const;
    [[nodiscard]] int waiting() const;

private:
    std::shared_ptr<State> m_state;
};
