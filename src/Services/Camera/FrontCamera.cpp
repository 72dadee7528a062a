/*
 * Drives a real camera through Qt Multimedia. start() configures once: it picks a device, checks
 * its device node, chooses a 4:3 format, and wires the camera, still capture and a video sink. It
 * then waits for the camera to run. capturePhoto() asks the image capture for a still, or falls
 * back to the latest frame, and encodes the JPEG on a worker. Each sink frame goes to the preview
 * and, while a clip is armed, through PendingFrames to the video thread that feeds the
 * ClipRecorder. start() and stopSession() take the session in turn, so a stop waits for a start in
 * progress.
 */
#include "Services/Camera/FrontCamera.h"

#include <QCamera>
#include <QFile>
#include <QFuture>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPromise>
#include <QTimer>
#include <QVideoSink>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

constexpr auto startTimeout = 10s;
constexpr auto stillTimeout = 10s;
constexpr float smoothFrameRate = 24;
constexpr int stillQuality = 95;

bool isFourByThree(QSize size) {
    // This is an exact integer check: 1280×960 passes, while 1280×720 and 1281×961 do not.
    return size.width() * 3 == size.height() * 4;
}

std::chrono::microseconds monotonicNow() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

} // namespace

// The newest frame waiting for the video thread; older ones are dropped (late frames).
struct FrontCamera::PendingFrames {
    QMutex lock;
    QVideoFrame frame;
    std::chrono::microseconds timestamp{0};
    // scheduled is true while a drain task is queued or running, so at most one is queued at a
    // time.
    bool scheduled = false;
};

// A still in flight: resolved once, by the picture, an error, a time-out or stop().
struct FrontCamera::StillRequest {
    QPromise<QImage> promise;
    // Several sources may try to resolve the same request; only the first one reaches the promise,
    // which takes one result and finishes once.
    bool resolved = false;

    void resolve(const QImage &image) {
        if (resolved)
            return;
        resolved = true;
        promise.addResult(image);
        promise.finish();
    }
};

FrontCamera::FrontCamera(QObject *parent)
    : PhotoCamera(parent), m_clips(std::make_shared<ClipRecorder>()),
      m_pending(std::make_shared<PendingFrames>()) {
    m_videoThread.setObjectName(QStringLiteral("id.sorvalind.kilapo.camera.video"));
    // The context object has no parent so it can move to the video thread; the thread's finished
    // signal deletes it there.
    m_videoContext = new QObject;
    m_videoContext->moveToThread(&m_videoThread);
    connect(&m_videoThread, &QThread::finished, m_videoContext, &QObject::deleteLater);
    m_videoThread.start();
}

FrontCamera::~FrontCamera() {
    {
        QMutexLocker lock(&m_frameLock);
        // onVideoFrame holds this lock throughout, so once the flag is cleared no callback is
        // mid-frame and later ones return at once.
        m_acceptingFrames = false;
    }
    disconnect(m_frameConnection);
    if (m_still)
        m_still->resolve({});
    m_clips->discard();
    if (m_session)
        m_session->setVideoSink(nullptr);
    if (m_camera)
        m_camera->stop();
    // The video thread is stopped and joined; drain tasks hold their own shared pointers to the
    // recorder and the pending frame.
    m_videoThread.quit();
    m_videoThread.wait();
}

bool FrontCamera::hasCaptureSession() const {
    return m_configured;
}

bool FrontCamera::isRunning() const {
    return m_camera && m_camera->isActive();
}

// Front-facing first, otherwise the first device, and −1 when there is none.
int FrontCamera::preferredDeviceIndex(const QList<QCameraDevice::Position> &positions) {
    const qsizetype front = positions.indexOf(QCameraDevice::FrontFace);
    if (front >= 0)
        return int(front);
    return positions.isEmpty() ? -1 : 0;
}

int FrontCamera::preferredFormatIndex(const QList<FormatOffer> &formats) {
    int best = -1;
    // Tuples compare in order: smoothness, then pixel count, then rate. 2592×1944 at 15 loses to
    // both 1280×960 at 30 and 640×480 at 30, and of those two the larger wins. On equal rank the
    // earlier offer stays.
    const auto rank = [](const FormatOffer &f) {
        return std::tuple(f.maxFrameRate >= smoothFrameRate,
                          qint64(f.resolution.width()) * f.resolution.height(), f.maxFrameRate);
    };
    for (int i = 0; i < formats.size(); ++i) {
        if (!isFourByThree(formats[i].resolution))
            continue;
        if (best < 0 || rank(formats[i]) > rank(formats[best]))
            best = i;
    }
    return best;
}

CameraError FrontCamera::errorForOpenFailure(int errorNumber) {
    // EACCES and EPERM mean denied; any other errno, such as a missing node, means unavailable.
    return errorNumber == EACCES || errorNumber == EPERM ? CameraError::denied
                                                         : CameraError::unavailable;
}

