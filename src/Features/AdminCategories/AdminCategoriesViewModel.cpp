/*
 * Runs the staff categories page. It loads rows from the repository into the list model, and it
 * drives archive, restore, delete and name saves as QCoro coroutines that reload the table on
 * success and set an error line on failure. Each Q_INVOKABLE entry point starts one of these tasks
 * and discards its handle. Every coroutine keeps a QPointer to the model and returns at once if
 * the model was destroyed while it waited. The open name sheet and the category pending deletion
 * are held here, not in the view.
 */
#include "Features/AdminCategories/AdminCategoriesViewModel.h"

namespace {

// Wraps the name in curly double quotation marks, e.g. Props becomes “Props”.
QString quoted(const QString &name) {
    return QStringLiteral("\u201C") + name + QStringLiteral("\u201D");
}

// Pairs each category with its frame count, keeping the repository's order.
std::vector<CategoryRow>
rowsOf(const std::vector<CategoryRepository::CategoryWithFrameCount> &listed) {
    std::vector<CategoryRow> rows;
    rows.reserve(listed.size());
    for (const auto &entry : listed)
        rows.push_back({entry.category, entry.frameCount});
    return rows;
}

// Add or rename through the store, by whether the sheet carries an id.
QCoro::Task<CategoryRepository::Result<void>> storeName(CategoryRepository *repository,
                                                        std::optional<QString> id, QString name) {
    if (id) {
        auto renaming = repository->rename(*id, name);
        CategoryRepository::Result<void> renamed = co_await std::move(renaming);
        co_return renamed;
    }
    auto adding = repository->add(name);
    auto added = co_await std::move(adding);
    if (!added)
        co_return tl::make_unexpected(added.error());
    co_return CategoryRepository::Result<void>();
}

} // namespace

namespace CategoryTexts {

QString archiveFailed(const QString &name, bool archiving) {
    return (archiving ? QStringLiteral("Couldn't archive ") : QStringLiteral("Couldn't restore ")) +
           quoted(name) + QStringLiteral(".");
}

// Any error other than a CategoryError of kind inUse gets the generic line. A count of 3 gives
// "“Props” still has 3 frames. …", while a count of 1 gives "frame" with no "s".
QString deleteFailed(const QString &name, const CategoryRepository::Error &error) {
    const auto *refusal = std::get_if<CategoryError>(&error);
    if (!refusal || refusal->kind != CategoryError::Kind::inUse)
        return QStringLiteral("Couldn't delete ") + quoted(name) + QStringLiteral(".");
    const qint64 count = refusal->frameCount;
    return quoted(name) +
           QStringLiteral(" still has %1 frame%2. Move them to another category or delete them "
                          "first.")
               .arg(count)
               .arg(count == 1 ? QString() : QStringLiteral("s"));
}

// Only duplicateName has its own wording; every other error, including ones that are not a
// CategoryError, gets the try-again line.
QString nameSaveFailed(const CategoryRepository::Error &error) {
    const auto *refusal = std::get_if<CategoryError>(&error);
    if (refusal && refusal->kind == CategoryError::Kind::duplicateName)
        return QStringLiteral("A category with that name already exists.");
    return QStringLiteral("Couldn't save the category. Try again.");
}

} // namespace CategoryTexts

AdminCategoriesViewModel::AdminCategoriesViewModel(CategoryRepository *repository, QObject *parent)
    : QObject(parent), m_repository(repository), m_rows(new CategoryListModel(this)) {}

AdminCategoriesViewModel::~AdminCategoriesViewModel() = default;

// Empty while no delete is waiting, so the bound text clears when the confirmation closes.
QString AdminCategoriesViewModel::deleteMessage() const {
    if (!m_deleting)
        return {};
    return quoted(m_deleting->name) + QStringLiteral(" will be removed. This can't be undone.");
}

