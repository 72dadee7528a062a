#pragma once

#include "Services/Camera/FakeCamera.h"

#include <QStringList>

#include <optional>

// The fake camera with the outcomes a test asks for: a start that is refused, fails or waits
// until released, a still that fails or waits, and a record of the clip calls it received.
class ScriptedCamera : public FakeCamera {
    Q_OBJECT

public:
    using FakeCamera::FakeCamera;

    // The error every start() answers from now on; none lets it succeed.
    void setStartFailure(std::optional<CameraError> failure) { m_startFailure = failure; }
    // Starts and stills wait until released.
    void holdStarts() { m_holdsStarts = true; }
    void releaseStarts();
    void holdCaptures() { m_holdsCaptures = true; }
    void releaseCaptures();
    // The next still fails with captureFailed.
    void failNextCapture() { m_failsNextCapture = true; }

    [[nodiscard]] int starts() const { return m_starts; }
    [[nodiscard]] int stops() const { return m_stops; }
    [[nodiscard]] int captures() const { return m_captures; }
    [[nodiscard]] const QStringList &clipStarts() const { return m_clipStarts; }
    [[nodiscard]] int clipCancels() const { return m_clipCancels; }

    QCoro::Task<tl::expected<void, CameraError>> start() override;
    void stop() override;
    QCoro::Task<tl::expected<QByteArray, CameraError>> capturePhoto() override;
    void startClip(const QString &filePath) override;
    void cancelClip() override;

Q_SIGNALS:
    void startsReleased();
    void capturesReleased();

private:
    std::optional<CameraError> m_startFailure;
    bool m_holdsStarts = false;
    bool m_holdsCaptures = false;
    bool m_failsNextCapture = false;
    int m_starts = 0;
    int m_stops = 0;
    int m_captures = 0;
    QStringList m_clipStarts;
    int m_clipCancels = 0;
};
