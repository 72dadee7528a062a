/*
 * Holds one frame's edit state for the designer. Record edits build a changed copy of the record
 * and pass it to setRecord; slot edits build a changed copy of the slot list and pass it to
 * setSlots. Each of these two skips equal values, emits its signal and calls noteChanges, which
 * compares the state with the snapshot taken when the frame was opened. Overlay picks are read and
 * decoded on worker threads and resumed in coroutines, and a ticket counter drops any result that
 * a newer overlay change has overtaken. save() checks the frame, stages the PNG, writes the rows,
 * commits the file, then deletes a removed overlay's file.
 */
#include "Features/FrameDesigner/FrameDesignerViewModel.h"

#include "Features/FrameDesigner/DesignerBindings.h"
#include "Features/FrameDesigner/OverlayFile.h"
#include "Repositories/FrameRepository.h"
#include "Services/Storage/FileStore.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPointer>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace {

// Both bounds are inclusive in sizeError: 200 and 4800 pass, 199 and 4801 fail.
constexpr qint64 minimumSide = 200;
constexpr qint64 maximumSide = 4800;
// Each zoomIn or zoomOut moves the zoom by ten percentage points, e.g. 0.4 to 0.5.
constexpr double zoomStep = 0.1;
// Each new clone sits this far right and down of the placement it copies; cloneLimit caps x and y,
// e.g. 0.94 + 0.03 gives 0.95, not 0.97.
constexpr double cloneStep = 0.03;
constexpr double cloneLimit = 0.95;

// The image shown on the canvas and the PNG bytes that save() stores, both from the same read.
struct DecodedOverlay {
    QImage image;
    QByteArray png;
};

// Off the GUI thread: any format the image plugins read, turned upright by its orientation
// tag, within the reader's default allocation limit, then as PNG (what gets stored).
std::optional<DecodedOverlay> decodeOverlay(QByteArray data) {
    // `data` is taken by value, so the worker thread reads its own copy.
    QBuffer input(&data);
    if (!input.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&input);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer output(&png);
    if (!output.open(QIODevice::WriteOnly))
        return std::nullopt;
    // Every input format is written again as PNG, so the stored file has one format whatever was
    // picked.
    QImageWriter writer(&output, "png");
    if (!writer.write(image))
        return std::nullopt;
    return DecodedOverlay{std::move(image), std::move(png)};
}

// The name check and the stored name both go through this, so a name of only spaces counts as
// empty.
QString trimmed(const QString &text) {
    return text.trimmed();
}

// Where every stored overlay lies, relative to the storage root.
QString overlayPathFor(const QString &frameId) {
    // E.g. frame id "abc" gives "frames/abc.png", the path the saved record names after a new
    // overlay is staged.
    return QStringLiteral("frames/") + frameId + QStringLiteral(".png");
}

// Gives "Width and height must be 200 to 4800 px."
QString sizeMessage() {
    return QStringLiteral("Width and height must be %1 to %2 px.")
        .arg(minimumSide)
        .arg(maximumSide);
}

} // namespace

// Members are set up in declaration order, so m_record and m_slots copy `frame` before its members
// are moved into m_original, which is declared later.
FrameDesignerViewModel::FrameDesignerViewModel(FrameDetail frame, QImage overlay,
                                               const FrameRepository *repository,
                                               const FileStore *files, QObject *parent)
    : QObject(parent), m_record(frame.record), m_slots(frame.slots),
      m_overlay(std::move(overlay)), m_original{std::move(frame.record), std::move(frame.slots)},
      m_repository(repository), m_files(files) {
    // Fills the list model before any view reads it.
    refreshPlacements();
    connect(this, &FrameDesignerViewModel::selectionChanged, &m_inspector, &SlotInspector::refresh);
    connect(this, &FrameDesignerViewModel::slotsChanged, &m_inspector, &SlotInspector::refresh);
    // sizeLine depends on the record's size and the slot count, so both change signals feed
    // outlineChanged.
    connect(this, &FrameDesignerViewModel::recordChanged, this,
            &FrameDesignerViewModel::outlineChanged);
    connect(this, &FrameDesignerViewModel::slotsChanged, this,
            &FrameDesignerViewModel::outlineChanged);
}

FrameDesignerViewModel::~FrameDesignerViewModel() = default;

QString FrameDesignerViewModel::notAnImageMessage() {
    return QStringLiteral("That file isn't an image this device can read.");
}

