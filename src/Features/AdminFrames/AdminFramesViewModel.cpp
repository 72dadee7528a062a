/*
 * Backs the admin frames page: runLoad reads frames and categories together, decodes each named
 * overlay image on a worker thread, and apply stores all three and rebuilds the card rows from the
 * search text and sort. The new-frame sheet, the designer and the delete confirmation are each a
 * piece of state with its own change signal. m_sheet counts sheet openings and closings, so a
 * creation that finishes after its sheet closed leaves the sheet alone. A created frame waits in
 * m_pendingDesign and opens in the designer only once the sheet closes. Every coroutine guards
 * `this` with a QPointer, since the page can go away while a read runs.
 */
#include "Features/AdminFrames/AdminFramesViewModel.h"

#include "Database/Sql.h"
#include "Features/FrameDesigner/FrameDesignerViewModel.h"
#include "Repositories/CategoryRepository.h"
#include "Repositories/FrameRepository.h"
#include "Services/Storage/FileStore.h"

#include <QCollator>
#include <QDateTime>
#include <QDir>
#include <QImageReader>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantMap>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <algorithm>
#include <utility>

namespace {

// Decomposed, combining marks dropped, case folded: "Été" and "ete" fold alike.
QString folded(const QString &text) {
    // Form D splits an accented letter into the bare letter plus a combining mark, so the loop can
    // drop the mark and keep the letter: "Été" becomes E, U+0301, t, e, U+0301, which leaves
    // "Ete".
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing)
            continue;
        kept.append(c);
    }
    // Folding comes after the marks are gone, so "Ete" and "ete" both end as "ete".
    return kept.toCaseFolded();
}

using OverlaySources = std::vector<std::pair<QString, QString>>;

// Frame id and absolute file of every frame that names an overlay.
OverlaySources overlaySources(const std::vector<FrameDetail> &frames, const QString &root) {
    OverlaySources sources;
    for (const FrameDetail &frame : frames) {
        // Frames without an overlay path get no source, so the hash has no image for them and
        // their card gets a null QImage.
        if (frame.record.frameImagePath)
            sources.emplace_back(frame.record.id,
                                 QDir(root).filePath(*frame.record.frameImagePath));
    }
    return sources;
}

// Whole images, as stored; a missing or unreadable file gives no entry.
QHash<QString, QImage> decodeOverlays(const OverlaySources &sources) {
    QHash<QString, QImage> overlays;
    for (const auto &[id, path] : sources) {
        QImageReader reader(path);
        QImage image = reader.read();
        if (!image.isNull())
            overlays.insert(id, std::move(image));
    }
    return overlays;
}

// A new frame gets a fresh id from Sql::newId, the trimmed name, the given category, one current
// UTC time used for both time fields, an empty optional field, and an empty second member.
FrameDetail newFrameDetail(const QString &name, const QString &categoryId) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return FrameDetail{
        FrameRecord{Sql::newId(), name.trimmed(), categoryId, 1200, 1200, std::nullopt, now, now},
        {}};
}

// Only entryTitle marks an archived category; id and name stay plain. Example: an archived
// "Summer" reads "Summer (archived)".
QVariantMap choice(const CategoryRecord &category) {
    return {{QStringLiteral("id"), category.id},
            {QStringLiteral("name"), category.name},
            {QStringLiteral("entryTitle"),
             category.archivedAt ? category.name + QStringLiteral(" (archived)") : category.name}};
}

} // namespace

AdminFramesViewModel::AdminFramesViewModel(const FrameRepository *frames,
                                           const CategoryRepository *categories,
                                           const FileStore *files, QObject *parent)
    : QObject(parent), m_frameRepository(frames), m_categoryRepository(categories), m_files(files) {
}

AdminFramesViewModel::~AdminFramesViewModel() = default;

QString AdminFramesViewModel::readFailedMessage() {
    return QStringLiteral("Couldn't read frames and categories.");
}

QString AdminFramesViewModel::deleteFailedMessage(const QString &frameName) {
    return QStringLiteral("Couldn't delete \u201C") + frameName + QStringLiteral("\u201D.");
}

QString AdminFramesViewModel::createFailedMessage() {
    return QStringLiteral("Couldn't create the frame. Try again.");
}

