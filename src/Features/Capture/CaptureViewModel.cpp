/*
 * Drives the capture step. start() loads the frame once, reads thumbnails and the overlay on a
 * worker thread, drops thumbnails the session no longer holds, then starts the camera unless
 * stop() came meanwhile. shoot() marks the shutter busy and hands a fresh handle object to
 * runShot, which counts down on the session store's clock, records a clip from "3", captures,
 * saves the cropped photo off the GUI thread and stores it in the session. Every setter signals
 * only on a real change, and those feeding the derived properties also emit derivedChanged. stop()
 * counts itself and destroys the handle, which cancels a waiting shot.
 */
#include "Features/Capture/CaptureViewModel.h"

#include "Features/Common/FramePreview.h"
#include "Features/SessionFlow/SessionFlowStore.h"
#include "Platform/SystemSettings.h"
#include "Repositories/FrameRepository.h"
#include "Services/Camera/CapturedPhoto.h"
#include "Services/Storage/FileStore.h"

#include <QFile>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace std::chrono_literals;

namespace {

// The countdown shows 5, 4, 3, 2 and 1 for one step each, and the capture follows the fifth step:
// about five seconds after the tap.
constexpr int countdownStart = 5;
// The shown number at which the live clip starts; with a five-second countdown and one-second
// steps that is three seconds before the capture.
constexpr int clipStartsAt = 3;
constexpr auto countdownStep = 1s;
// How long the flash stays on and the shutter busy after the photo is stored.
constexpr auto holdAfterShot = 900ms;
constexpr double thumbnailSide = 600;
// The overlay is read down to this longer side, never enlarged.
constexpr double overlaySide = 800;
// The live feed's box, and where a 4:3 camera picture filling its width lies in it.
constexpr QRectF feedArea(0, 0, 600, 400);
// 600 wide at 4:3 is 450 high; centred on the 400-high feed it starts (450 − 400) / 2 = 25 above
// it.
constexpr QRectF cameraPicture(0, -25, 600, 450);
constexpr double guideInset = 2;

// What the worker read hands back to the GUI thread: thumbnails keyed by slot index, and the
// overlay (null when there is none or it fails to read).
struct LoadedImages {
    QMap<int, QImage> photos;
    QImage overlay;
};

// Reads an image at `scaled` of its size (rounded, at least 1 pixel a side); the full image
// when that size comes out empty or the reduced read fails.
QImage readReduced(const QString &path, double scale) {
    QImageReader reader(path);
    // Applies the image's stored orientation, so sizes and pixels come out upright.
    reader.setAutoTransform(true);
    // An invalid size (the format can't tell it without decoding) skips straight to the full read.
    const QSize full = reader.size();
    // A scale of 1 or more reads at full size, so nothing is enlarged; e.g. 4000 × 3000 at 0.25
    // asks for 1000 × 750.
    if (full.isValid() && scale < 1) {
        const QSize reduced(qRound(full.width() * scale), qRound(full.height() * scale));
        // E.g. 3 × 1 at 0.25 rounds to 1 × 0, which is empty, so the full image is read instead.
        if (!reduced.isEmpty()) {
            reader.setScaledSize(reduced);
            QImage image = reader.read();
            if (!image.isNull())
                return image;
            // Points the reader at the file again, so the last read below starts over from its
            // beginning.
            reader.setFileName(path);
        }
    }
    return reader.read();
}

// Off the GUI thread: a quarter-size thumbnail of every stored photo that reads, and the
// overlay at most 800 on its longer side.
LoadedImages loadImages(const QMap<int, QString> &photoPaths, const QString &overlayPath) {
    LoadedImages loaded;
    // Keys are slot indices. A photo that fails to read is left out, and setPhotos then drops its
    // slot, so firstEmptySlot treats that slot as empty.
    for (auto it = photoPaths.cbegin(); it != photoPaths.cend(); ++it) {
        QImage thumbnail = readReduced(it.value(), 0.25);
        if (!thumbnail.isNull())
            loaded.photos.insert(it.key(), std::move(thumbnail));
    }
    if (overlayPath.isEmpty())
        return loaded;
    const QSize size = QImageReader(overlayPath).size();
    const double longer = size.isValid() ? std::max(size.width(), size.height()) : 0;
    // E.g. 1600 × 1200 gives 800 / 1600 = 0.5; 500 × 400 gives min(1.6, 1) = 1, the full image; an
    // unreadable size gives longer 0 and so scale 1.
    const double scale = longer <= 1 ? 1 : std::min(overlaySide / longer, 1.0);
    loaded.overlay = readReduced(overlayPath, scale);
    return loaded;
}

} // namespace