QString FrameDesignerViewModel::saveFailedMessage() {
    return QStringLiteral("Couldn't save the frame. Your changes are still here; try again.");
}

QString FrameDesignerViewModel::photoLoadFailedMessage() {
    return QStringLiteral("Couldn't load that photo.");
}

QString FrameDesignerViewModel::fileOpenFailedMessage() {
    return QStringLiteral("Couldn't open that file.");
}

QString FrameDesignerViewModel::fileReadFailedMessage() {
    return QStringLiteral("Couldn't read that file.");
}

QString FrameDesignerViewModel::title() const {
    return m_record.name.isEmpty() ? QStringLiteral("Untitled frame") : m_record.name;
}

QString FrameDesignerViewModel::sizeLine() const {
    const int slots = slotCount();
    // E.g. 1200 by 1800 with one slot gives "1200 × 1800 px · 1 slot"; any other count adds the
    // "s".
    return QStringLiteral("%1 \u00D7 %2 px \u00B7 %3 slot%4")
        .arg(m_record.width)
        .arg(m_record.height)
        .arg(slots)
        .arg(slots == 1 ? QString() : QStringLiteral("s"));
}

QString FrameDesignerViewModel::zoomText() const {
    // 0.4 rounds to "40%", and minimumZoom shows as "5%".
    return QString::number(std::round(m_zoom * 100), 'f', 0) + QLatin1Char('%');
}

QUrl FrameDesignerViewModel::startFolder() const {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // An empty or missing Pictures location falls back to the home folder.
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return QUrl::fromLocalFile(pictures);
    return QUrl::fromLocalFile(QDir::homePath());
}

QUrl FrameDesignerViewModel::homeFolder() const {
    return QUrl::fromLocalFile(QDir::homePath());
}

void FrameDesignerViewModel::setWidthValue(double value) {
    // When storedPixels answers nothing, the width is left as it was.
    if (const auto pixels = DesignerBindings::storedPixels(value))
        setWidth(*pixels);
}

void FrameDesignerViewModel::setHeightValue(double value) {
    if (const auto pixels = DesignerBindings::storedPixels(value))
        setHeight(*pixels);
}

QString FrameDesignerViewModel::removalTitle(const SlotRef &ref) const {
    return ref.isClone() ? QStringLiteral("Remove clone?") : QStringLiteral("Remove slot?");
}

QString FrameDesignerViewModel::removalMessage(const SlotRef &ref) const {
    // E.g. "Slot 2 and its clones will be removed." or "Clone 2 (3) will be removed."
    return label(ref) + (ref.isClone() ? QStringLiteral(" will be removed.")
                                       : QStringLiteral(" and its clones will be removed."));
}

void FrameDesignerViewModel::setRecord(const FrameRecord &record) {
    // An edit that changes nothing emits no signal and leaves hasChanges alone.
    if (record == m_record)
        return;
    m_record = record;
    Q_EMIT recordChanged();
    noteChanges();
}

void FrameDesignerViewModel::setName(const QString &name) {
    // The copy-and-set pattern lets setRecord's single equality check and signals cover every
    // field setter.
    FrameRecord record = m_record;
    record.name = name;
    setRecord(record);
}

void FrameDesignerViewModel::setCategoryId(const QString &id) {
    FrameRecord record = m_record;
    record.categoryId = id;
    setRecord(record);
}

void FrameDesignerViewModel::setWidth(qint64 width) {
    FrameRecord record = m_record;
    record.width = width;
    setRecord(record);
}

void FrameDesignerViewModel::setHeight(qint64 height) {
    FrameRecord record = m_record;
    record.height = height;
    setRecord(record);
}

void FrameDesignerViewModel::setSelection(std::optional<SlotRef> selection) {
    // An invalid ref, such as the empty one QML passes, counts as no selection.
    if (selection && !selection->isValid())
        selection.reset();
    if (selection == m_selection)
        return;
    m_selection = selection;
    // Rows carry a selected flag, so they are rebuilt before the signal goes out.
    refreshPlacements();
    Q_EMIT selectionChanged();
}

bool FrameDesignerViewModel::overlayHasTransparency() const {
    return !m_overlay.isNull() && m_overlay.hasAlphaChannel();
}