// Unchanged text returns before the signal and the rebuild. A change rebuilds the cards from the
// frames already held, with no new read.
void AdminFramesViewModel::setSearchText(const QString &text) {
    if (m_searchText == text)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
    refreshCards();
}

void AdminFramesViewModel::setSort(FrameSort sort) {
    if (m_sort == sort)
        return;
    m_sort = sort;
    Q_EMIT sortChanged();
    refreshCards();
}

// One map per sort, in the order allFrameSorts gives, with its title and the enum value wrapped in
// a QVariant.
QVariantList AdminFramesViewModel::sortOptions() const {
    QVariantList options;
    for (const FrameSort sort : allFrameSorts())
        options.append(QVariantMap{{QStringLiteral("title"), title(sort)},
                                   {QStringLiteral("value"), QVariant::fromValue(sort)}});
    return options;
}

bool AdminFramesViewModel::nameContains(const QString &name, const QString &query) {
    // Both sides are folded, so "ete" finds "Été" and "ÉTÉ" finds "ete".
    return folded(name).contains(folded(query));
}

std::vector<FrameDetail> AdminFramesViewModel::visibleFrames() const {
    // Trimmed, so a query of only spaces shows every frame.
    const QString query = m_searchText.trimmed();
    std::vector<FrameDetail> visible;
    for (const FrameDetail &frame : m_frames) {
        if (query.isEmpty() || nameContains(frame.record.name, query))
            visible.push_back(frame);
    }
    const QCollator names = frameNameCollator();
    // A stable sort keeps frames that the chosen sort ranks equal in the order the repository read
    // them.
    std::stable_sort(visible.begin(), visible.end(),
                     [this, &names](const FrameDetail &a, const FrameDetail &b) {
                         return areInIncreasingOrder(m_sort, a, b, names);
                     });
    return visible;
}

std::vector<CategoryRecord> AdminFramesViewModel::activeCategories() const {
    std::vector<CategoryRecord> active;
    // Categories with archivedAt set are left out.
    std::copy_if(m_categories.begin(), m_categories.end(), std::back_inserter(active),
                 [](const CategoryRecord &category) { return !category.archivedAt; });
    return active;
}

bool AdminFramesViewModel::isFiltering() const {
    // True in any state other than the one resetFilters returns to: no search text and the Newest
    // sort.
    return !m_searchText.trimmed().isEmpty() || m_sort != FrameSort::Newest;
}

QString AdminFramesViewModel::filterCount() const {
    // Counts cards shown against all frames read. Example: 3 cards out of 10 frames gives "3 of
    // 10".
    return QString::number(m_cards.count()) + QStringLiteral(" of ") +
           QString::number(qsizetype(m_frames.size()));
}

QString AdminFramesViewModel::emptyMessage() const {
    // Without an active category no frame can be created (newFrame shows the needs-category notice
    // instead), so the empty grid points to the Categories page.
    if (activeCategories().empty())
        return QStringLiteral("Add a category on the Categories page first, then create a frame "
                              "and place its photo slots.");
    return QStringLiteral("Create a frame to define where photos appear on the printed strip.");
}

QString AdminFramesViewModel::noMatchMessage() const {
    return QStringLiteral("Nothing is named \u201C") + m_searchText + QStringLiteral("\u201D.");
}

QString AdminFramesViewModel::categoryName(const QString &id) const {
    const auto found = category(id);
    // An id that matches no category read gives an en dash.
    return found ? found->name : QStringLiteral("\u2013");
}

std::optional<CategoryRecord> AdminFramesViewModel::category(const QString &id) const {
    const auto found = std::find_if(m_categories.begin(), m_categories.end(),
                                    [&id](const CategoryRecord &c) { return c.id == id; });
    if (found == m_categories.end())
        return std::nullopt;
    return *found;
}

void AdminFramesViewModel::load() {
    // The returned task is dropped; the load goes on by itself and reports through the error
    // message and loaded flag.
    runLoad();
}