CaptureViewModel::CaptureViewModel(SessionFlowStore *flow, const FrameRepository *frames,
                                   const FileStore *files, PhotoCamera *camera,
                                   SystemSettings *settings, QObject *parent)
    : QObject(parent), m_flow(flow), m_frames(frames), m_files(files), m_camera(camera),
      m_settings(settings) {
    // The derived properties read the session's state and its time-up flag, so changes to either
    // are passed on as derivedChanged.
    connect(m_flow, &SessionFlowStore::stateChanged, this, &CaptureViewModel::derivedChanged);
    connect(m_flow, &SessionFlowStore::isTimeUpChanged, this, &CaptureViewModel::derivedChanged);
}

CaptureViewModel::~CaptureViewModel() {
    // A shot still counting ends here, while every member still lives; nobody is left to
    // hear about it.
    blockSignals(true);
    m_shotTask.reset();
}

QSizeF CaptureViewModel::frameSize() const {
    if (!m_frame)
        return {};
    return QSizeF(m_frame->record.pixelSize());
}

QVariantList CaptureViewModel::frameSlots() const {
    if (!m_frame)
        return {};
    return FramePreview::slotList(m_frame->slots);
}

QVariantMap CaptureViewModel::photoImages() const {
    QVariantMap images;
    for (auto it = m_photos.cbegin(); it != m_photos.cend(); ++it)
        images.insert(QString::number(it.key()), it.value());
    return images;
}

QVariant CaptureViewModel::countdownValue() const {
    return m_countdown ? QVariant(*m_countdown) : QVariant();
}

int CaptureViewModel::slotCount() const {
    return m_frame ? static_cast<int>(m_frame->slots.size()) : 0;
}

// Slots are scanned from index 0 upward; a held photo whose index lies past the frame's slot count
// is never looked at. E.g. three slots holding {0, 2} gives 1.
std::optional<int> CaptureViewModel::firstEmptySlot() const {
    for (int slot = 0; slot < slotCount(); ++slot) {
        if (!m_photos.contains(slot))
            return slot;
    }
    return std::nullopt;
}

bool CaptureViewModel::isFull() const {
    // Counts photos rather than matching indices; with no frame there are 0 slots and the step is
    // never full.
    return slotCount() > 0 && m_photos.size() >= slotCount();
}

bool CaptureViewModel::isBusy() const {
    // Covers the countdown, the flash hold and the save, so the shutter stays busy from the tap
    // until the shot ends.
    return m_countdown.has_value() || m_isFlashing || m_isSaving;
}

bool CaptureViewModel::canShoot() const {
    return m_cameraPhase == CameraPhase::ready && firstEmptySlot().has_value() && !isBusy() &&
           !m_flow->isTimeUp();
}

std::optional<double> CaptureViewModel::nextSlotAspect() const {
    const auto slot = firstEmptySlot();
    if (!slot)
        return std::nullopt;
    // The slot's box in the frame's pixels; e.g. a 600 × 400 box gives aspect 1.5.
    const QRectF box = m_frame->slots[static_cast<size_t>(*slot)].geometry.rect(
        QSizeF(m_frame->record.width, m_frame->record.height));
    // A later slot is not tried: slots are shot in order.
    if (!(box.height() > 0))
        return std::nullopt;
    return box.width() / box.height();
}

QVariant CaptureViewModel::nextSlotAspectValue() const {
    const auto aspect = nextSlotAspect();
    return aspect ? QVariant(*aspect) : QVariant();
}

QRectF CaptureViewModel::slotGuideFor(double aspect) {
    // E.g. a crop of 450 × 450 at (75, −25) is cut to 450 × 400 at (75, 0), then inset to 446 ×
    // 396 at (77, 2).
    const QRectF visible = CapturedPhoto::centerCrop(cameraPicture, aspect)
                               .intersected(feedArea)
                               .adjusted(guideInset, guideInset, -guideInset, -guideInset);
    // A crop that misses the feed, or that the inset swallows, gives no guide.
    if (visible.width() <= 0 || visible.height() <= 0)
        return {};
    // Centred across the feed, at the visible part's own height.
    return QRectF(feedArea.center().x() - visible.width() / 2, visible.top(), visible.width(),
                  visible.height());
}

