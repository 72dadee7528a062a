/*
 * Loads the active categories and their frames, keeps the chosen category filter and the selected
 * frame id, and rebuilds the chip and carousel models from them. load() reads categories, then
 * frames, filters them through offerFrom, applies the result and then decodes overlay thumbnails
 * on a worker thread. m_loads numbers each load, so only the latest one applies its offer and its
 * thumbnails. Each state change ends in refreshDerived(). submit() saves the selection through the
 * session flow, and m_isSaving blocks a second save while one is running.
 */
#include "Features/FrameSelection/FrameSelectionViewModel.h"

#include "Features/SessionFlow/SessionFlowStore.h"
#include "Repositories/CategoryRepository.h"
#include "Repositories/FrameRepository.h"
#include "Services/Storage/FileStore.h"

#include <QCoro/QCoroFuture>
#include <QImageReader>
#include <QPointer>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// (frame id, overlay file) for every frame that names an overlay, in order.
using ThumbnailSources = std::vector<std::pair<QString, QString>>;

// Each path is the store's root and the stored relative path joined by '/'. A frame without an
// overlay path is left out, so it never gets a thumbnail.
ThumbnailSources thumbnailSources(const std::vector<FrameDetail> &frames, const QString &root) {
    ThumbnailSources sources;
    for (const FrameDetail &frame : frames) {
        if (frame.record.frameImagePath)
            sources.emplace_back(frame.record.id,
                                 root + QLatin1Char('/') + *frame.record.frameImagePath);
    }
    return sources;
}

// The decoding of every source, as one job for a worker thread.
std::function<QHash<QString, QImage>()> thumbnailJob(ThumbnailSources sources) {
    // The sources are moved into the closure, so the worker has its own list and uses no member of
    // the view model.
    return [sources = std::move(sources)] {
        QHash<QString, QImage> thumbnails;
        for (const auto &[frameId, path] : sources) {
            // A file that fails to decode is simply missing from the result, so its row shows no
            // overlay.
            if (auto image = FrameSelectionViewModel::thumbnail(path))
                thumbnails.insert(frameId, std::move(*image));
        }
        return thumbnails;
    };
}

} // namespace

FrameSelectionViewModel::FrameSelectionViewModel(SessionFlowStore *flow,
                                                 const CategoryRepository *categories,
                                                 const FrameRepository *frames,
                                                 const FileStore *files, QObject *parent)
    : QObject(parent), m_flow(flow), m_categoryRepository(categories), m_frameRepository(frames),
      m_files(files) {
    // These two reported values start out as the current ones, so the first refreshDerived() emits
    // no false change for them.
    m_reportedCanContinue = canContinue();
    m_reportedTimedOut = timedOut();
    refreshRows();
    connect(m_flow, &SessionFlowStore::isTimeUpChanged, this,
            &FrameSelectionViewModel::refreshDerived);
    connect(m_flow, &SessionFlowStore::pathChanged, this, &FrameSelectionViewModel::refreshDerived);
    m_reportedDeadline = m_flow->deadlineOnWallClock();
    // Only a change in the wall-clock deadline is passed on; the flow's other state changes are
    // ignored here.
    connect(m_flow, &SessionFlowStore::stateChanged, this, [this] {
        const QDateTime deadline = m_flow->deadlineOnWallClock();
        if (deadline == m_reportedDeadline)
            return;
        m_reportedDeadline = deadline;
        Q_EMIT deadlineChanged();
    });
}

FrameSelectionViewModel::~FrameSelectionViewModel() = default;

std::vector<FrameDetail> FrameSelectionViewModel::filteredFrames() const {
    if (!m_categoryId)
        return m_frames;
    std::vector<FrameDetail> filtered;
    for (const FrameDetail &frame : m_frames) {
        if (frame.record.categoryId == *m_categoryId)
            filtered.push_back(frame);
    }
    return filtered;
}

// Counts only the frames the current filter shows, so the index matches the carousel row. A
// selected id that the filter hides gives no index.
std::optional<int> FrameSelectionViewModel::selectedIndex() const {
    if (!m_selectedFrameId)
        return std::nullopt;
    int index = 0;
    for (const FrameDetail &frame : m_frames) {
        if (m_categoryId && frame.record.categoryId != *m_categoryId)
            continue;
        if (frame.record.id == *m_selectedFrameId)
            return index;
        ++index;
    }
    return std::nullopt;
}