QCoro::Task<> AdminFramesViewModel::runLoad() {
    // Checked after each await: a model destroyed meanwhile returns without touching any member.
    QPointer<AdminFramesViewModel> self(this);
    // Read before the first await, so the overlay paths are built from this value and m_files is
    // not read again after the reads.
    const QString root = m_files->root();
    // Both reads run at once on the reader pool.
    auto framesReading = m_frameRepository->listWithSlots();
    auto categoriesReading = m_categoryRepository->listByName();
    auto frames = co_await framesReading;
    auto categories = co_await categoriesReading;
    if (!self)
        co_return;
    // If either read fails, the frames, categories and cards held from an earlier load stay as
    // they are. Only the error and the loaded flag change, so a failed first load still ends
    // "Loading".
    if (!frames || !categories) {
        setErrorMessage(readFailedMessage());
        setLoaded();
        co_return;
    }
    // The paths are built here on the main thread; only the file decoding runs on the pool, and it
    // does not touch the model.
    auto decoding = QtConcurrent::run(decodeOverlays, overlaySources(*frames, root));
    QHash<QString, QImage> overlays = co_await decoding;
    if (!self)
        co_return;
    apply(std::move(*frames), std::move(*categories), std::move(overlays));
    // The error clears only after a full success, so a failed load's message stays until a later
    // load succeeds.
    setErrorMessage(std::nullopt);
    setLoaded();
}

void AdminFramesViewModel::apply(std::vector<FrameDetail> frames,
                                 std::vector<CategoryRecord> categories,
                                 QHash<QString, QImage> overlays) {
    // The comparisons come before the moves, which leave the arguments empty. Frames and
    // categories signal only when their contents differ; overlays are not compared and always
    // signal.
    const bool framesDiffer = m_frames != frames;
    const bool categoriesDiffer = m_categories != categories;
    m_frames = std::move(frames);
    m_categories = std::move(categories);
    m_overlays = std::move(overlays);
    if (framesDiffer)
        Q_EMIT framesChanged();
    if (categoriesDiffer)
        Q_EMIT categoriesChanged();
    Q_EMIT overlaysChanged();
    refreshCards();
}

void AdminFramesViewModel::refreshCards() {
    std::vector<FrameCardRow> rows;
    // visibleFrames returns a fresh vector, so its frames can be moved into the rows.
    for (FrameDetail &frame : visibleFrames()) {
        const auto found = category(frame.record.categoryId);
        // A frame whose category is not among those read shows an en dash and counts as not
        // archived.
        const QString name = found ? found->name : QStringLiteral("\u2013");
        const bool archived = found && found->archivedAt.has_value();
        const QImage overlay = m_overlays.value(frame.record.id);
        rows.push_back(FrameCardRow{std::move(frame), name, archived, overlay});
    }
    m_cards.replaceAll(std::move(rows));
    // Sent after every rebuild, even when the visible list is the same.
    Q_EMIT visibleFramesChanged();
}

void AdminFramesViewModel::setLoaded() {
    // Loaded turns true once and never back, so later loads do not signal it again.
    if (m_isLoaded)
        return;
    m_isLoaded = true;
    Q_EMIT isLoadedChanged();
}

void AdminFramesViewModel::setErrorMessage(std::optional<QString> message) {
    // runLoad passes std::nullopt on success, which clears the message.
    if (m_errorMessage == message)
        return;
    m_errorMessage = std::move(message);
    Q_EMIT errorMessageChanged();
}

QCoro::Task<DbResult<FrameDetail>> AdminFramesViewModel::createFrame(QString name,
                                                                     QString categoryId) {
    QPointer<AdminFramesViewModel> self(this);
    // Built before the save and returned after the reload, so the caller gets the same id that was
    // saved.
    const FrameDetail detail = newFrameDetail(name, categoryId);
    auto saving = m_frameRepository->saveWithSlots(detail);
    auto saved = co_await saving;
    // A failed save returns its error and skips the reload.
    if (!saved)
        co_return tl::unexpected(saved.error());
    // The reload runs only while the page lives; the saved detail is returned either way.
    if (self) {
        auto reloading = runLoad();
        co_await reloading;
    }
    co_return detail;
}