QRectF CaptureViewModel::slotGuide() const {
    const auto aspect = nextSlotAspect();
    return aspect ? slotGuideFor(*aspect) : QRectF();
}

bool CaptureViewModel::canContinue() const {
    return isFull() && !isBusy() && !m_flow->isTimeUp();
}

QVariant CaptureViewModel::deadlineValue() const {
    const QDateTime deadline = m_flow->deadlineOnWallClock();
    // An invalid deadline becomes undefined for QML rather than an invalid date.
    return deadline.isValid() ? QVariant(deadline) : QVariant();
}

bool CaptureViewModel::mirrorsPhotos() const {
    // With no session state, photos are shown mirrored.
    return m_flow->state() ? m_flow->state()->mirrored : true;
}

bool CaptureViewModel::canOpenSettings() const {
    // A null settings object means no settings page.
    return m_settings && m_settings->canOpenCameraSettings();
}

QString CaptureViewModel::stepTitle() {
    return title(SessionStep::capture);
}

QCoro::Task<> CaptureViewModel::start() {
    QPointer<CaptureViewModel> self(this);
    // Read before the first await, so a stop() arriving while the frame loads is seen afterwards.
    const quint64 stopsBefore = m_stops;
    auto loading = loadFrame();
    co_await std::move(loading);
    if (!self)
        co_return;
    // Read after the await, as the session may have changed meanwhile; with no state every
    // thumbnail is dropped.
    const QMap<int, QString> held =
        m_flow->state() ? m_flow->state()->photos : QMap<int, QString>();
    QMap<int, QImage> kept;
    for (auto it = m_photos.cbegin(); it != m_photos.cend(); ++it) {
        if (held.contains(it.key()))
            kept.insert(it.key(), it.value());
    }
    setPhotos(std::move(kept));
    // The screen went while the frame loaded: the camera stays off until it is shown again.
    if (m_stops != stopsBefore)
        co_return;
    auto starting = startCamera();
    co_await std::move(starting);
}

QCoro::Task<> CaptureViewModel::startCamera() {
    // Set before awaiting, so a retry shows "starting" again while the camera comes up.
    setCameraPhase(CameraPhase::starting);
    QPointer<CaptureViewModel> self(this);
    auto starting = m_camera->start();
    const auto started = co_await std::move(starting);
    if (!self)
        co_return;
    // Any failure other than a refusal counts as unavailable.
    if (started)
        setCameraPhase(CameraPhase::ready);
    else if (started.error() == CameraError::denied)
        setCameraPhase(CameraPhase::denied);
    else
        setCameraPhase(CameraPhase::unavailable);
}

void CaptureViewModel::startShowing() {
    // The returned task is dropped; the coroutine runs on by itself and checks its QPointer after
    // every await.
    start();
}

void CaptureViewModel::retryCamera() {
    startCamera();
}

QCoro::Task<> CaptureViewModel::loadFrame() {
    // The frame and its images load once per view model; a later start() only prunes thumbnails.
    if (m_frame)
        co_return;
    const auto &state = m_flow->state();
    if (!state || !state->frameId)
        co_return;
    QPointer<CaptureViewModel> self(this);
    auto finding = m_frames->findWithSlots(*state->frameId);
    const auto found = co_await std::move(finding);
    if (!self)
        co_return;
    // A read error counts as no frame: the next start() tries again.
    setFrame(found ? *found : std::nullopt);

    // Read again after the await, since the session's photos may have changed while the frame
    // loaded.
    const QMap<int, QString> photoPaths =
        m_flow->state() ? m_flow->state()->photos : QMap<int, QString>();
    QString overlayPath;
    if (m_frame && m_frame->record.frameImagePath)
        overlayPath = m_files->root() + QLatin1Char('/') + *m_frame->record.frameImagePath;
    // Captures copies, so the worker thread touches no member of the view model.
    const auto load = [photoPaths, overlayPath] { return loadImages(photoPaths, overlayPath); };
    LoadedImages loaded = co_await QtConcurrent::run(load);
    if (!self)
        co_return;
    // Replaces the thumbnails wholesale with those that read.
    setPhotos(std::move(loaded.photos));
    setOverlay(std::move(loaded.overlay));
}

