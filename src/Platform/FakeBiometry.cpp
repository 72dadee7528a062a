/*
 * A biometry for tests. Unheld evaluations answer at once from the set kind and outcome. Held ones
 * park their coroutine until answer() or cancel() resumes it on the next event-loop turn.
 */
#include "Platform/FakeBiometry.h"

#include <QPointer>
#include <QTimer>

// Suspends the evaluation until answer() hands it its outcome.
struct FakeBiometry::Answer {
    FakeBiometry *biometry;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) { biometry->m_waiter = waiting; }
    bool await_resume() const noexcept { return biometry->m_outcome; }
};

FakeBiometry::FakeBiometry(Kind kind, QObject *parent) : Biometry(parent), m_kind(kind) {}

QCoro::Task<Biometry::Kind> FakeBiometry::availableKind() {
    co_return m_kind;
}

QCoro::Task<bool> FakeBiometry::evaluate(QString reason) {
    ++m_prompts;
    m_lastReason = reason;
    // With no reader kind there is no pass, whatever outcome was set.
    if (!m_held)
        co_return m_kind != Kind::none &&m_passes;
    m_waiting = true;
    Answer answer{this};
    const bool passes = co_await answer;
    co_return passes;
}

void FakeBiometry::answer(bool passes) {
    if (!m_waiting)
        return;
    m_waiting = false;
    m_outcome = passes;
    // The handle is cleared before the resume is scheduled, so a later answer() has nothing left
    // to resume.
    const std::coroutine_handle<> waiter = m_waiter;
    m_waiter = {};
    // Resumed on the next turn, as a reader's answer arrives.
    QTimer::singleShot(0, this, [waiter] { waiter.resume(); });
}

void FakeBiometry::cancel() {
    ++m_cancels;
    answer(false);
}
