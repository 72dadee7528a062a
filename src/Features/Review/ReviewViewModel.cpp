/*
 * Backs the review screen: keeps the chosen filter and mirroring, writes each change straight into
 * the flow store's session state, and exposes the frame, overlay and per-filter previews to QML.
 * load() fills frame, overlay and previews in three awaited stages, each followed by a QPointer
 * check so a destroyed view model stops there. Setters emit only on a real change, comparing
 * images by cache key. Selection and preview changes both lead into refreshPhotos, while retake
 * slots are recomputed on store state, time-up and saving changes.
 */
#include "Features/Review/ReviewViewModel.h"

#include "Features/Common/FramePreview.h"
#include "Features/SessionFlow/SessionFlowStore.h"
#include "Repositories/FrameRepository.h"
#include "Services/Storage/FileStore.h"

#include <QFile>
#include <QPointer>

#include <algorithm>

namespace {

// Images count as the same when they share their data.
bool sameImages(const QMap<int, QImage> &a, const QMap<int, QImage> &b) {
    // Equal key lists let the loop look up each key in b without ever meeting a default null
    // image.
    if (a.keys() != b.keys())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        // Implicitly shared copies keep one cache key, so a fresh map holding the same images
        // emits nothing.
        if (it.value().cacheKey() != b.value(it.key()).cacheKey())
            return false;
    }
    return true;
}

bool samePreviews(const SessionPreviewImages::FilteredPreviews &a,
                  const SessionPreviewImages::FilteredPreviews &b) {
    if (a.keys() != b.keys())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        if (!sameImages(it.value(), b.value(it.key())))
            return false;
    }
    return true;
}

// Slot index as text → image, as FramePreview takes its photos.
QVariantMap imageMap(const QMap<int, QImage> &images) {
    QVariantMap map;
    // Keys become text, e.g. slot 2 → "2", because QVariantMap keys are strings.
    for (auto it = images.cbegin(); it != images.cend(); ++it)
        map.insert(QString::number(it.key()), it.value());
    return map;
}

// The position of the filter with this id; the first filter for none or an unknown id.
int indexOf(const std::vector<PhotoFilter> &filters, const std::optional<QString> &id) {
    if (!id)
        return 0;
    const auto found = std::find_if(filters.cbegin(), filters.cend(),
                                    [&id](const PhotoFilter &filter) { return filter.id == *id; });
    return found == filters.cend() ? 0 : static_cast<int>(found - filters.cbegin());
}

} // namespace

ReviewViewModel::ReviewViewModel(SessionFlowStore *flow, const FrameRepository *frames,
                                 const FileStore *files, QObject *parent)
    : QObject(parent), m_flow(flow), m_frames(frames), m_files(files),
      m_filters(PhotoFilter::all()) {
    if (const auto &state = m_flow->state()) {
        m_selectedIndex = indexOf(m_filters, state->filterId);
        m_mirrored = state->mirrored;
    }
    // Seeded here so the first store change emits retakeSlotsChanged only if the slots really
    // differ.
    m_retakeSlots = retakeSlots();
    m_reportedDeadline = m_flow->deadlineOnWallClock();
    connect(m_flow, &SessionFlowStore::stateChanged, this, [this] {
        refreshRetakeSlots();
        const QDateTime deadline = m_flow->deadlineOnWallClock();
        // Comparing with the last reported value keeps deadlineChanged from firing on store
        // changes that leave the wall-clock end where it was.
        if (deadline != m_reportedDeadline) {
            m_reportedDeadline = deadline;
            Q_EMIT deadlineChanged();
        }
    });
    // Time-up changes retake eligibility on its own signal.
    connect(m_flow, &SessionFlowStore::isTimeUpChanged, this, &ReviewViewModel::refreshRetakeSlots);
}

ReviewViewModel::~ReviewViewModel() = default;

QVariantList ReviewViewModel::filterList() const {
    QVariantList list;
    for (const PhotoFilter &filter : m_filters) {
        list.append(QVariantMap{{QStringLiteral("id"), filter.id},
                                {QStringLiteral("name"), filter.name},
                                {QStringLiteral("accessibleLabel"), accessibleLabel(filter)}});
    }
    return list;
}

QSizeF ReviewViewModel::frameSize() const {
    return m_frame ? QSizeF(m_frame->record.pixelSize()) : QSizeF();
}