void CaptureViewModel::shoot() {
    if (!canShoot())
        return;
    const auto slot = firstEmptySlot();
    const auto aspect = nextSlotAspect();
    // A next slot whose box has no height gives no aspect, and so no shot.
    if (!slot || !aspect)
        return;
    if (!m_flow->state())
        return;
    // Copied now; the shot works on this session id even if the session state changes later.
    const QString sessionId = m_flow->state()->id;
    setCaptureFailed(false);
    // Busy before the shot's task exists: a second tap arriving before the task has run
    // finds the shutter busy instead of starting a second shot.
    setCountdown(countdownStart);
    // The new handle replaces the last shot's; runShot gets only weak pointers to it, to the view
    // model and to the camera.
    m_shotTask = std::make_unique<QObject>();
    runShot(QPointer<CaptureViewModel>(this), QPointer<QObject>(m_shotTask.get()),
            QPointer<PhotoCamera>(m_camera), *slot, *aspect, sessionId);
}

QCoro::Task<> CaptureViewModel::runShot(QPointer<CaptureViewModel> self, QPointer<QObject> token,
                                        QPointer<PhotoCamera> camera, int slot, double aspect,
                                        QString sessionId) {
    // Taken while the view model is known alive; the shared clock stays usable even if the view
    // model goes during the shot.
    const std::shared_ptr<MonotonicClock> clock = self->m_flow->clock();
    const QString clipPath = self->m_files->liveClipPath(sessionId, slot);
    const QString photoPath = self->m_files->rawPhotoPath(sessionId, slot);

    self->setCountdown(countdownStart);
    // Trace: 5 is shown, then after each one-second wait k = 1…4 shows 4, 3, 2, 1, starting the
    // clip at k = 2; after the fifth wait the loop ends and the capture follows.
    for (int k = 1; k <= countdownStart; ++k) {
        // A cancelled shot's wait ends at once.
        auto wait = clock->sleepUntil(clock->now() + countdownStep, token.data());
        co_await std::move(wait);
        // A gone view model, a destroyed handle (stop(), the destructor or a new shot) or time-up
        // ends the shot; the clip is cancelled whether or not it had started.
        if (!self || token.isNull() || self->m_flow->isTimeUp()) {
            if (self)
                self->setCountdown(std::nullopt);
            if (camera)
                camera->cancelClip();
            co_return;
        }
        if (k < countdownStart) {
            self->setCountdown(countdownStart - k);
            if (countdownStart - k == clipStartsAt && camera)
                camera->startClip(clipPath);
        }
    }

    self->setCountdown(std::nullopt);
    self->setSaving(true);
    // Past its countdown the shot belongs in the session: a time-out now waits for its
    // photo, until it is recorded or the shot ends without one.
    std::unique_ptr<SessionFlowStore::Hold> recording =
        self->m_flow->hold(SessionFlowStore::Pending::shot);
    if (!camera) {
        self->endFailedShot();
        co_return;
    }
    auto capturing = camera->capturePhoto();
    const auto still = co_await std::move(capturing);
    // A failed capture, or a view model gone during it, cancels the clip; the failure is shown
    // only when the view model still exists.
    if (!still || !self) {
        if (camera)
            camera->cancelClip();
        if (self)
            self->endFailedShot();
        co_return;
    }
    // The flash comes on as the still arrives and stays on through finishing the clip, the save
    // and the hold.
    self->setFlashing(true);

    auto finishing = camera->finishClip();
    // No clip is passed to setPhoto as an empty optional.
    const std::optional<QString> clip = co_await std::move(finishing);
    // A view model gone here records nothing; the hold is released as the coroutine ends.
    if (!self)
        co_return;

    const QByteArray jpeg = *still;
    const auto save = [jpeg, aspect, photoPath] {
        return CapturedPhoto::save(jpeg, aspect, photoPath, thumbnailSide);
    };
    // The crop, the file write and the thumbnail run on a worker thread; the result is the
    // thumbnail to show.
    const auto saved = co_await QtConcurrent::run(save);
    if (!self)
        co_return;
    if (!saved) {
        if (camera)
            camera->cancelClip();
        self->endFailedShot();
        co_return;
    }
    // Copied, changed and set, so setPhotos compares and signals.
    QMap<int, QImage> photos = self->m_photos;
    photos.insert(slot, *saved);
    self->setPhotos(std::move(photos));

    // Recorded even after time-up or a stop: the still was taken and saved.
    auto storing = self->m_flow->setPhoto(photoPath, clip, slot);
    co_await std::move(storing);
    // Releases the session's hold once the photo is recorded.
    recording.reset();
    if (!self)
        co_return;

    // Waits on the handle, so a stop() during the hold ends it early.
    auto hold = clock->sleepUntil(clock->now() + holdAfterShot, token.data());
    co_await std::move(hold);
    if (!self)
        co_return;
    self->setFlashing(false);
    self->setSaving(false);
}

