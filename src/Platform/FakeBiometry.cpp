#include "Platform/FakeBiometry.h"

#include <QCoro/QCoroSignal>
#include <QPointer>

FakeBiometry::FakeBiometry(Kind kind, QObject *parent) : Biometry(parent), m_kind(kind) {}

QCoro::Task<Biometry::Kind> FakeBiometry::availableKind() {
    co_return m_kind;
}

QCoro::Task<bool> FakeBiometry::evaluate(QString reason) {
    ++m_prompts;
    m_lastReason = reason;
    if (!m_held)
        co_return m_kind != Kind::none &&m_passes;
    QPointer<FakeBiometry> self(this);
    m_waiting = true;
    auto outcome = qCoro(this, &FakeBiometry::answered);
    const bool passes = co_await outcome;
    if (self)
        m_waiting = false;
    co_return passes;
}

void FakeBiometry::answer(bool passes) {
    if (m_waiting)
        Q_EMIT answered(passes);
}

void FakeBiometry::cancel() {
    ++m_cancels;
    answer(false);
}