void FrameDesignerViewModel::setErrorMessage(std::optional<QString> message) {
    // Read before `message` is moved from.
    const bool shows = message.has_value();
    if (message != m_errorMessage) {
        m_errorMessage = std::move(message);
        Q_EMIT errorMessageChanged();
    }
    // errorShown fires even when the same text is set again, so a repeated error is brought into
    // sight; clearing never fires it.
    if (shows)
        Q_EMIT errorShown();
}

void FrameDesignerViewModel::setZoom(double zoom) {
    if (!std::isfinite(zoom))
        return;
    // E.g. 3.0 becomes 2.0 and 0.01 becomes 0.05; the exact comparison below then drops no-op
    // changes.
    zoom = std::clamp(zoom, minimumZoom, maximumZoom);
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    Q_EMIT zoomChanged();
}

std::vector<SlotPlacement> FrameDesignerViewModel::placements() const {
    std::vector<SlotPlacement> list;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        const FrameSlotLayout &slot = m_slots[i];
        // Slots are numbered from 1; the slot itself counts as copy one, so its clones run from 2:
        // "1", "1 (2)", "1 (3)".
        const QString number = QString::number(i + 1);
        list.push_back({{slot.id, std::nullopt}, slot.geometry, number});
        for (std::size_t j = 0; j < slot.clones.size(); ++j) {
            const FrameSlotLayout::Clone &clone = slot.clones[j];
            list.push_back({{slot.id, clone.id},
                            clone.geometry,
                            QStringLiteral("%1 (%2)").arg(number).arg(j + 2)});
        }
    }
    return list;
}

// Linear search by id; null when no slot has it.
const FrameSlotLayout *FrameDesignerViewModel::findSlot(const QUuid &id) const {
    const auto it = std::find_if(m_slots.begin(), m_slots.end(),
                                 [&id](const FrameSlotLayout &slot) { return slot.id == id; });
    return it == m_slots.end() ? nullptr : &*it;
}

FrameSlotLayout *FrameDesignerViewModel::findSlot(const QUuid &id) {
    // Reuses the const search; the cast only drops the const the call itself added.
    return const_cast<FrameSlotLayout *>(std::as_const(*this).findSlot(id));
}

// Nothing for an unknown slot, or for a clone id that the slot does not hold.
std::optional<SlotGeometry> FrameDesignerViewModel::geometry(const SlotRef &ref) const {
    const FrameSlotLayout *slot = findSlot(ref.slot);
    if (!slot)
        return std::nullopt;
    if (!ref.clone)
        return slot->geometry;
    for (const FrameSlotLayout::Clone &clone : slot->clones) {
        if (clone.id == *ref.clone)
            return clone.geometry;
    }
    return std::nullopt;
}

QString FrameDesignerViewModel::label(const SlotRef &ref) const {
    // Rebuilds every placement to find the ref; e.g. the second copy of slot 1 gives "Clone 1
    // (2)", and an unknown ref gives an empty string.
    for (const SlotPlacement &placement : placements()) {
        if (placement.ref == ref)
            return (ref.isClone() ? QStringLiteral("Clone ") : QStringLiteral("Slot ")) +
                   placement.label;
    }
    return {};
}

bool FrameDesignerViewModel::hasChanges() const {
    // An edit undone back to the opened values clears this; a pending overlay or a pending removal
    // always counts.
    return m_record != m_original.record || m_slots != m_original.slots ||
           m_pendingOverlayPNG.has_value() || m_removesOverlay;
}

std::optional<QString> FrameDesignerViewModel::nameError() const {
    if (trimmed(m_record.name).isEmpty())
        return QStringLiteral("Name is required.");
    return std::nullopt;
}

std::optional<QString> FrameDesignerViewModel::sizeError() const {
    // Both sides must be in range; e.g. 1200 by 150 fails on the height.
    const auto inRange = [](qint64 side) { return side >= minimumSide && side <= maximumSide; };
    if (inRange(m_record.width) && inRange(m_record.height))
        return std::nullopt;
    return sizeMessage();
}

void FrameDesignerViewModel::setSlots(std::vector<FrameSlotLayout> slots) {
    if (slots == m_slots)
        return;
    m_slots = std::move(slots);
    // Rows are rebuilt before slotsChanged, so views that react to the signal see current rows.
    refreshPlacements();
    Q_EMIT slotsChanged();
    noteChanges();
}

