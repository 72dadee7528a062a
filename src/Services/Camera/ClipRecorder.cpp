/*
 * Writes camera frames into an MP4 through VideoFileWriter under one mutex. start() records the
 * path and arms the recorder. The first usable frame opens the writer at outputSize() and fixes
 * time zero, and each later frame is appended at its offset from that time. finish() takes the
 * whole state out under the lock, then completes the file outside it. discardLocked() is the
 * shared reset used by start(), discard() and the destructor: it cancels the writer and deletes
 * any partial file.
 */
#include "Services/Camera/ClipRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double longestSide = 1280;
// The time the last frame shows when the clip had only one: a frame at 30 per second.
constexpr std::chrono::microseconds singleFrameDuration{33333};

// Rounds to the nearest even number with a floor of 2: 959.6 gives 960 and 0.4 gives 2.
int evenSide(double side) {
    return std::max(2, int(std::round(side / 2)) * 2);
}

// Fits the frame in the clip's size keeping its proportions, centred on black.
void drawFitted(QPainter &painter, const QImage &frame, QSize size) {
    const QSize fitted = frame.size().scaled(size, Qt::KeepAspectRatio);
    const QRect target(
        QPoint((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2), fitted);
    // The black fill is needed only when the fitted picture leaves bars; Source composition then
    // overwrites the target area outright.
    if (target.size() != size)
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(target, frame);
}

} // namespace

ClipRecorder::~ClipRecorder() {
    std::lock_guard lock(m_lock);
    discardLocked();
}

QSize ClipRecorder::outputSize(QSize frameSize) {
    const double longer = std::max(frameSize.width(), frameSize.height());
    // For example, 1920×1080 scales by 1280/1920 to 1280×720, while 640×480 keeps scale 1 and is
    // never enlarged.
    const double scale = longer <= 1 ? 1.0 : std::min(longestSide / longer, 1.0);
    return {evenSide(frameSize.width() * scale), evenSide(frameSize.height() * scale)};
}

void ClipRecorder::start(const QString &filePath) {
    std::lock_guard lock(m_lock);
    discardLocked();
    // An old file at the path is deleted now, so whatever later sits there comes from this
    // recording.
    QFile::remove(filePath);
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    m_path = filePath;
    m_armed.store(true, std::memory_order_release);
}

void ClipRecorder::discard() {
    std::lock_guard lock(m_lock);
    discardLocked();
}

void ClipRecorder::discardLocked() {
    if (m_writer)
        m_writer->cancel();
    m_writer.reset();
    // Removing the file after the cancel clears a partial clip; when idle the path is empty and
    // nothing is removed.
    if (!m_path.isEmpty())
        QFile::remove(m_path);
    m_path.clear();
    m_armed.store(false, std::memory_order_release);
    m_lastTime.reset();
    m_lastInterval = {};
}

void ClipRecorder::appendFrame(const QImage &frame, std::chrono::microseconds timestamp) {
    std::lock_guard lock(m_lock);
    if (m_path.isEmpty() || frame.isNull())
        return;
    if (!m_writer) {
        const QSize size = outputSize(frame.size());
        auto writer = VideoFileWriter::open(m_path, size.width(), size.height());
        // m_path stays set and m_writer stays null, so the recorder remains armed.
        if (!writer)
            return; // the next frame tries again
        m_writer = std::move(*writer);
        m_firstTimestamp = timestamp;
    }
    // A frame the encoder cannot take at once is dropped, not waited for.
    if (!m_writer->isReadyForMoreMediaData())
        return;
    // A timestamp before the first frame's, or not after the previous appended one, is dropped, so
    // the clip's times strictly increase.
    const std::chrono::microseconds time = timestamp - m_firstTimestamp;
    if (time.count() < 0 || (m_lastTime && time <= *m_lastTime))
        return;
    const QSize size(m_writer->width(), m_writer->height());
    const auto appended = m_writer->append(MediaTime::fromMicroseconds(time.count()),
                                           [&](QPainter &p) { drawFitted(p, frame, size); });
    if (!appended)
        return;
    // The interval is measured only between frames that were actually appended; finish() uses it
    // as the last frame's duration.
    if (m_lastTime)
        m_lastInterval = time - *m_lastTime;
    m_lastTime = time;
}

std::optional<QString> ClipRecorder::finish() {
    QString path;
    std::unique_ptr<VideoFileWriter> writer;
    std::optional<std::chrono::microseconds> lastTime;
    std::chrono::microseconds interval{0};
    {
        std::lock_guard lock(m_lock);
        // Everything is moved out under the lock, so the possibly long completion runs unlocked
        // and a start() arriving meanwhile finds an idle recorder.
        path = std::exchange(m_path, QString());
        m_armed.store(false, std::memory_order_release);
        writer = std::move(m_writer);
        lastTime = std::exchange(m_lastTime, std::nullopt);
        interval = std::exchange(m_lastInterval, {});
    }
    if (path.isEmpty())
        return std::nullopt;
    // Only a writer still in its writing status with at least one appended frame is completed. For
    // example, a last frame at 2.000 s after a 40 ms interval ends the clip at 2.040 s.
    if (writer && lastTime && writer->status() == VideoFileWriter::Status::writing) {
        // The last frame lasts as long as the one before it did.
        const auto end = *lastTime + (interval.count() > 0 ? interval : singleFrameDuration);
        if (writer->finish(MediaTime::fromMicroseconds(end.count())))
            return path;
        return std::nullopt;
    }
    // With no appended frame, or a writer in another status, the partial file is cancelled and
    // deleted.
    if (writer)
        writer->cancel();
    QFile::remove(path);
    return std::nullopt;
}