// Searches every loaded frame, not only the filtered ones.
const FrameDetail *FrameSelectionViewModel::selectedFrame() const {
    if (!m_selectedFrameId)
        return nullptr;
    const auto found = std::find_if(m_frames.cbegin(), m_frames.cend(), [this](const auto &frame) {
        return frame.record.id == *m_selectedFrameId;
    });
    // The pointer points into m_frames and is good only until applyOffer replaces that vector.
    return found == m_frames.cend() ? nullptr : &*found;
}

bool FrameSelectionViewModel::canContinue() const {
    return selectedFrame() && !m_isSaving && !m_flow->isTimeUp();
}

// Time-up counts as timed out on this screen only when the last step of the flow's path is the
// frame step.
bool FrameSelectionViewModel::timedOut() const {
    return m_flow->isTimeUp() && !m_flow->path().isEmpty() &&
           m_flow->path().last() == SessionStep::frame;
}

QString FrameSelectionViewModel::alertTitle() const {
    return m_loadFailed ? QStringLiteral("Frame tidak bisa dimuat")
                        : QStringLiteral("Belum ada frame");
}

KilapoTones::Tone FrameSelectionViewModel::alertTone() const {
    return m_loadFailed ? KilapoTone::Error : KilapoTone::Warning;
}

QString FrameSelectionViewModel::alertMessage() {
    return QStringLiteral("Minta bantuan admin untuk menyiapkan frame.");
}

// An invalid deadline reaches QML as an empty QVariant rather than as an invalid date.
QVariant FrameSelectionViewModel::deadlineValue() const {
    const QDateTime deadline = m_flow->deadlineOnWallClock();
    return deadline.isValid() ? QVariant(deadline) : QVariant();
}

QString FrameSelectionViewModel::stepTitle() {
    return title(SessionStep::frame);
}

QString FrameSelectionViewModel::continueTitle() {
    return QStringLiteral("Lanjut...");
}

QString FrameSelectionViewModel::saveErrorText() {
    return QStringLiteral("Frame belum tersimpan. Coba lagi.");
}

QString FrameSelectionViewModel::timeUpTitle() {
    return QStringLiteral("Waktu sesi habis");
}

QString FrameSelectionViewModel::timeUpMessage() {
    return QStringLiteral(
        "Kamu belum memilih frame. Mulai lagi dari awal untuk bayar dan foto lagi ya.");
}

QString FrameSelectionViewModel::restartTitle() {
    return QStringLiteral("Mulai dari awal");
}

void FrameSelectionViewModel::setSelectedFrameId(std::optional<QString> id) {
    setSelection(std::move(id));
    refreshDerived();
}

QCoro::Task<> FrameSelectionViewModel::load() {
    QPointer<FrameSelectionViewModel> self(this);
    // Numbering each call lets both the offer and the thumbnails of an overtaken load be dropped.
    const quint64 loading = ++m_loads;
    auto readingCategories = m_categoryRepository->listByName();
    const auto categories = co_await std::move(readingCategories);
    // The QPointer is checked after each await, because the view model may be destroyed while a
    // read is pending.
    if (!self)
        co_return;
    std::optional<Offer> offer;
    // Frames are read only if the categories were. A failure at either step leaves offer empty,
    // and applyOffer treats that as a failed load.
    if (categories) {
        auto readingFrames = m_frameRepository->listWithSlots();
        const auto frames = co_await std::move(readingFrames);
        if (!self)
            co_return;
        if (frames)
            offer = offerFrom(*categories, *frames);
    }
    // A later load() is under way; it sets everything.
    if (loading != m_loads)
        co_return;
    applyOffer(std::move(offer));
    // The offer is applied before decoding starts, so the frames appear first without overlays and
    // gain them when the worker finishes.
    auto previews = loadThumbnails(loading);
    co_await std::move(previews);
}

FrameSelectionViewModel::Offer
FrameSelectionViewModel::offerFrom(const std::vector<CategoryRecord> &categories,
                                   const std::vector<FrameDetail> &frames) {
    // There are two passes. Frames are kept only if their category is not archived, then
    // categories are kept only if some kept frame uses them, so no chip leads to an empty
    // carousel. Both lists keep the order they were read in.
    QSet<QString> active;
    for (const CategoryRecord &category : categories) {
        if (!category.archivedAt)
            active.insert(category.id);
    }
    Offer offer;
    QSet<QString> used;
    for (const FrameDetail &frame : frames) {
        if (!active.contains(frame.record.categoryId))
            continue;
        offer.frames.push_back(frame);
        used.insert(frame.record.categoryId);
    }
    for (const CategoryRecord &category : categories) {
        if (!category.archivedAt && used.contains(category.id))
            offer.categories.push_back(category);
    }
    return offer;
}