QVariantList ReviewViewModel::frameSlots() const {
    return m_frame ? FramePreview::slotList(m_frame->slots) : QVariantList();
}

QVariantMap ReviewViewModel::filteredImages() const {
    QVariantMap map;
    for (auto it = m_filtered.cbegin(); it != m_filtered.cend(); ++it)
        map.insert(it.key(), imageMap(it.value()));
    return map;
}

QVariantMap ReviewViewModel::photoImages() const {
    return imageMap(m_photos);
}

QList<int> ReviewViewModel::retakeSlots() const {
    if (m_flow->isTimeUp() || m_isSaving || !m_flow->state())
        return {};
    // A session with photos in slots 0 and 2 yields [0, 2] until time runs out or a save starts,
    // then [].
    return m_flow->state()->photos.keys();
}

QVariant ReviewViewModel::deadlineValue() const {
    const QDateTime deadline = m_flow->deadlineOnWallClock();
    // An invalid time becomes an undefined QVariant, so QML can test the deadline for absence.
    return deadline.isValid() ? QVariant(deadline) : QVariant();
}

QString ReviewViewModel::stepTitle() {
    return title(SessionStep::review);
}

QString ReviewViewModel::heading() {
    return QStringLiteral("Sesuaikan suasananya");
}

QString ReviewViewModel::mirrorTitle() {
    return QStringLiteral("Mirror");
}

QString ReviewViewModel::finishTitle() {
    return QStringLiteral("Sempurna");
}

QString ReviewViewModel::saveErrorText() {
    return QStringLiteral("Pilihanmu belum tersimpan. Coba lagi.");
}

QString ReviewViewModel::accessibleLabel(const PhotoFilter &filter) {
    return QStringLiteral("Filter ") + filter.name;
}

std::optional<QString> ReviewViewModel::overlayFile() const {
    if (!m_frame || !m_frame->record.frameImagePath)
        return std::nullopt;
    // The frame's stored path is joined to the file store's root.
    return m_files->root() + QLatin1Char('/') + *m_frame->record.frameImagePath;
}

QMap<int, QString> ReviewViewModel::photoFiles() const {
    return m_flow->state() ? m_flow->state()->photos : QMap<int, QString>();
}

QCoro::Task<> ReviewViewModel::load() {
    // With a frame already held, a repeat call returns at once, so showing the screen again
    // renders nothing.
    if (m_frame)
        co_return;
    const auto &state = m_flow->state();
    // No session or no chosen frame leaves everything empty.
    if (!state || !state->frameId)
        co_return;
    const QString frameId = *state->frameId;
    // The coroutine can resume after this object is gone; self is checked after each co_await so
    // no member is touched then.
    QPointer<ReviewViewModel> self(this);
    auto finding = m_frames->findWithSlots(frameId);
    const auto found = co_await std::move(finding);
    if (!self)
        co_return;
    // A missing frame and a read error alike leave it unset; the next load() tries again.
    setFrame(found ? *found : std::nullopt);

    // overlayFile reads the frame set just above, so this step must follow setFrame.
    auto loading = SessionPreviewImages::load(overlayFile(), photoFiles());
    const SessionPreviewImages previews = co_await std::move(loading);
    if (!self)
        co_return;
    // A missing overlay becomes a null QImage, which setOverlay treats as equal to an already null
    // one.
    setOverlay(previews.overlay.value_or(QImage()));

    // Rendering every filter is awaited last, so the frame and overlay can show before previews
    // arrive.
    auto filtering = previews.filteredByFilter(m_filters);
    SessionPreviewImages::FilteredPreviews filtered = co_await std::move(filtering);
    if (!self)
        co_return;
    setFiltered(std::move(filtered));
}

QCoro::Task<> ReviewViewModel::finish() {
    if (m_isSaving)
        co_return;
    // Set before awaiting: a second call now returns early and retakeSlots empties.
    setSaving(true);
    // Puts the on-screen choice into the state before the store saves it.
    writeBack();
    QPointer<ReviewViewModel> self(this);
    auto saving = m_flow->finishReview();
    const auto saved = co_await std::move(saving);
    // The screen may be gone: the store has saved or refused either way.
    if (!self)
        co_return;
    // A refused save leaves saveFailed true and isSaving false, so the screen can offer a retry; a
    // later success clears it.
    setSaveFailed(!saved);
    setSaving(false);
}

