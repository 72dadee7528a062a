/*
 * Simulates a camera with painted pictures. Each capture paints the current turn's still, encodes
 * it as a JPEG on a worker thread and advances the turn. The preview shows the current turn's
 * picture scaled to the clip size. finishClip() writes a synthetic clip on a worker, in the colour
 * of the turn that was current at startClip(). Members are touched only on the calling thread; the
 * workers get copies of the turn, colour and path.
 */
#include "Services/Camera/FakeCamera.h"

#include "Services/Media/VideoFileWriter.h"

#include <QFile>
#include <QPainter>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <array>

namespace {

constexpr int turns = 5;
constexpr int stillQuality = 90;
constexpr QSize stillSize(1200, 900);
constexpr QSize clipSize(640, 480);
constexpr int clipFrames = 72;
constexpr int clipRate = 24;

// Picture with the white square at the same place relative to its size; `shift` moves the
// square sideways so a clip shows movement.
void paintPicture(QPainter &painter, QSize size, QColor fill, int shift) {
    painter.fillRect(QRect(QPoint(0, 0), size), fill);
    // Sizes scale with the width relative to the still, so at 640 wide the square sits at (64, 64)
    // with side 128.
    const double scale = size.width() / double(stillSize.width());
    painter.fillRect(QRectF((120 + shift) * scale, 120 * scale, 240 * scale, 240 * scale),
                     Qt::white);
}

bool writeClip(const QString &path, QColor fill) {
    auto writer = VideoFileWriter::open(path, clipSize.width(), clipSize.height());
    if (!writer)
        return false;
    for (int k = 0; k < clipFrames; ++k) {
        const auto appended = (*writer)->append(
            MediaTime{k, clipRate}, [&](QPainter &p) { paintPicture(p, clipSize, fill, k * 4); });
        if (!appended) {
            (*writer)->cancel();
            return false;
        }
    }
    if ((*writer)->finish(MediaTime{clipFrames, clipRate}))
        return true;
    (*writer)->cancel();
    return false;
}

} // namespace

FakeCamera::FakeCamera(QObject *parent) : PhotoCamera(parent) {
    // Reacting to sink changes shows the picture as soon as a sink is attached to a running
    // camera.
    connect(this, &PhotoCamera::previewSinkChanged, this, &FakeCamera::showCurrentColour);
}

QColor FakeCamera::fillColour(int turn) {
    // The tablet's system colours of these names.
    static const std::array<QColor, turns> colours{
        QColor(0x30, 0xb0, 0xc7), // teal
        QColor(0xff, 0x2d, 0x55), // pink
        QColor(0xff, 0x95, 0x00), // orange
        QColor(0x58, 0x56, 0xd6), // indigo
        QColor(0x34, 0xc7, 0x59), // green
    };
    // The double modulo also maps negative turns into range: turn −1 gives index 4.
    return colours[size_t(((turn % turns) + turns) % turns)];
}

QImage FakeCamera::stillImage(int turn) {
    QImage image(stillSize, QImage::Format_RGB32);
    QPainter painter(&image);
    paintPicture(painter, stillSize, fillColour(turn), 0);
    return image;
}

bool FakeCamera::hasCaptureSession() const {
    return m_running;
}

QCoro::Task<tl::expected<void, CameraError>> FakeCamera::start() {
    if (!m_running) {
        m_running = true;
        Q_EMIT hasCaptureSessionChanged();
    }
    showCurrentColour();
    co_return tl::expected<void, CameraError>{};
}

void FakeCamera::stop() {
    cancelClip();
    if (m_running) {
        m_running = false;
        Q_EMIT hasCaptureSessionChanged();
    }
}

QCoro::Task<tl::expected<QByteArray, CameraError>> FakeCamera::capturePhoto() {
    // One capture at a time; a second call while encoding fails at once rather than waiting.
    if (m_capturing)
        co_return tl::unexpected(CameraError::captureFailed);
    m_capturing = true;
    const int turn = m_turn;
    // The turn advances before the await, so a clip started during encoding already takes the next
    // still's colour.
    m_turn = (m_turn + 1) % turns;
    QPointer self(this);
    // Named before co_await: GCC 12 destroys a temporary lambda there twice.
    const auto encode = [turn] { return encodeJpeg(stillImage(turn), stillQuality); };
    QByteArray jpeg = co_await QtConcurrent::run(encode);
    // If the camera is destroyed during encoding, members are left alone, but the encoded JPEG is
    // still returned.
    if (self) {
        m_capturing = false;
        showCurrentColour();
    }
    if (jpeg.isEmpty())
        co_return tl::unexpected(CameraError::captureFailed);
    co_return std::move(jpeg);
}

void FakeCamera::startClip(const QString &filePath) {
    cancelClip();
    QFile::remove(filePath);
    m_clipPath = filePath;
    m_clipTurn = m_turn;
}

QCoro::Task<std::optional<QString>> FakeCamera::finishClip() {
    std::optional<QString> path;
    if (!m_clipPath.isEmpty())
        path = std::exchange(m_clipPath, QString());
    if (!path)
        co_return std::nullopt;
    const QColor fill = fillColour(m_clipTurn);
    // The path and colour are copied into the worker before the await, so a startClip() meanwhile
    // cannot change this clip.
    const auto write = [path, fill] { return writeClip(*path, fill); };
    const bool written = co_await QtConcurrent::run(write);
    // A failed write yields no path.
    if (!written)
        path.reset();
    co_return path;
}

void FakeCamera::cancelClip() {
    if (!m_clipPath.isEmpty())
        QFile::remove(m_clipPath);
    m_clipPath.clear();
}

void FakeCamera::showCurrentColour() {
    if (!m_running || !previewSink())
        return;
    // The preview shows the current turn's still scaled to the clip's 640×480.
    showPreviewFrame(videoFrameFrom(stillImage(m_turn).scaled(clipSize)));
}