void FrameDesignerViewModel::setGeometry(const SlotRef &ref, const SlotGeometry &geometry) {
    if (!geometry.isFinite())
        return;
    // Works on a copy so setSlots can compare it with the current list.
    std::vector<FrameSlotLayout> slots = m_slots;
    const auto slot = std::find_if(slots.begin(), slots.end(),
                                   [&ref](const FrameSlotLayout &s) { return s.id == ref.slot; });
    if (slot == slots.end())
        return;
    if (!ref.clone) {
        slot->geometry = geometry;
    } else {
        const auto clone =
            std::find_if(slot->clones.begin(), slot->clones.end(),
                         [&ref](const FrameSlotLayout::Clone &c) { return c.id == *ref.clone; });
        // An unknown clone id leaves everything as it was.
        if (clone == slot->clones.end())
            return;
        clone->geometry = geometry;
    }
    setSlots(std::move(slots));
}

void FrameDesignerViewModel::addSlot() {
    std::vector<FrameSlotLayout> slots = m_slots;
    const QUuid id = QUuid::createUuid();
    // A new slot gets a fixed default geometry and no clones.
    slots.push_back({id, SlotGeometry{0.1, 0.1, 0.3, 0.3, 0}, {}});
    setSlots(std::move(slots));
    // Selected after setSlots so its row already exists when it is marked.
    setSelection(SlotRef{id, std::nullopt});
}

void FrameDesignerViewModel::multiply(QUuid slotId) {
    const FrameSlotLayout *found = findSlot(slotId);
    if (!found)
        return;
    // Copies the last clone, or the slot when it has none, so clones cascade: a slot at x 0.1
    // gives clones at 0.13, then 0.16.
    const SlotGeometry source =
        found->clones.empty() ? found->geometry : found->clones.back().geometry;
    SlotGeometry next = source;
    next.x = std::min(source.x + cloneStep, cloneLimit);
    next.y = std::min(source.y + cloneStep, cloneLimit);
    const QUuid cloneId = QUuid::createUuid();
    std::vector<FrameSlotLayout> slots = m_slots;
    for (FrameSlotLayout &slot : slots) {
        if (slot.id == slotId) {
            slot.clones.push_back({cloneId, next});
            break;
        }
    }
    setSlots(std::move(slots));
    // The new clone becomes the selection.
    setSelection(SlotRef{slotId, cloneId});
}

void FrameDesignerViewModel::remove(const SlotRef &ref) {
    // This check makes sure the search in the copy finds the slot, so erase gets a valid iterator.
    if (!findSlot(ref.slot))
        return;
    std::vector<FrameSlotLayout> slots = m_slots;
    if (!ref.clone) {
        const auto it = std::find_if(slots.begin(), slots.end(),
                                     [&ref](const FrameSlotLayout &s) { return s.id == ref.slot; });
        // The slot's clones go with it.
        slots.erase(it);
    } else {
        for (FrameSlotLayout &slot : slots) {
            if (slot.id != ref.slot)
                continue;
            // An unknown clone id erases nothing; setSlots then sees an equal list, but the
            // selection below is still cleared.
            std::erase_if(slot.clones,
                          [&ref](const FrameSlotLayout::Clone &c) { return c.id == *ref.clone; });
            break;
        }
    }
    // The selection goes first: the rows then drop without a selected one among them.
    setSelection(std::nullopt);
    setSlots(std::move(slots));
}

void FrameDesignerViewModel::zoomIn() {
    // E.g. 1.95 gives 2.0, not 2.05.
    setZoom(std::min(m_zoom + zoomStep, maximumZoom));
}

void FrameDesignerViewModel::zoomOut() {
    setZoom(std::max(m_zoom - zoomStep, minimumZoom));
}

void FrameDesignerViewModel::fit(const QSizeF &canvas, double padding) {
    // E.g. an 800 by 600 canvas with padding 40 leaves 760 by 560; a 1200 by 1800 frame gets
    // min(0.633, 0.311), so 0.311.
    const double w = canvas.width() - padding;
    const double h = canvas.height() - padding;
    // Written as negations so a NaN size also returns.
    if (!(w > 0) || !(h > 0))
        return;
    // Keeps the divisions below from dividing by zero or a negative size.
    if (m_record.width < 1 || m_record.height < 1)
        return;
    const double scale =
        std::min(w / static_cast<double>(m_record.width), h / static_cast<double>(m_record.height));
    setZoom(std::clamp(scale, minimumZoom, maximumZoom));
}