std::optional<CameraError> FrontCamera::checkDeviceNode(const QString &path) {
    // The node is opened only to learn whether it opens, and closed at once.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return errorForOpenFailure(errno);
    ::close(descriptor);
    return std::nullopt;
}

tl::expected<void, CameraError> FrontCamera::configure() {
    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    QList<QCameraDevice::Position> positions;
    for (const QCameraDevice &device : devices)
        positions << device.position();
    const int index = preferredDeviceIndex(positions);
    if (index < 0)
        return tl::unexpected(CameraError::unavailable);
    const QCameraDevice device = devices[index];

    // Qt 6.4 has no permission API: a V4L2 node that refuses us is the closest to "denied".
    const QString node = QString::fromUtf8(device.id());
    if (node.startsWith(QLatin1String("/dev/"))) {
        if (auto refused = checkDeviceNode(node))
            return tl::unexpected(*refused);
    }

    auto camera = std::make_unique<QCamera>(device);
    if (!camera->isAvailable())
        return tl::unexpected(CameraError::unavailable);
    const QList<QCameraFormat> formats = device.videoFormats();
    QList<FormatOffer> offers;
    for (const QCameraFormat &format : formats)
        offers << FormatOffer{format.resolution(), format.maxFrameRate()};
    // Without any 4:3 offer, the device keeps its default format.
    if (const int chosen = preferredFormatIndex(offers); chosen >= 0)
        camera->setCameraFormat(formats[chosen]);

    // With a direct connection, onVideoFrame runs on the thread that delivers the frame instead of
    // being queued to the GUI thread.
    m_frames = new QVideoSink(this);
    m_frameConnection = connect(m_frames, &QVideoSink::videoFrameChanged, this,
                                &FrontCamera::onVideoFrame, Qt::DirectConnection);
    m_session = new QMediaCaptureSession(this);
    m_camera = camera.release();
    m_camera->setParent(this);
    m_session->setCamera(m_camera);
    m_imageCapture = new QImageCapture(this);
    m_imageCapture->setQuality(QImageCapture::VeryHighQuality);
    m_session->setImageCapture(m_imageCapture);
    m_session->setVideoSink(m_frames);
    m_recordsClips = true;
    m_configured = true;
    Q_EMIT hasCaptureSessionChanged();
    return {};
}

QCoro::Task<void> FrontCamera::acquireSession() {
    QPointer self(this);
    // The wait repeats because another waiter may take the session between the idle signal and
    // this resumption.
    while (self && m_sessionBusy)
        co_await qCoro(this, &FrontCamera::sessionIdle);
    if (self)
        m_sessionBusy = true;
}

void FrontCamera::releaseSession() {
    m_sessionBusy = false;
    Q_EMIT sessionIdle();
}

QCoro::Task<tl::expected<void, CameraError>> FrontCamera::start() {
    QPointer self(this);
    co_await acquireSession();
    if (!self)
        co_return tl::unexpected(CameraError::unavailable);
    if (!m_configured) {
        if (auto configured = configure(); !configured) {
            releaseSession();
            co_return tl::unexpected(configured.error());
        }
    }
    if (!m_camera->isActive()) {
        // Running, failing or silent: whichever comes first.
        auto outcome = std::make_shared<QPromise<void>>();
        outcome->start();
        QFuture<void> done = outcome->future();
        // Whichever comes first of activation, error or time-out finishes the promise; the later
        // ones find it already finished.
        auto settle = [outcome] {
            if (!outcome->future().isFinished())
                outcome->finish();
        };
        // The local context drops all three connections when start() leaves this block, so late
        // signals reach nothing.
        QObject context;
        connect(m_camera, &QCamera::activeChanged, &context, settle);
        connect(m_camera, &QCamera::errorOccurred, &context, settle);
        QTimer::singleShot(startTimeout, &context, settle);
        m_camera->start();
        // The await is skipped when start() already activated or failed synchronously; otherwise
        // it would wait for the full time-out.
        if (!m_camera->isActive() && m_camera->error() == QCamera::NoError)
            co_await done;
        if (!self)
            co_return tl::unexpected(CameraError::unavailable);
    }
    // A camera that is still not active after an error or the time-out is reported as unavailable.
    const bool running = m_camera->isActive();
    releaseSession();
    if (!running)
        co_return tl::unexpected(CameraError::unavailable);
    co_return tl::expected<void, CameraError>{};
}

QCoro::Task<void> FrontCamera::stopSession() {
    QPointer self(this);
    co_await acquireSession();
    if (!self)
        co_return;
    if (m_camera)
        m_camera->stop();
    releaseSession();
}

