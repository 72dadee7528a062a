#include "Features/AdminStorage/AdminStorageViewModel.h"

#include "Repositories/SessionRepository.h"
#include "Services/Storage/FileStore.h"
#include "Shared/Formatting.h"

#include <QPointer>

namespace {

StorageRow rowOf(StoredSession session, const FileStore::Usage &usage) {
    StorageRow row;
    row.session = std::move(session);
    row.files = usage.files;
    row.bytes = usage.bytes;
    return row;
}

// Measures the folders one after another; every session gives a row, a missing or refused
// folder one of 0 files. Touches only the list and the store, so it runs to its end whatever
// becomes of the page that asked.
QCoro::Task<std::vector<StorageRow>> measureRows(const FileStore *files,
                                                 std::vector<StoredSession> sessions) {
    std::vector<StorageRow> rows;
    rows.reserve(sessions.size());
    for (StoredSession &session : sessions) {
        auto measuring = files->usage(session.storageFolder);
        const FileStore::Usage usage = co_await std::move(measuring);
        rows.push_back(rowOf(std::move(session), usage));
    }
    co_return rows;
}

} // namespace

namespace StorageTexts {

QString loadFailed() {
    return QStringLiteral("Couldn't read stored sessions.");
}

QString deleteFailed(const QString &name) {
    return QStringLiteral("Couldn't delete %1's files.").arg(name);
}

QString deleteLabel(const QString &name) {
    return QStringLiteral("Delete %1's files").arg(name);
}

QString deleteMessage(const StorageRow &row) {
    return QStringLiteral("%1 files (%2) from %3's session and its record are removed from this "
                          "device. Copies already on Google Drive stay. This can't be undone.")
        .arg(QString::number(row.files), formatFileSize(row.bytes), row.session.name);
}

} // namespace StorageTexts

AdminStorageViewModel::AdminStorageViewModel(SessionRepository *sessions, const FileStore *files,
                                             QObject *parent)
    : QObject(parent), m_sessions(sessions), m_files(files), m_rows(new StorageListModel(this)) {}

AdminStorageViewModel::~AdminStorageViewModel() = default;

qint64 AdminStorageViewModel::totalFiles() const {
    qint64 sum = 0;
    for (const StorageRow &row : rows())
        sum += row.files;
    return sum;
}

qint64 AdminStorageViewModel::totalBytes() const {
    qint64 sum = 0;
    for (const StorageRow &row : rows())
        sum += row.bytes;
    return sum;
}

QString AdminStorageViewModel::sessionCountText() const {
    return QString::number(static_cast<qint64>(rows().size()));
}

QString AdminStorageViewModel::totalFilesText() const {
    return QString::number(totalFiles());
}

QString AdminStorageViewModel::totalSizeText() const {
    return formatFileSize(totalBytes());
}

QString AdminStorageViewModel::deleteMessage() const {
    return m_deleting ? StorageTexts::deleteMessage(*m_deleting) : QString();
}

void AdminStorageViewModel::setErrorMessage(const QString &message) {
    if (message == m_errorMessage)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

void AdminStorageViewModel::setLoaded() {
    if (m_isLoaded)
        return;
    m_isLoaded = true;
    Q_EMIT isLoadedChanged();
    Q_EMIT contentChanged();
}

void AdminStorageViewModel::applyRows(std::vector<StorageRow> rows) {
    m_rows->replaceAll(std::move(rows));
    Q_EMIT rowsChanged();
    Q_EMIT contentChanged();
    setErrorMessage(QString());
    setLoaded();
}

QCoro::Task<> AdminStorageViewModel::load() {
    QPointer<AdminStorageViewModel> self(this);
    const FileStore *files = m_files;
    auto reading = m_sessions->withFilesOnDisk();
    DbResult<std::vector<StoredSession>> stored = co_await std::move(reading);
    if (!self)
        co_return;
    if (!stored) {
        self->setErrorMessage(StorageTexts::loadFailed());
        self->setLoaded();
        co_return;
    }
    auto measuring = measureRows(files, std::move(*stored));
    std::vector<StorageRow> rows = co_await std::move(measuring);
    if (!self)
        co_return;
    self->applyRows(std::move(rows));
}

QCoro::Task<> AdminStorageViewModel::remove(StorageRow row) {
    QPointer<AdminStorageViewModel> self(this);
    // A deletion runs to its end once started, also when the page goes away meanwhile: a
    // folder removed without its record would list the session again with nothing in it.
    SessionRepository *sessions = m_sessions;
    const QString failed = StorageTexts::deleteFailed(row.session.name);
    // The store refuses any folder name but a session id, so a stored "" or ".." never
    // reaches the sessions folder or the root.
    auto removing = m_files->removeSessionFolder(row.session.storageFolder);
    const tl::expected<void, FileStore::Failure> removed = co_await std::move(removing);
    if (!removed) {
        if (self)
            self->setErrorMessage(failed);
        co_return;
    }
    auto deleting = sessions->deleteById(row.session.id);
    const DbResult<bool> deleted = co_await std::move(deleting);
    if (!self)
        co_return;
    if (!deleted) {
        self->setErrorMessage(failed);
        co_return;
    }
    auto reloading = self->load();
    co_await std::move(reloading);
}

void AdminStorageViewModel::reload() {
    auto loading = load();
    Q_UNUSED(loading)
}

void AdminStorageViewModel::trash(const QString &sessionId) {
    const auto at = m_rows->indexOf(sessionId);
    if (!at)
        return;
    m_deleting = rows()[static_cast<std::size_t>(*at)];
    Q_EMIT deletingChanged();
}

void AdminStorageViewModel::confirmDelete() {
    if (!m_deleting)
        return;
    // The deletion keeps its own copy: the alert closing clears the waiting row.
    const StorageRow row = *m_deleting;
    cancelDelete();
    auto removing = remove(row);
    Q_UNUSED(removing)
}

void AdminStorageViewModel::cancelDelete() {
    if (!m_deleting)
        return;
    m_deleting.reset();
    Q_EMIT deletingChanged();
}