void ReviewViewModel::startLoading() {
    load();
}

void ReviewViewModel::startFinish() {
    finish();
}

void ReviewViewModel::select(int index) {
    // Bounding by filterCount keeps the unchecked indexing of m_filters in writeBack and
    // refreshPhotos in range.
    if (index < 0 || index >= filterCount())
        return;
    setSelectedIndex(index);
    // Runs even when the index did not change, so the state always matches the screen.
    writeBack();
}

void ReviewViewModel::setMirrored(bool mirrored) {
    if (mirrored != m_mirrored) {
        m_mirrored = mirrored;
        Q_EMIT mirroredChanged();
    }
    // Likewise written back whether or not the value changed.
    writeBack();
}

void ReviewViewModel::retake(int slot) {
    // The slot must be retakeable now: a photo exists, time remains and no save runs.
    if (!retakeSlots().contains(slot) || !m_flow->state())
        return;
    // The store sends only the review step back to the camera: anywhere else it would keep
    // the slot's photo after its file was deleted here.
    if (m_flow->path().isEmpty() || m_flow->path().last() != SessionStep::review)
        return;
    const QString sessionId = m_flow->state()->id;
    // Best effort, each whatever the other did.
    const QString photoPath = m_files->rawPhotoPath(sessionId, slot);
    const QString clipPath = m_files->liveClipPath(sessionId, slot);
    // An empty path skips that removal; a failed removal is ignored.
    if (!photoPath.isEmpty())
        QFile::remove(photoPath);
    if (!clipPath.isEmpty())
        QFile::remove(clipPath);
    // The store is told only after both removals were tried.
    m_flow->retakeFromReview(slot);
}

void ReviewViewModel::writeBack() {
    // m_selectedIndex indexes m_filters unchecked; indexOf and select keep it in range.
    const QString filterId = m_filters[static_cast<size_t>(m_selectedIndex)].id;
    const bool mirrored = m_mirrored;
    // Only the filter and mirroring fields change; the rest of the state stays as the store holds
    // it.
    m_flow->updateState([&](SessionState &state) {
        state.filterId = filterId;
        state.mirrored = mirrored;
    });
}

void ReviewViewModel::setFrame(std::optional<FrameDetail> frame) {
    // Relies on FrameDetail equality, so reloading the same frame emits nothing.
    if (frame == m_frame)
        return;
    m_frame = std::move(frame);
    Q_EMIT frameChanged();
}

void ReviewViewModel::setOverlay(QImage overlay) {
    // Two null images count as the same whatever their cache keys.
    if (overlay.cacheKey() == m_overlay.cacheKey() || (overlay.isNull() && m_overlay.isNull()))
        return;
    m_overlay = std::move(overlay);
    Q_EMIT overlayChanged();
}

void ReviewViewModel::setFiltered(SessionPreviewImages::FilteredPreviews filtered) {
    if (samePreviews(filtered, m_filtered))
        return;
    m_filtered = std::move(filtered);
    Q_EMIT filteredChanged();
    // New previews may change the chosen filter's set, so photos are recomputed.
    refreshPhotos();
}

void ReviewViewModel::setSelectedIndex(int index) {
    if (index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    Q_EMIT selectedIndexChanged();
    // A different filter means a different preview set.
    refreshPhotos();
}

void ReviewViewModel::setSaving(bool saving) {
    if (saving == m_isSaving)
        return;
    m_isSaving = saving;
    Q_EMIT isSavingChanged();
    // Saving changes retake eligibility.
    refreshRetakeSlots();
}

void ReviewViewModel::setSaveFailed(bool failed) {
    if (failed == m_saveFailed)
        return;
    m_saveFailed = failed;
    Q_EMIT saveFailedChanged();
}

void ReviewViewModel::refreshPhotos() {
    // value() yields an empty map while the chosen filter has no previews yet, so photos stays
    // empty until rendering completes.
    QMap<int, QImage> photos = m_filtered.value(m_filters[static_cast<size_t>(m_selectedIndex)].id);
    if (sameImages(photos, m_photos))
        return;
    m_photos = std::move(photos);
    Q_EMIT photosChanged();
}

void ReviewViewModel::refreshRetakeSlots() {
    QList<int> slots = retakeSlots();
    if (slots == m_retakeSlots)
        return;
    m_retakeSlots = std::move(slots);
    Q_EMIT retakeSlotsChanged();
}
