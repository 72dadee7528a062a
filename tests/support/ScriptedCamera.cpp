/*
 * Wraps FakeCamera so each call is counted before any waiting. start and capturePhoto can suspend
 * until their release signal, then fail as scripted or delegate to FakeCamera. Releasing clears
 * the hold before emitting, so later calls no longer wait.
 */
#include "support/ScriptedCamera.h"

#include <QPointer>

#include <QCoro/QCoroSignal>

void ScriptedCamera::releaseStarts() {
    m_holdsStarts = false;
    Q_EMIT startsReleased();
}

void ScriptedCamera::releaseCaptures() {
    m_holdsCaptures = false;
    Q_EMIT capturesReleased();
}

// The count rises before the hold, so a test sees a held start. The QPointer catches a camera
// destroyed while waiting, which answers unavailable without touching members.
QCoro::Task<tl::expected<void, CameraError>> ScriptedCamera::start() {
    ++m_starts;
    QPointer self(this);
    if (m_holdsStarts) {
        auto released = qCoro(this, &ScriptedCamera::startsReleased);
        co_await std::move(released);
    }
    if (!self)
        co_return tl::unexpected(CameraError::unavailable);
    if (m_startFailure)
        co_return tl::unexpected(*m_startFailure);
    auto starting = FakeCamera::start();
    co_return co_await std::move(starting);
}

void ScriptedCamera::stop() {
    ++m_stops;
    FakeCamera::stop();
}

QCoro::Task<tl::expected<QByteArray, CameraError>> ScriptedCamera::capturePhoto() {
    ++m_captures;
    QPointer self(this);
    if (m_holdsCaptures) {
        auto released = qCoro(this, &ScriptedCamera::capturesReleased);
        co_await std::move(released);
    }
    if (!self)
        co_return tl::unexpected(CameraError::captureFailed);
    // std::exchange reads and clears the flag together, so exactly one capture fails.
    if (std::exchange(m_failsNextCapture, false))
        co_return tl::unexpected(CameraError::captureFailed);
    auto capturing = FakeCamera::capturePhoto();
    co_return co_await std::move(capturing);
}

// Records the path before delegating.
void ScriptedCamera::startClip(const QString &filePath) {
    m_clipStarts.append(filePath);
    FakeCamera::startClip(filePath);
}

void ScriptedCamera::cancelClip() {
    ++m_clipCancels;
    FakeCamera::cancelClip();
}
