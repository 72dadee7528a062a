#pragma once

#include "Services/Camera/CameraError.h"

#include <QByteArray>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVideoFrame>
#include <QVideoSink>

#include <QCoro/QCoroTask>
#include <tl/expected.hpp>

#include <optional>

// The camera of the capture step: its live picture, one still per shot and a live clip
// around each shot. Every member is used on the GUI thread.
//
// The live picture goes to a QVideoSink the view hands in, typically a QML VideoOutput's:
//     VideoOutput { id: feed; Component.onCompleted: camera.previewSink = feed.videoSink }
// `hasCaptureSession` says whether there is a live picture to show at all.
class PhotoCamera : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasCaptureSession READ hasCaptureSession NOTIFY hasCaptureSessionChanged)
    Q_PROPERTY(
        QVideoSink *previewSink READ previewSink WRITE setPreviewSink NOTIFY previewSinkChanged)

public:
    explicit PhotoCamera(QObject *parent = nullptr);

    [[nodiscard]] virtual bool hasCaptureSession() const = 0;

    [[nodiscard]] QVideoSink *previewSink() const;
    void setPreviewSink(QVideoSink *sink);

    // Gets the camera, configures it once and runs it.
    virtual QCoro::Task<tl::expected<void, CameraError>> start() = 0;
    // Drops a clip in progress and stops the camera, without waiting for it.
    virtual void stop() = 0;
    // One still, as JPEG file data. One at a time: a second call while one runs fails at
    // once with captureFailed.
    virtual QCoro::Task<tl::expected<QByteArray, CameraError>> capturePhoto() = 0;
    // Begins a live clip into the file (any file there is replaced).
    virtual void startClip(const QString &filePath) = 0;
    // Ends the clip: its file's path, or none when nothing usable was written.
    virtual QCoro::Task<std::optional<QString>> finishClip() = 0;
    // Drops the clip in progress and deletes its file.
    virtual void cancelClip() = 0;

Q_SIGNALS:
    void hasCaptureSessionChanged();
    void previewSinkChanged();

protected:
    // Hands a frame to the preview sink. Safe from any thread: the frame is passed to the
    // GUI thread, and frames that pile up meanwhile are skipped for the newest.
    void showPreviewFrame(const QVideoFrame &frame);

    [[nodiscard]] static QByteArray encodeJpeg(const QImage &image, int quality);
    [[nodiscard]] static QVideoFrame videoFrameFrom(const QImage &image);

private:
    void deliverPreviewFrame();

    QPointer<QVideoSink> m_previewSink; // GUI thread only
    QMutex m_previewLock;
    QVideoFrame m_pendingPreview;
    bool m_previewPosted = false;
};