QCoro::Task<> AdminFramesViewModel::deleteFrame(FrameDetail frame) {
    QPointer<AdminFramesViewModel> self(this);
    // The store outlives the page, so the file goes with its row even when the page has.
    const FileStore *files = m_files;
    auto deleting = m_frameRepository->deleteById(frame.record.id);
    auto deleted = co_await deleting;
    // With the page gone, the failure is dropped without a message.
    if (!deleted) {
        if (self)
            setErrorMessage(deleteFailedMessage(frame.record.name));
        co_return;
    }
    // The overlay file goes only after its row is deleted; a failed delete keeps both.
    if (frame.record.frameImagePath)
        files->removeFile(*frame.record.frameImagePath);
    if (!self)
        co_return;
    auto reloading = runLoad();
    co_await reloading;
}

void AdminFramesViewModel::resetFilters() {
    // Each setter skips when nothing changed, so this rebuilds the cards twice, once or not at
    // all.
    setSearchText(QString());
    setSort(FrameSort::Newest);
}

void AdminFramesViewModel::newFrame() {
    const std::vector<CategoryRecord> active = activeCategories();
    // With no active category the sheet never opens; the needs-category notice shows instead and
    // signals only on its first showing.
    if (active.empty()) {
        if (!m_showsNeedsCategory) {
            m_showsNeedsCategory = true;
            Q_EMIT showsNeedsCategoryChanged();
        }
        return;
    }
    // An open sheet is left alone, so a second press does not clear what was typed.
    if (m_showsNewFrame)
        return;
    // A fresh sheet: nothing typed, the first active category chosen, not saving, no error.
    ++m_sheet;
    m_sheetName.clear();
    // The sheet keeps its own copy of the active categories, so a reload while it is open does not
    // change its list.
    m_sheetCategories = active;
    m_sheetCategoryId = active.front().id;
    m_isCreating = false;
    m_sheetError.reset();
    // Clears a frame left from an earlier sheet, so closing this sheet opens no designer unless
    // this sheet created a frame.
    m_pendingDesign.reset();
    Q_EMIT sheetChanged();
    setShowsNewFrame(true);
}

void AdminFramesViewModel::dismissNeedsCategory() {
    if (!m_showsNeedsCategory)
        return;
    m_showsNeedsCategory = false;
    Q_EMIT showsNeedsCategoryChanged();
}

void AdminFramesViewModel::setSheetName(const QString &name) {
    if (m_sheetName == name)
        return;
    m_sheetName = name;
    Q_EMIT sheetChanged();
}

void AdminFramesViewModel::setSheetCategoryId(const QString &id) {
    if (m_sheetCategoryId == id)
        return;
    m_sheetCategoryId = id;
    Q_EMIT sheetChanged();
}

QVariantList AdminFramesViewModel::sheetCategories() const {
    QVariantList list;
    for (const CategoryRecord &category : m_sheetCategories)
        list.append(choice(category));
    return list;
}

bool AdminFramesViewModel::canCreate() const {
    // The name must have non-space text and a category must be chosen; create checks this again
    // before it runs.
    return !m_sheetName.trimmed().isEmpty() && !m_sheetCategoryId.isEmpty();
}

QVariant AdminFramesViewModel::sheetErrorMessage() const {
    return m_sheetError ? QVariant(*m_sheetError) : QVariant();
}

void AdminFramesViewModel::create() {
    // One creation per sheet at a time: a second press or Return while it runs is ignored.
    if (m_isCreating || !m_showsNewFrame || !canCreate())
        return;
    setCreating(true);
    // The sheet's number goes along so the finished creation can tell whether its sheet is still
    // open.
    runSheetCreate(m_sheet, m_sheetName.trimmed(), m_sheetCategoryId);
}

QCoro::Task<> AdminFramesViewModel::runSheetCreate(quint64 sheet, QString name,
                                                   QString categoryId) {
    QPointer<AdminFramesViewModel> self(this);
    auto creating = createFrame(name, categoryId);
    auto created = co_await creating;
    // Its sheet has closed: the frame is in the grid and nothing opens.
    if (!self || sheet != m_sheet)
        co_return;
    // On failure the sheet stays open with its error and creating cleared, so the same press can
    // try again.
    if (!created) {
        m_sheetError = createFailedMessage();
        Q_EMIT sheetChanged();
        setCreating(false);
        co_return;
    }
    // Stored before the sheet closes, so sheetClosed opens the designer on the new frame.
    m_pendingDesign = *created;
    sheetClosed();
    setCreating(false);
}

