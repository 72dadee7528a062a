/*
 * Holds the preview sink property, hands frames to the GUI thread one at a time, and turns a
 * QImage into JPEG bytes or an RGB32 video frame. showPreviewFrame keeps only the newest frame
 * under the lock and posts at most one queued delivery, which empties that slot and clears the
 * flag.
 */
#include "Services/Camera/PhotoCamera.h"

#include <QBuffer>
#include <QImageWriter>
#include <QVideoFrameFormat>

#include <cstring>

PhotoCamera::PhotoCamera(QObject *parent) : QObject(parent) {}

QVideoSink *PhotoCamera::previewSink() const {
    return m_previewSink;
}

void PhotoCamera::setPreviewSink(QVideoSink *sink) {
    if (m_previewSink == sink)
        return;
    m_previewSink = sink;
    Q_EMIT previewSinkChanged();
}

void PhotoCamera::showPreviewFrame(const QVideoFrame &frame) {
    QMutexLocker lock(&m_previewLock);
    m_pendingPreview = frame;
    // While a delivery is already posted, a newer frame just replaces the pending one, so a slow
    // GUI thread sees only the latest.
    if (m_previewPosted)
        return;
    m_previewPosted = true;
    QMetaObject::invokeMethod(this, &PhotoCamera::deliverPreviewFrame, Qt::QueuedConnection);
}

void PhotoCamera::deliverPreviewFrame() {
    QVideoFrame frame;
    {
        QMutexLocker lock(&m_previewLock);
        // Clearing the flag in the same locked step lets the next frame post a fresh delivery.
        frame = std::exchange(m_pendingPreview, QVideoFrame());
        m_previewPosted = false;
    }
    if (m_previewSink)
        m_previewSink->setVideoFrame(frame);
}

QByteArray PhotoCamera::encodeJpeg(const QImage &image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    // A null image or a failed write gives an empty array, never partial data.
    if (image.isNull() || !writer.write(image.convertToFormat(QImage::Format_RGB32)))
        return {};
    return bytes;
}

QVideoFrame PhotoCamera::videoFrameFrom(const QImage &image) {
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    QVideoFrame frame(QVideoFrameFormat(
        source.size(), QVideoFrameFormat::pixelFormatFromImageFormat(QImage::Format_RGB32)));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    // RGB32 is 4 bytes a pixel, so a 640-wide image copies 2560 bytes a row; rows go one by one
    // because the frame's stride may be wider.
    const qsizetype rowBytes = qsizetype(source.width()) * 4;
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0), source.constScanLine(y),
                    size_t(rowBytes));
    frame.unmap();
    return frame;
}
