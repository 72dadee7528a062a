#pragma once

#include "Services/Camera/ClipRecorder.h"
#include "Services/Camera/PhotoCamera.h"

#include <QCameraDevice>
#include <QList>
#include <QMutex>
#include <QSize>
#include <QThread>

#include <memory>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QVideoSink;

// The booth's camera over Qt Multimedia: the front-facing video input (else the first one),
// in a 4:3 format where the device offers one. Stills come from QImageCapture, or from the
// current video frame where the device takes none. Video frames go to the preview sink and,
// on the thread "id.sorvalind.kilapo.camera.video", to the clip recorder.
//
// Nothing is opened until start(). A device whose node exists but cannot be opened for lack
// of permission is `denied`; no device, or one that does not run, is `unavailable`.
class FrontCamera : public PhotoCamera {
    Q_OBJECT

public:
    // One video format a device offers, as far as the choice of format is concerned.
    struct FormatOffer {
        QSize resolution;
        float maxFrameRate = 0;
        friend bool operator==(const FormatOffer &, const FormatOffer &) = default;
    };

    explicit FrontCamera(QObject *parent = nullptr);
    ~FrontCamera() override;

    [[nodiscard]] bool hasCaptureSession() const override;

    QCoro::Task<tl::expected<void, CameraError>> start() override;
    void stop() override;
    QCoro::Task<tl::expected<QByteArray, CameraError>> capturePhoto() override;
    void startClip(const QString &filePath) override;
    QCoro::Task<std::optional<QString>> finishClip() override;
    void cancelClip() override;

    // The device to use among those listed: the first front-facing one, else the first;
    // -1 when there is none.
    [[nodiscard]] static int preferredDeviceIndex(const QList<QCameraDevice::Position> &positions);
    // The format to ask for: a 4:3 one, preferring 24 frames per second or more (smooth
    // clips), then the most pixels, then the highest rate; -1 (the device's default) when
    // no format is 4:3.
    [[nodiscard]] static int preferredFormatIndex(const QList<FormatOffer> &formats);
    // What a failed open() of the device node means.
    [[nodiscard]] static CameraError errorForOpenFailure(int errorNumber);
    // Opens and closes the device node; the error when that fails.
    [[nodiscard]] static std::optional<CameraError> checkDeviceNode(const QString &path);

Q_SIGNALS:
    void sessionIdle(); // private: start and stop wait for each other through it

private:
    struct PendingFrames;
    struct StillRequest;

    tl::expected<void, CameraError> configure();
    QCoro::Task<void> acquireSession();
    void releaseSession();
    QCoro::Task<void> stopSession();
    void onVideoFrame(const QVideoFrame &frame);
    [[nodiscard]] QVideoFrame latestFrame() const;
    [[nodiscard]] bool isRunning() const;

    QMediaCaptureSession *m_session = nullptr;
    QCamera *m_camera = nullptr;
    QImageCapture *m_imageCapture = nullptr;
    QVideoSink *m_frames = nullptr;
    QMetaObject::Connection m_frameConnection;
    std::shared_ptr<ClipRecorder> m_clips;
    std::shared_ptr<PendingFrames> m_pending;
    QThread m_videoThread;
    QObject *m_videoContext = nullptr; // lives on m_videoThread

    mutable QMutex m_frameLock; // held by the frame handler while it runs
    bool m_acceptingFrames = true;
    QVideoFrame m_latestFrame;

    bool m_configured = false;
    bool m_recordsClips = false;
    bool m_sessionBusy = false;
    std::shared_ptr<StillRequest> m_still; // the still in flight, if any
};