void FrontCamera::stop() {
    // The clip and any pending still end at once; only the camera stop waits its turn for the
    // session.
    m_clips->discard();
    if (m_still)
        m_still->resolve({});
    // Queued behind a start still in progress, so the two keep their order.
    stopSession();
}

QVideoFrame FrontCamera::latestFrame() const {
    QMutexLocker lock(&m_frameLock);
    return m_latestFrame;
}

QCoro::Task<tl::expected<QByteArray, CameraError>> FrontCamera::capturePhoto() {
    if (!m_configured || !isRunning())
        co_return tl::unexpected(CameraError::unavailable);
    // A still already in flight makes this call fail rather than wait.
    if (m_still)
        co_return tl::unexpected(CameraError::captureFailed);

    QPointer self(this);
    QImage image;
    if (m_imageCapture->isAvailable() && m_imageCapture->isReadyForCapture()) {
        auto request = std::make_shared<StillRequest>();
        request->promise.start();
        QFuture<QImage> delivered = request->promise.future();
        m_still = request;
        QObject context;
        // One still at a time, so whatever the capture reports is this still's.
        connect(m_imageCapture, &QImageCapture::imageCaptured, &context,
                [request](int, const QImage &picture) { request->resolve(picture); });
        connect(m_imageCapture, &QImageCapture::errorOccurred, &context,
                [request](int, QImageCapture::Error, const QString &) { request->resolve({}); });
        QTimer::singleShot(stillTimeout, &context, [request] { request->resolve({}); });
        // A negative request id means the capture was refused at once.
        if (m_imageCapture->capture() < 0)
            request->resolve({});
        image = co_await delivered;
        if (!self)
            co_return tl::unexpected(CameraError::captureFailed);
        // stop() or the destructor may already have resolved the request with an empty picture,
        // which then fails below.
        m_still.reset();
    } else {
        // A device that takes no stills: the picture it shows now.
        image = latestFrame().toImage();
    }
    if (image.isNull())
        co_return tl::unexpected(CameraError::captureFailed);
    // Callables are named before co_await: GCC 12 destroys a temporary lambda in a co_await
    // expression twice, releasing its captures once too often.
    const auto encode = [image] { return encodeJpeg(image, stillQuality); };
    QByteArray jpeg = co_await QtConcurrent::run(encode);
    if (jpeg.isEmpty())
        co_return tl::unexpected(CameraError::captureFailed);
    co_return std::move(jpeg);
}

void FrontCamera::startClip(const QString &filePath) {
    // Without a running camera the recorder is not started, so finishClip() later finds it idle
    // and returns none.
    if (!m_recordsClips || !isRunning())
        return;
    m_clips->start(filePath);
}

QCoro::Task<std::optional<QString>> FrontCamera::finishClip() {
    // The shared pointer is copied into the worker, which keeps the recorder alive while finish()
    // waits for the file.
    const auto finish = [clips = m_clips] { return clips->finish(); };
    std::optional<QString> path = co_await QtConcurrent::run(finish);
    co_return path;
}

void FrontCamera::cancelClip() {
    m_clips->discard();
}

// Runs on whichever thread the backend delivers frames. Kept short: the preview gets the
// frame, the still fallback keeps it, and the clip recorder gets it on its own thread.
void FrontCamera::onVideoFrame(const QVideoFrame &frame) {
    QMutexLocker lock(&m_frameLock);
    if (!m_acceptingFrames)
        return;
    m_latestFrame = frame;
    showPreviewFrame(frame);
    if (!m_clips->isArmed())
        return;
    const qint64 start = frame.startTime();
    {
        QMutexLocker pendingLock(&m_pending->lock);
        m_pending->frame = frame;
        // A frame with a negative start time is stamped with the steady clock's current time
        // instead.
        m_pending->timestamp = start >= 0 ? std::chrono::microseconds(start) : monotonicNow();
        // Only the newest frame is kept: a drain already queued picks up this frame in place of
        // the one it overwrote.
        if (m_pending->scheduled)
            return;
        m_pending->scheduled = true;
    }
    QMetaObject::invokeMethod(
        m_videoContext,
        [pending = m_pending, clips = m_clips] {
            // The drain takes frames until none is left, then clears scheduled under the same
            // lock, so a frame stored after that schedules a new drain.
            for (;;) {
                QVideoFrame next;
                std::chrono::microseconds timestamp;
                {
                    QMutexLocker pendingLock(&pending->lock);
                    if (!pending->frame.isValid()) {
                        pending->scheduled = false;
                        return;
                    }
                    next = std::exchange(pending->frame, QVideoFrame());
                    timestamp = pending->timestamp;
                }
                // Converting and appending happen outside the pending lock, so the frame thread
                // can keep storing newer frames meanwhile.
                clips->appendFrame(next.toImage(), timestamp);
            }
        },
        Qt::QueuedConnection);
}