void FrameSelectionViewModel::applyOffer(std::optional<Offer> offer) {
    // A failed read leaves nothing to choose from; the error itself is not shown.
    setLoadFailed(!offer);
    if (!offer)
        offer.emplace();
    m_categories = std::move(offer->categories);
    m_frames = std::move(offer->frames);
    // Rows are rebuilt before the selection check, so the carousel already holds the new frames
    // when the selection moves.
    refreshRows();
    // The category filter stays; a selection it no longer shows moves to its newest frame.
    if (!selectedIndex())
        selectFirstFiltered();
    // isLoaded becomes true after the first apply, whether the load failed or not.
    setLoaded(true);
    refreshDerived();
}

QCoro::Task<> FrameSelectionViewModel::loadThumbnails(quint64 loading) {
    QPointer<FrameSelectionViewModel> self(this);
    // The source list is built on this thread from m_frames as they are now; only that copied list
    // goes to the worker.
    auto job = thumbnailJob(thumbnailSources(m_frames, m_files->root()));
    auto decoding = QtConcurrent::run(std::move(job));
    QHash<QString, QImage> thumbnails = co_await std::move(decoding);
    // A decode that finishes after a newer load has begun is dropped, so it cannot overwrite newer
    // thumbnails.
    if (!self || loading != m_loads)
        co_return;
    setThumbnails(std::move(thumbnails));
}