void FrameDesignerViewModel::setOverlayState(QImage overlay, std::optional<QByteArray> png,
                                             bool removes) {
    // No equality check: every call emits overlayChanged.
    m_overlay = std::move(overlay);
    m_pendingOverlayPNG = std::move(png);
    m_removesOverlay = removes;
    Q_EMIT overlayChanged();
    noteChanges();
}

quint64 FrameDesignerViewModel::beginOverlayChange() {
    // Read before the bump, so isLoadingOverlayChanged fires only when idle turns to loading.
    const bool wasLoading = isLoadingOverlay();
    const quint64 ticket = ++m_overlayTicket;
    if (!wasLoading)
        Q_EMIT isLoadingOverlayChanged();
    return ticket;
}

void FrameDesignerViewModel::settleOverlayChange(quint64 ticket) {
    // A stale ticket, or one already settled, changes nothing; settling the newest makes the two
    // counters equal, so isLoadingOverlay turns false.
    if (ticket != m_overlayTicket || m_settledTicket == ticket)
        return;
    m_settledTicket = ticket;
    Q_EMIT isLoadingOverlayChanged();
}

QCoro::Task<bool> FrameDesignerViewModel::setOverlay(QByteArray data) {
    // Taken before the decode starts, so a removal or another pick during the decode bumps the
    // counter past it.
    const quint64 ticket = beginOverlayChange();
    // Lets the coroutine see that the model was destroyed while it waited; the ticket is only
    // compared after `self` is checked.
    QPointer<FrameDesignerViewModel> self(this);
    auto decoding = QtConcurrent::run(decodeOverlay, std::move(data));
    std::optional<DecodedOverlay> decoded = co_await decoding;
    // A stale decode returns without settling; the newer change owns the loading state.
    if (!self || ticket != m_overlayTicket)
        co_return false;
    if (!decoded) {
        setErrorMessage(notAnImageMessage());
        settleOverlayChange(ticket);
        co_return false;
    }
    // Read before the image is moved away.
    const QSize size = decoded->image.size();
    setOverlayState(std::move(decoded->image), std::move(decoded->png), false);
    FrameRecord record = m_record;
    // The frame takes the overlay's pixel size, e.g. 1200 by 1800; a size out of range is left for
    // sizeError to report.
    record.width = size.width();
    record.height = size.height();
    setRecord(record);
    setErrorMessage(std::nullopt);
    settleOverlayChange(ticket);
    co_return true;
}

void FrameDesignerViewModel::setOverlayData(const QByteArray &data) {
    // The task's answer is not used here.
    setOverlay(data);
}

void FrameDesignerViewModel::removeOverlay() {
    // Beginning and settling at once makes any read or decode still running stale while leaving
    // nothing loading.
    settleOverlayChange(beginOverlayChange());
    // Flags a removal only when the opened record had a stored overlay; otherwise this only drops
    // a pending one.
    setOverlayState(QImage(), std::nullopt, m_record.frameImagePath.has_value());
}

QCoro::Task<bool> FrameDesignerViewModel::importOverlay(QUrl url, OverlaySource source) {
    const bool fromPhotos = source == OverlaySource::Photos;
    // Refused before a ticket is taken, so the loading state does not change.
    if (!url.isLocalFile()) {
        setErrorMessage(fromPhotos ? photoLoadFailedMessage() : fileOpenFailedMessage());
        co_return false;
    }
    // A removal or another pick while this file is read makes it stale.
    const quint64 ticket = beginOverlayChange();
    QPointer<FrameDesignerViewModel> self(this);
    auto reading = QtConcurrent::run(OverlayFile::read, url.toLocalFile(), OverlayFile::sizeLimit);
    auto bytes = co_await reading;
    if (!self || ticket != m_overlayTicket)
        co_return false;
    if (!bytes) {
        setErrorMessage(fromPhotos ? photoLoadFailedMessage() : fileReadFailedMessage());
        settleOverlayChange(ticket);
        co_return false;
    }
    // setOverlay takes a newer ticket of its own; this ticket is then never settled, and
    // setOverlay's ticket decides the loading state.
    auto applying = setOverlay(std::move(*bytes));
    const bool taken = co_await applying;
    // overlayLoaded follows whatever setOverlay answered, even a failed or stale decode.
    if (!self)
        co_return false;
    Q_EMIT overlayLoaded();
    co_return taken;
}

void FrameDesignerViewModel::pickOverlay(const QUrl &url, OverlaySource source) {
    importOverlay(url, source);
}

