/*
 * Keeps wakes in a list until advance() moves time past their deadlines and calls them directly.
 * wakeAt posts an already-reached deadline to the context's event loop and queues a later one.
 */
#include "Platform/VirtualClock.h"

#include <QTimer>

#include <algorithm>

VirtualClock::VirtualClock(TimePoint start) : m_now(start) {}

void VirtualClock::wakeAt(TimePoint deadline, QObject *context, std::function<void()> wake) {
    if (!context)
        return;
    // Entries whose context died are pruned at each request, so the list does not grow with them.
    std::erase_if(m_pending, [](const Pending &p) { return p.context.isNull(); });
    if (deadline <= m_now) {
        // A zero timer on the context meets the deadline on the next loop turn, never inside this
        // call, and is dropped with the context.
        QTimer::singleShot(0, context, std::move(wake));
        return;
    }
    m_pending.push_back({deadline, context, std::move(wake)});
}

void VirtualClock::advance(Duration step) {
    m_now += step;
    // Take the due wakes out first: a wake may ask for new ones or end other contexts.
    auto firstLater =
        std::stable_partition(m_pending.begin(), m_pending.end(),
                              [this](const Pending &p) { return p.deadline <= m_now; });
    // Due wakes are moved out and erased before any runs, so wakes queued during the run wait for
    // a later advance.
    std::vector<Pending> due(std::make_move_iterator(m_pending.begin()),
                             std::make_move_iterator(firstLater));
    m_pending.erase(m_pending.begin(), firstLater);
    std::stable_sort(due.begin(), due.end(),
                     [](const Pending &a, const Pending &b) { return a.deadline < b.deadline; });
    for (Pending &pending : due) {
        // Skips contexts that an earlier wake in this run destroyed.
        if (pending.context)
            pending.wake();
    }
}

int VirtualClock::pendingWakes() const {
    return static_cast<int>(std::count_if(m_pending.begin(), m_pending.end(),
                                          [](const Pending &p) { return !p.context.isNull(); }));
}