std::optional<QImage> FrameSelectionViewModel::thumbnail(const QString &path) {
    QImageReader reader(path);
    const QSize stored = reader.size();
    // An unknown size counts as 0, which skips the reduced decode.
    const int longest = stored.isValid() ? std::max(stored.width(), stored.height()) : 0;
    if (longest > thumbnailSide) {
        // Decoded straight at the small size where the format allows.
        const double scale = double(thumbnailSide) / longest;
        reader.setScaledSize(QSize(std::max(1, qRound(stored.width() * scale)),
                                   std::max(1, qRound(stored.height() * scale))));
        QImage reduced = reader.read();
        if (!reduced.isNull())
            return reduced;
    }
    // Its size unknown up front, or the reduced decode failed: the whole image, then shrunk.
    QImageReader whole(path);
    // A fresh reader starts at the beginning of the file, without the scaled size set on the first
    // one.
    QImage image = whole.read();
    if (image.isNull())
        return std::nullopt;
    const int side = std::max(image.width(), image.height());
    if (side <= thumbnailSide)
        return image;
    const double scale = double(thumbnailSide) / side;
    QImage reduced = image.scaled(std::max(1, qRound(image.width() * scale)),
                                  std::max(1, qRound(image.height() * scale)),
                                  Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // If smoothing fails, the full-size image is kept, so the preview is not lost.
    if (reduced.isNull())
        return image;
    return reduced;
}

QCoro::Task<> FrameSelectionViewModel::submit() {
    const FrameDetail *frame = selectedFrame();
    if (!frame || m_isSaving)
        co_return;
    // Id and name are copied because the frame pointer can go stale once the coroutine suspends
    // and a reload replaces m_frames.
    const QString id = frame->record.id;
    const QString name = frame->record.name;
    // Before the first suspension: a second tap finds the save under way.
    setSaving(true);
    refreshDerived();
    QPointer<FrameSelectionViewModel> self(this);
    auto saving = m_flow->selectFrame(id, name);
    const auto saved = co_await std::move(saving);
    if (!self)
        co_return;
    // Saving ends whether it failed or not. A failure stays flagged until select, move or
    // selectCategory clears it.
    setSaveFailed(!saved);
    setSaving(false);
    refreshDerived();
}

void FrameSelectionViewModel::startLoading() {
    // The task is started and not awaited; its QPointer checks cover the view model going away in
    // the meantime.
    load();
}

void FrameSelectionViewModel::startSubmit() {
    submit();
}

void FrameSelectionViewModel::selectCategory(const QString &id) {
    // An empty id from QML means the 'Semua' chip, that is, no filter.
    selectCategory(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
}

void FrameSelectionViewModel::selectCategory(const std::optional<QString> &id) {
    // Picking the chip that is already chosen keeps the current selection instead of jumping to
    // the first frame.
    if (id == m_categoryId)
        return;
    m_categoryId = id;
    Q_EMIT categoryIdChanged();
    refreshRows();
    // A new filter moves the selection to its first frame, or to none when the filter shows no
    // frames.
    selectFirstFiltered();
    setSaveFailed(false);
    refreshDerived();
}

void FrameSelectionViewModel::select(int index) {
    const std::vector<FrameDetail> filtered = filteredFrames();
    if (index < 0 || index >= static_cast<int>(filtered.size()))
        return;
    setSelection(filtered[static_cast<size_t>(index)].record.id);
    setSaveFailed(false);
    refreshDerived();
}

void FrameSelectionViewModel::move(int n) {
    const std::vector<FrameDetail> filtered = filteredFrames();
    const auto current = selectedIndex();
    if (filtered.empty() || !current)
        return;
    const qint64 last = static_cast<qint64>(filtered.size()) - 1;
    // Steps stop at the ends rather than wrapping. From index 1 of 5 frames, move(-3) lands on 0
    // and move(10) on 4. The qint64 sum cannot overflow for any int n.
    const qint64 target = std::clamp<qint64>(qint64(*current) + n, 0, last);
    setSelection(filtered[static_cast<size_t>(target)].record.id);
    setSaveFailed(false);
    refreshDerived();
}

void FrameSelectionViewModel::restart() {
    m_flow->reset();
}

void FrameSelectionViewModel::setThumbnails(QHash<QString, QImage> thumbnails) {
    m_thumbnails = std::move(thumbnails);
    refreshRows();
}

void FrameSelectionViewModel::selectFirstFiltered() {
    const std::vector<FrameDetail> filtered = filteredFrames();
    // The first filtered frame is the first in the order the frames were read; with no frames, the
    // selection becomes empty.
    setSelection(filtered.empty() ? std::nullopt
                                  : std::optional<QString>(filtered.front().record.id));
}

void FrameSelectionViewModel::setSelection(std::optional<QString> id) {
    // Emits only on a real change, as do the flag setters below.
    if (id == m_selectedFrameId)
        return;
    m_selectedFrameId = std::move(id);
    Q_EMIT selectedFrameIdChanged();
}

void FrameSelectionViewModel::setLoaded(bool loaded) {
    if (loaded == m_isLoaded)
        return;
    m_isLoaded = loaded;
    Q_EMIT isLoadedChanged();
}

void FrameSelectionViewModel::setLoadFailed(bool failed) {
    if (failed == m_loadFailed)
        return;
    m_loadFailed = failed;
    Q_EMIT loadFailedChanged();
}

void FrameSelectionViewModel::setSaving(bool saving) {
    if (saving == m_isSaving)
        return;
    m_isSaving = saving;
    Q_EMIT isSavingChanged();
}

void FrameSelectionViewModel::setSaveFailed(bool failed) {
    if (failed == m_saveFailed)
        return;
    m_saveFailed = failed;
    Q_EMIT saveFailedChanged();
}

void FrameSelectionViewModel::refreshRows() {
    std::vector<CategoryChip> chips;
    // The 'Semua' chip is selected exactly when no category filter is set.
    chips.push_back({QString(), QStringLiteral("Semua"), !m_categoryId});
    for (const CategoryRecord &category : m_categories)
        chips.push_back({category.id, category.name, m_categoryId == category.id});
    m_chips.replaceAll(std::move(chips));

    std::vector<FrameCarouselItem> items;
    // filteredFrames() returns a copy, so its frames can be moved into the rows without touching
    // m_frames.
    for (FrameDetail &frame : filteredFrames()) {
        QImage overlay = m_thumbnails.value(frame.record.id);
        items.push_back({std::move(frame), std::move(overlay)});
    }
    m_carousel.replaceAll(std::move(items));
}

// Each derived value is compared with the value last reported, so QML gets a change signal only
// when the value really differs, however often this runs.
void FrameSelectionViewModel::refreshDerived() {
    const int index = selectedIndexValue();
    if (index != m_reportedIndex) {
        m_reportedIndex = index;
        Q_EMIT selectedIndexChanged();
    }
    const bool continues = canContinue();
    if (continues != m_reportedCanContinue) {
        m_reportedCanContinue = continues;
        Q_EMIT canContinueChanged();
    }
    const bool timeUp = timedOut();
    if (timeUp != m_reportedTimedOut) {
        m_reportedTimedOut = timeUp;
        Q_EMIT timedOutChanged();
    }
    const bool alert = showsAlert();
    if (alert != m_reportedShowsAlert) {
        m_reportedShowsAlert = alert;
        Q_EMIT showsAlertChanged();
    }
}