FrameDetail FrameDesignerViewModel::openedDetail() const {
    return FrameDetail{m_original.record, m_original.slots};
}

FrameDetail FrameDesignerViewModel::detailToStore() const {
    FrameDetail detail{m_record, m_slots};
    // Only the stored copy is trimmed; the name being edited keeps its spaces.
    detail.record.name = trimmed(m_record.name);
    // The time stamp is taken when the save starts.
    detail.record.updatedAt = QDateTime::currentDateTimeUtc();
    return detail;
}

QCoro::Task<bool> FrameDesignerViewModel::save() {
    // This refusal sets no error message.
    if (m_isSaving || isLoadingOverlay())
        co_return false;
    if (const auto message = nameError()) {
        setErrorMessage(message);
        co_return false;
    }
    if (const auto message = sizeError()) {
        setErrorMessage(message);
        co_return false;
    }
    // Marked before the first await, so a second startSave is refused.
    setSaving(true);

    // The collaborators outlive the model: once started, the file steps finish even when the
    // designer closes meanwhile; only the model's own state needs `self`.
    QPointer<FrameDesignerViewModel> self(this);
    const FrameRepository *repository = m_repository;
    const FileStore *files = m_files;
    const QString frameId = m_record.id;
    const FrameDetail opened = openedDetail();
    // removeOverlay clears the pending PNG and a later setOverlay clears the removal flag, so a
    // save has either an old path to delete or a PNG to stage, never both.
    const std::optional<QString> oldOverlayPath =
        m_removesOverlay ? m_original.record.frameImagePath : std::nullopt;
    FrameDetail detail = detailToStore();
    std::optional<QByteArray> png = m_pendingOverlayPNG;
    if (!png && m_removesOverlay)
        detail.record.frameImagePath.reset();

    std::optional<QString> staged;
    if (png) {
        // Staging happens before any row is written, so a staging failure leaves stored rows
        // untouched.
        auto staging = files->stageFrameImage(*png, frameId);
        const auto stagedPath = co_await staging;
        if (!stagedPath) {
            if (self)
                self->failSave();
            co_return false;
        }
        staged = *stagedPath;
        // The record names the overlay's final path only once staging has worked.
        detail.record.frameImagePath = overlayPathFor(frameId);
    }

    auto writing = repository->saveWithSlots(detail);
    const auto written = co_await writing;
    if (!written) {
        // Rows failed: the staged file is dropped and the stored overlay stays as it was.
        if (staged)
            files->removeFile(*staged);
        if (self)
            self->failSave();
        co_return false;
    }

    if (staged) {
        auto committing = files->commitFrameImage(*staged, frameId);
        const auto committed = co_await committing;
        if (!committed) {
            // The rows name an overlay file that did not change: put back the frame as it
            // was opened, which matches the files on disk.
            auto restoring = repository->saveWithSlots(opened);
            // The outcome of this write back is not checked.
            co_await restoring;
            files->removeFile(*staged);
            if (self)
                self->failSave();
            co_return false;
        }
    }

    // The old file is deleted only after rows without its path are stored, even when the model is
    // already gone.
    if (oldOverlayPath)
        files->removeFile(*oldOverlayPath);
    // The frame was stored, but there is no model left to signal.
    if (!self)
        co_return true;
    setErrorMessage(std::nullopt);
    setSaving(false);
    Q_EMIT saved();
    co_return true;
}

void FrameDesignerViewModel::failSave() {
    // The error is set before saving ends.
    setErrorMessage(saveFailedMessage());
    setSaving(false);
}

void FrameDesignerViewModel::startSave() {
    save();
}

void FrameDesignerViewModel::setSaving(bool saving) {
    if (saving == m_isSaving)
        return;
    m_isSaving = saving;
    Q_EMIT isSavingChanged();
}

void FrameDesignerViewModel::refreshPlacements() {
    std::vector<PlacementRow> rows;
    // placements() returns a temporary list, so each entry can be moved out.
    for (SlotPlacement &placement : placements()) {
        const bool selected = m_selection == placement.ref;
        rows.push_back({std::move(placement), selected});
    }
    // The whole list is replaced on each call.
    m_placementModel.replaceAll(std::move(rows));
}

void FrameDesignerViewModel::noteChanges() {
    const bool changes = hasChanges();
    // hasChangesChanged fires only when the answer flips.
    if (changes == m_hadChanges)
        return;
    m_hadChanges = changes;
    Q_EMIT hasChangesChanged();
}