void AdminCategoriesViewModel::setErrorMessage(const QString &message) {
    if (message == m_errorMessage)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

// Takes effect once; later loads emit nothing here. contentChanged is emitted as well because
// showsEmptyState depends on m_isLoaded.
void AdminCategoriesViewModel::setLoaded() {
    if (m_isLoaded)
        return;
    m_isLoaded = true;
    Q_EMIT isLoadedChanged();
    Q_EMIT contentChanged();
}

// The self check after the await stops a model destroyed during the read from being touched. A
// failed read keeps the old rows but still marks the page loaded, so with no rows the empty state
// shows under the error line. A successful read replaces the rows, re-evaluates showsTable and
// showsEmptyState, and clears the error line.
QCoro::Task<> AdminCategoriesViewModel::load() {
    QPointer<AdminCategoriesViewModel> self(this);
    auto reading = m_repository->listWithFrameCounts();
    auto result = co_await std::move(reading);
    if (!self)
        co_return;
    if (!result) {
        setErrorMessage(QStringLiteral("Couldn't read the categories."));
        setLoaded();
        co_return;
    }
    m_rows->replaceAll(rowsOf(*result));
    Q_EMIT contentChanged();
    setErrorMessage(QString());
    setLoaded();
}

// The category comes by value, so its name is still there for the error text after the await. A
// failure sets the error line and leaves the table as it was. On success, the reload is awaited,
// so the task ends only after the table has been read again.
QCoro::Task<> AdminCategoriesViewModel::setArchived(CategoryRecord category, bool archived) {
    QPointer<AdminCategoriesViewModel> self(this);
    auto changing = m_repository->setArchived(category.id, archived);
    DbResult<void> changed = co_await std::move(changing);
    if (!self)
        co_return;
    if (!changed) {
        self->setErrorMessage(CategoryTexts::archiveFailed(category.name, archived));
        co_return;
    }
    auto reloading = self->load();
    co_await std::move(reloading);
}

// The repository's error is passed to deleteFailed, which picks the words and, for an in-use
// refusal, the frame count.
QCoro::Task<> AdminCategoriesViewModel::remove(CategoryRecord category) {
    QPointer<AdminCategoriesViewModel> self(this);
    auto removing = m_repository->remove(category.id);
    CategoryRepository::Result<void> removed = co_await std::move(removing);
    if (!self)
        co_return;
    if (!removed) {
        self->setErrorMessage(CategoryTexts::deleteFailed(category.name, removed.error()));
        co_return;
    }
    auto reloading = self->load();
    co_await std::move(reloading);
}

void AdminCategoriesViewModel::reload() {
    auto loading = load();
    Q_UNUSED(loading)
}

// Finds the row's index by key in the list model and returns a copy of the row. An unknown id
// gives nullopt, and the row actions that call this then do nothing.
std::optional<CategoryRow> AdminCategoriesViewModel::listed(const QString &categoryId) const {
    if (const auto at = m_rows->indexOf(categoryId))
        return rows()[static_cast<std::size_t>(*at)];
    return std::nullopt;
}

// The new state is the opposite of the archived flag the row shows, not one read again from the
// store.
void AdminCategoriesViewModel::toggleArchived(const QString &categoryId) {
    const auto row = listed(categoryId);
    if (!row)
        return;
    auto changing = setArchived(row->category, !row->isArchived());
    Q_UNUSED(changing)
}

// A row that shows no frames sets m_deleting and opens the confirmation. A row with frames goes
// straight to remove(), and the repository's refusal fills the error line through deleteFailed.
void AdminCategoriesViewModel::trash(const QString &categoryId) {
    const auto row = listed(categoryId);
    if (!row)
        return;
    if (row->frameCount < 1) {
        m_deleting = row->category;
        Q_EMIT deletingChanged();
        return;
    }
    auto removing = remove(row->category);
    Q_UNUSED(removing)
}

// The category is copied before cancelDelete clears m_deleting, so the confirmation closes first
// and the delete then runs on the copy.
void AdminCategoriesViewModel::confirmDelete() {
    if (!m_deleting)
        return;
    const CategoryRecord category = *m_deleting;
    cancelDelete();
    auto removing = remove(category);
    Q_UNUSED(removing)
}

void AdminCategoriesViewModel::cancelDelete() {
    if (!m_deleting)
        return;
    m_deleting.reset();
    Q_EMIT deletingChanged();
}

// deleteLater defers the old sheet's deletion to the event loop, so code still using it in this
// turn does not touch a freed object. A save that sheet started sees it gone through its own
// QPointer.
void AdminCategoriesViewModel::openSheet(std::optional<QString> id, QString name) {
    if (m_sheet)
        m_sheet->deleteLater();
    m_sheet = new CategoryNameForm(std::move(id), std::move(name), this);
    Q_EMIT nameSheetChanged();
}

void AdminCategoriesViewModel::startNew() {
    openSheet(std::nullopt, QString());
}

// An id not in the list opens no sheet.
void AdminCategoriesViewModel::startRename(const QString &categoryId) {
    if (const auto row = listed(categoryId))
        openSheet(row->category.id, row->category.name);
}

// nameSheet reads null at once. The object itself goes later, through deleteLater, and a save
// still running checks for it through its QPointer.
void AdminCategoriesViewModel::closeSheet() {
    if (!m_sheet)
        return;
    m_sheet->deleteLater();
    m_sheet = nullptr;
    Q_EMIT nameSheetChanged();
}

// A missing sheet, a save already running, or a blank name each return without storing. The id and
// name are copied now, so typing during the save does not change what is stored.
void AdminCategoriesViewModel::saveSheet() {
    if (!m_sheet || m_sheet->isSaving() || !m_sheet->canSave())
        return;
    m_sheet->setSaving(true);
    // The name goes as typed: the store trims it.
    auto saving = runSheetSave(m_sheet, m_sheet->categoryId(), m_sheet->name());
    Q_UNUSED(saving)
}

// Stores, reloads on success, then closes the sheet only if it is still the open one. If the model
// was destroyed during either await, the task stops there. If the sheet was closed during the
// save, the task also stops, after the change has been stored and reloaded.
QCoro::Task<> AdminCategoriesViewModel::runSheetSave(QPointer<CategoryNameForm> sheet,
                                                     std::optional<QString> id, QString name) {
    QPointer<AdminCategoriesViewModel> self(this);
    auto storing = storeName(m_repository, std::move(id), std::move(name));
    CategoryRepository::Result<void> stored = co_await std::move(storing);
    if (!self)
        co_return;
    if (stored) {
        auto reloading = self->load();
        co_await std::move(reloading);
        if (!self)
            co_return;
    }
    // A sheet closed meanwhile is gone; the change is stored and the table reloaded anyway.
    if (!sheet)
        co_return;
    // When the save failed, or succeeded for a sheet that is no longer the open one, the sheet
    // stays. It shows the store's refusal if there was one, and its saving flag is cleared so it
    // can be pressed again.
    if (stored && self->m_sheet == sheet) {
        self->closeSheet();
        co_return;
    }
    if (!stored)
        sheet->setErrorMessage(CategoryTexts::nameSaveFailed(stored.error()));
    sheet->setSaving(false);
}