void CaptureViewModel::endFailedShot() {
    // The failure stays shown until the next shot clears it.
    setCaptureFailed(true);
    setFlashing(false);
    setSaving(false);
}

void CaptureViewModel::retake(int slot) {
    // After the removal the step is no longer full, and firstEmptySlot returns this slot; e.g.
    // retake(1) with {0, 1, 2} makes slot 1 the next shot.
    if (!isFull() || isBusy())
        return;
    if (m_flow->isTimeUp())
        return;
    if (!m_flow->state())
        return;
    const QString sessionId = m_flow->state()->id;
    QMap<int, QImage> photos = m_photos;
    photos.remove(slot);
    setPhotos(std::move(photos));
    // The thumbnail goes first, then the session's record, then the files.
    m_flow->removePhoto(slot);
    // Best effort, each whatever the other did.
    const QString photoPath = m_files->rawPhotoPath(sessionId, slot);
    const QString clipPath = m_files->liveClipPath(sessionId, slot);
    // An empty path means the store gave none, so there is nothing to delete.
    if (!photoPath.isEmpty())
        QFile::remove(photoPath);
    if (!clipPath.isEmpty())
        QFile::remove(clipPath);
}

void CaptureViewModel::finish() {
    if (!canContinue())
        return;
    m_flow->advance(SessionStep::capture);
}

void CaptureViewModel::stop() {
    // Counted first, so a start() still awaiting its frame leaves the camera off.
    ++m_stops;
    // Destroying the handle ends a countdown wait and the flash hold.
    m_shotTask.reset();
    m_camera->stop();
}

void CaptureViewModel::openSettings() {
    if (m_settings)
        m_settings->openCameraSettings();
}

void CaptureViewModel::setCameraPhase(CameraPhase phase) {
    if (phase == m_cameraPhase)
        return;
    m_cameraPhase = phase;
    Q_EMIT cameraPhaseChanged();
    Q_EMIT derivedChanged();
}

void CaptureViewModel::setFrame(std::optional<FrameDetail> frame) {
    if (frame == m_frame)
        return;
    m_frame = std::move(frame);
    Q_EMIT frameChanged();
    Q_EMIT derivedChanged();
}

void CaptureViewModel::setOverlay(QImage overlay) {
    // Equal cache keys mean the same image data; two null images also count as unchanged.
    if (overlay.cacheKey() == m_overlay.cacheKey() || (overlay.isNull() && m_overlay.isNull()))
        return;
    m_overlay = std::move(overlay);
    Q_EMIT overlayChanged();
}

void CaptureViewModel::setPhotos(QMap<int, QImage> photos) {
    // Equal only when the same slots hold images with the same cache keys, so an identical image
    // read again still counts as a change.
    const auto same = [](const QMap<int, QImage> &a, const QMap<int, QImage> &b) {
        if (a.keys() != b.keys())
            return false;
        for (auto it = a.cbegin(); it != a.cend(); ++it) {
            if (it.value().cacheKey() != b.value(it.key()).cacheKey())
                return false;
        }
        return true;
    };
    if (same(photos, m_photos))
        return;
    m_photos = std::move(photos);
    Q_EMIT photosChanged();
    Q_EMIT derivedChanged();
}

void CaptureViewModel::setCountdown(std::optional<int> value) {
    if (value == m_countdown)
        return;
    m_countdown = value;
    Q_EMIT countdownChanged();
    Q_EMIT derivedChanged();
}

void CaptureViewModel::setFlashing(bool flashing) {
    if (flashing == m_isFlashing)
        return;
    m_isFlashing = flashing;
    Q_EMIT isFlashingChanged();
    Q_EMIT derivedChanged();
}

void CaptureViewModel::setSaving(bool saving) {
    if (saving == m_isSaving)
        return;
    m_isSaving = saving;
    Q_EMIT isSavingChanged();
    Q_EMIT derivedChanged();
}

// Feeds no derived property, so it emits no derivedChanged.
void CaptureViewModel::setCaptureFailed(bool failed) {
    if (failed == m_captureFailed)
        return;
    m_captureFailed = failed;
    Q_EMIT captureFailedChanged();
}
