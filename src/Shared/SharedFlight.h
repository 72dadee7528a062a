#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// One piece of work in flight that later callers join instead of starting their own: the
// caller that started it finishes it with its outcome, and every caller that joined meanwhile
// resumes with that same outcome. Lives on the GUI thread; hold it by shared_ptr, so a joined
// caller keeps it alive until it has read the outcome.
template <typename Outcome> struct SharedFlight {
    std::optional<Outcome> outcome;
    std::vector<std::coroutine_handle<>> waiting;

    // co_await a named Joined{flight} for the outcome.
    struct Joined {
        std::shared_ptr<SharedFlight> flight;

        [[nodiscard]] bool await_ready() const noexcept { return flight->outcome.has_value(); }
        void await_suspend(std::coroutine_handle<> caller) { flight->waiting.push_back(caller); }
        [[nodiscard]] Outcome await_resume() const { return *flight->outcome; }
    };

    void finish(const Outcome &result) {
        outcome = result;
        const std::vector<std::coroutine_handle<>> callers = std::move(waiting);
        waiting.clear();
        for (const std::coroutine_handle<> caller : callers)
            caller.resume();
    }
};
