#include "Platform/FakeBiometry.h"

FakeBiometry::FakeBiometry(Kind kind, QObject *parent) : Biometry(parent), m_kind(kind) {}

QCoro::Task<Biometry::Kind> FakeBiometry::availableKind() {
    co_return m_kind;
}

QCoro::Task<bool> FakeBiometry::evaluate(QString reason) {
    ++m_prompts;
    m_lastReason = reason;
    co_return m_kind != Kind::none &&m_passes;
}