void AdminFramesViewModel::setCreating(bool creating) {
    if (m_isCreating == creating)
        return;
    m_isCreating = creating;
    Q_EMIT sheetChanged();
}

void AdminFramesViewModel::setShowsNewFrame(bool shows) {
    if (m_showsNewFrame == shows)
        return;
    m_showsNewFrame = shows;
    Q_EMIT showsNewFrameChanged();
}

void AdminFramesViewModel::sheetClosed() {
    if (!m_showsNewFrame)
        return;
    // Bumping the number marks any creation still running for this sheet as stale.
    ++m_sheet;
    setShowsNewFrame(false);
    // std::exchange empties the pending frame as it takes it, so it opens the designer once.
    std::optional<FrameDetail> pending = std::exchange(m_pendingDesign, std::nullopt);
    if (pending)
        setDesigning(std::move(pending));
}

QString AdminFramesViewModel::designingName() const {
    return m_designing ? m_designing->record.name : QString();
}

QVariantList AdminFramesViewModel::designerCategories() const {
    QVariantList list;
    if (!m_designing)
        return list;
    for (const CategoryRecord &category : m_categories) {
        // Lists the active categories plus the frame's own category even when that one is
        // archived, so its current choice stays in the list.
        if (!category.archivedAt || category.id == m_designing->record.categoryId)
            list.append(choice(category));
    }
    return list;
}

std::optional<FrameDetail> AdminFramesViewModel::frameWithId(const QString &id) const {
    const auto found = std::find_if(m_frames.begin(), m_frames.end(),
                                    [&id](const FrameDetail &f) { return f.record.id == id; });
    if (found == m_frames.end())
        return std::nullopt;
    return *found;
}

void AdminFramesViewModel::edit(const QString &frameId) {
    // Ignored while a designer is open; an unknown id does nothing.
    if (m_designing)
        return;
    if (auto frame = frameWithId(frameId))
        setDesigning(std::move(frame));
}

void AdminFramesViewModel::setDesigning(std::optional<FrameDetail> frame) {
    if (m_designing == frame)
        return;
    m_designing = std::move(frame);
    Q_EMIT designingChanged();
}

FrameDesignerViewModel *AdminFramesViewModel::makeDesignerModel(QObject *owner) const {
    if (!m_designing)
        return nullptr;
    // Uses the overlay from the last load, a null QImage when there is none. C++ ownership keeps
    // QML's collector from deleting the model; its parent is `owner`.
    auto *model = new FrameDesignerViewModel(*m_designing, m_overlays.value(m_designing->record.id),
                                             m_frameRepository, m_files, owner);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}

void AdminFramesViewModel::closeDesigner() {
    if (!m_designing)
        return;
    setDesigning(std::nullopt);
    // Closing reloads, so changes the designer saved show in the grid.
    load();
}

QString AdminFramesViewModel::deleteMessage() const {
    if (!m_deleting)
        return {};
    return QStringLiteral("\u201C") + m_deleting->record.name +
           QStringLiteral("\u201D and its overlay image will be removed. Past sessions keep the "
                          "frame name. This can't be undone.");
}

void AdminFramesViewModel::requestDelete(const QString &frameId) {
    auto frame = frameWithId(frameId);
    // An unknown id, or the frame already waiting for confirmation, changes nothing and sends no
    // signal.
    if (!frame || m_deleting == frame)
        return;
    m_deleting = std::move(frame);
    Q_EMIT deletingChanged();
}

void AdminFramesViewModel::confirmDelete() {
    // Clearing before the delete runs means a second confirm finds nothing and does nothing.
    std::optional<FrameDetail> frame = std::exchange(m_deleting, std::nullopt);
    if (!frame)
        return;
    Q_EMIT deletingChanged();
    // The task is dropped; a failure shows through the error message and a success through the
    // reload.
    deleteFrame(std::move(*frame));
}

void AdminFramesViewModel::cancelDelete() {
    if (!m_deleting)
        return;
    m_deleting.reset();
    Q_EMIT deletingChanged();
}
