#pragma once

#include "Services/Camera/PhotoCamera.h"

#include <QColor>

// A camera without hardware, for tests and for machines without a camera when a test or a
// developer injects it. Its stills are 1200 × 900 JPEGs (quality 90): a fill in teal, pink,
// orange, indigo and green in turn, with a white 240-pixel square at (120, 120). Its clips
// are 3 s at 640 × 480 and 24 frames per second in the colour of the next still. While
// started it shows that colour in the preview sink.
class FakeCamera : public PhotoCamera {
    Q_OBJECT

public:
    explicit FakeCamera(QObject *parent = nullptr);

    [[nodiscard]] static QColor fillColour(int turn);
    [[nodiscard]] static QImage stillImage(int turn);

    [[nodiscard]] bool hasCaptureSession() const override;

    QCoro::Task<tl::expected<void, CameraError>> start() override;
    void stop() override;
    QCoro::Task<tl::expected<QByteArray, CameraError>> capturePhoto() override;
    void startClip(const QString &filePath) override;
    QCoro::Task<std::optional<QString>> finishClip() override;
    void cancelClip() override;

private:
    void showCurrentColour();

    bool m_running = false;
    bool m_capturing = false;
    int m_turn = 0;
    QString m_clipPath;
    int m_clipTurn = 0;
};
