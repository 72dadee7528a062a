/*
 * Drives the extra-print dialogs. accept and cancelCount switch the phase, setCount clamps the
 * stepper's value, and submit hands the count to the session store as a coroutine while isSaving
 * blocks a second request. Every setter emits only on a real change. Each change to the count or
 * the saving state rechecks canSubmit, so its signal fires only when the derived value flips.
 */
#include "Features/ExtraPrint/ExtraPrintViewModel.h"

#include "Features/SessionFlow/SessionFlowStore.h"

#include <algorithm>

ExtraPrintViewModel::ExtraPrintViewModel(SessionFlowStore *flow, QObject *parent)
    : QObject(parent), m_flow(flow) {}

ExtraPrintViewModel::~ExtraPrintViewModel() = default;

void ExtraPrintViewModel::setCount(int count) {
    // Clamped before comparing, so 12 becomes 9 and -3 becomes 0; a value that clamps to the
    // current count emits nothing.
    const int kept = std::clamp(count, lowestCount, highestCount);
    if (kept == m_count)
        return;
    m_count = kept;
    Q_EMIT countChanged();
    refreshCanSubmit();
}

QString ExtraPrintViewModel::askTitle() {
    return QStringLiteral("Mau cetak foto\ntambahan?");
}

QString ExtraPrintViewModel::declineTitle() {
    return QStringLiteral("Ngga dulu deh");
}

QString ExtraPrintViewModel::acceptTitle() {
    return QStringLiteral("Mau,mau,mau");
}

QString ExtraPrintViewModel::countTitle() {
    return QStringLiteral("Mau berapa?");
}

QString ExtraPrintViewModel::cancelTitle() {
    return QStringLiteral("Eh gak jadi ah");
}

QString ExtraPrintViewModel::submitTitle() {
    return QStringLiteral("Lanjut cetak");
}

QString ExtraPrintViewModel::failureText() {
    return QStringLiteral("Belum tersimpan. Coba lagi.");
}

void ExtraPrintViewModel::accept() {
    setPhase(Phase::Count);
}

void ExtraPrintViewModel::decline() {
    if (m_flow)
        m_flow->declineExtraPrint();
}

void ExtraPrintViewModel::cancelCount() {
    setCount(0);
    setSaveFailed(false);
    setPhase(Phase::Ask);
}

QCoro::Task<> ExtraPrintViewModel::submit() {
    if (m_count <= 0 || m_isSaving || !m_flow)
        co_return;
    setSaving(true);
    // Guards against the model being destroyed while the store's request is awaited; after the
    // await, members are reached only through it.
    QPointer<ExtraPrintViewModel> self(this);
    auto requesting = m_flow->requestExtraPrint(m_count);
    const DbResult<void> requested = co_await std::move(requesting);
    // The screen may be gone: the store has recorded or moved on either way.
    if (!self)
        co_return;
    // A failed DbResult raises saveFailed; a success clears a failure left from an earlier try.
    self->setSaveFailed(!requested);
    self->setSaving(false);
}

void ExtraPrintViewModel::startSubmit() {
    // The returned task is dropped, so QML gets a plain void call.
    submit();
}

void ExtraPrintViewModel::setPhase(Phase phase) {
    if (phase == m_phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}

void ExtraPrintViewModel::setSaving(bool saving) {
    if (saving == m_isSaving)
        return;
    m_isSaving = saving;
    Q_EMIT isSavingChanged();
    refreshCanSubmit();
}

void ExtraPrintViewModel::setSaveFailed(bool failed) {
    if (failed == m_saveFailed)
        return;
    m_saveFailed = failed;
    Q_EMIT saveFailedChanged();
}

void ExtraPrintViewModel::refreshCanSubmit() {
    const bool can = canSubmit();
    // m_reportedCanSubmit holds the last value signalled, so raising the count from 0 to 3 emits,
    // but 3 to 5 does not.
    if (can == m_reportedCanSubmit)
        return;
    m_reportedCanSubmit = can;
    Q_EMIT canSubmitChanged();
}
