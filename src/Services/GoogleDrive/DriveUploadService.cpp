#include "Services/GoogleDrive/DriveUploadService.h"

#include "Repositories/SessionRepository.h"
#include "Services/GoogleDrive/GoogleDriveAuthService.h"
#include "Services/Storage/FileStore.h"
#include "Shared/Validation.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <coroutine>
#include <vector>

// One folder creation in flight for a session: the caller that started it finishes it,
// callers that joined meanwhile wait for the same outcome.
struct DriveUploadService::FolderFlight {
    using Outcome = tl::expected<QString, Error>;

    std::optional<Outcome> outcome;
    std::vector<std::coroutine_handle<>> waiting;

    struct Joined {
        std::shared_ptr<FolderFlight> flight;

        [[nodiscard]] bool await_ready() const noexcept { return flight->outcome.has_value(); }
        void await_suspend(std::coroutine_handle<> caller) { flight->waiting.push_back(caller); }
        [[nodiscard]] Outcome await_resume() const { return *flight->outcome; }
    };

    void finish(const Outcome &result) {
        outcome = result;
        const std::vector<std::coroutine_handle<>> callers = std::move(waiting);
        waiting.clear();
        for (const std::coroutine_handle<> caller : callers)
            caller.resume();
    }
};

// The sweep loop's stop flag and its timer; stop() ends a sleeping loop at once.
struct DriveUploadService::SweepLoop {
    bool cancelled = false;
    QTimer timer;

    SweepLoop() { timer.setSingleShot(true); }
    void cancel() {
        cancelled = true;
        if (timer.isActive())
            timer.start(0);
    }
};

namespace {

using Error = DriveUploadService::Error;

template <typename Variant> Error widen(const Variant &error) {
    return std::visit([](const auto &alternative) -> Error { return alternative; }, error);
}

Error driveError(DriveError::Code code) {
    return Error{DriveError::of(code)};
}

// A failure after which a further try of the same file cannot go better.
bool endsTries(const Error &error) {
    if (std::holds_alternative<GoogleDriveAuthError>(error))
        return true;
    const auto *drive = std::get_if<DriveError>(&error);
    return drive && drive->code == DriveError::Code::missingFile;
}

QString mimeTypeFor(const QString &fileName) {
    return fileName.endsWith(QLatin1String(".mp4")) ? QStringLiteral("video/mp4")
                                                    : QStringLiteral("image/jpeg");
}

// The stored path under the storage root; none when it would leave the root, so a row can
// never send another file of the device to a folder anyone may read.
std::optional<QString> localFile(const QString &root, const QString &relativePath) {
    const QString top = QDir::cleanPath(root);
    const QString joined = QDir::cleanPath(top + QLatin1Char('/') + relativePath);
    if (!joined.startsWith(top + QLatin1Char('/')))
        return std::nullopt;
    return joined;
}

QCoro::Task<void> monotonicSleep(std::chrono::milliseconds duration) {
    return QCoro::sleepFor(duration);
}

} // namespace

DriveUploadService::DriveUploadService(GoogleDriveAuthService &auth,
                                       const SessionRepository &sessions, const FileStore &files,
                                       QObject *parent)
    : DriveUploadService(auth, sessions, files, Options{}, parent) {}

DriveUploadService::DriveUploadService(GoogleDriveAuthService &auth,
                                       const SessionRepository &sessions, const FileStore &files,
                                       Options options, QObject *parent)
    : QObject(parent), m_auth(auth), m_sessions(sessions), m_files(files),
      m_client(options.endpoints, options.timeouts), m_sweepInterval(options.sweepInterval),
      m_sleeper(options.sleeper ? std::move(options.sleeper) : Sleeper(monotonicSleep)),
      m_connected(auth.isConnected()) {
    connect(&m_auth, &GoogleDriveAuthService::accountChanged, this, [this] {
        if (m_connected == m_auth.isConnected())
            return;
        m_connected = m_auth.isConnected();
        Q_EMIT connectedChanged();
    });
}

DriveUploadService::~DriveUploadService() {
    if (m_sweepLoop)
        m_sweepLoop->cancel();
}

bool DriveUploadService::isConnected() const {
    return m_auth.isConnected();
}

QStringList DriveUploadService::activeSessionList() const {
    QStringList list(m_activeSessions.cbegin(), m_activeSessions.cend());
    list.sort();
    return list;
}

void DriveUploadService::setActive(const QString &sessionId, bool active) {
    if (active)
        m_activeSessions.insert(sessionId);
    else
        m_activeSessions.remove(sessionId);
    Q_EMIT activeSessionsChanged();
}

// The sweep

void DriveUploadService::start() {
    if (m_sweepLoop)
        m_sweepLoop->cancel();
    m_sweepLoop = std::make_shared<SweepLoop>();
    runSweepLoop(m_sweepLoop);
}

void DriveUploadService::stop() {
    if (m_sweepLoop)
        m_sweepLoop->cancel();
    m_sweepLoop.reset();
}

QCoro::Task<void> DriveUploadService::runSweepLoop(std::shared_ptr<SweepLoop> loop) {
    QPointer<DriveUploadService> self(this);
    co_await resetStaleUploadsOnce();
    while (self && !loop->cancelled) {
        co_await self->sweep();
        if (!self || loop->cancelled)
            break;
        loop->timer.start(self->m_sweepInterval);
        QTimer *timer = &loop->timer;
        co_await timer;
    }
}

QCoro::Task<void> DriveUploadService::resetStaleUploadsOnce() {
    // Rows left "uploading" can only be stale before this process's first try: after that,
    // such a row is a try still running here. The write goes out before any try's, and the
    // writer runs them in order.
    if (m_staleUploadsReset)
        co_return;
    m_staleUploadsReset = true;
    co_await m_sessions.resetStaleUploads();
}

QCoro::Task<void> DriveUploadService::sweep() {
    if (!isConnected())
        co_return;
    QPointer<DriveUploadService> self(this);
    const auto sessions = co_await m_sessions.sessionsToUpload();
    if (!self || !sessions)
        co_return;
    for (const SessionRecord &session : *sessions)
        upload(session.id);
}

// The queue

void DriveUploadService::upload(const QString &sessionId) {
    if (!isConnected())
        return;
    if (m_activeSessions.contains(sessionId)) {
        m_rerun.insert(sessionId);
        return;
    }
    setActive(sessionId, true);
    runSession(sessionId);
}

QCoro::Task<void> DriveUploadService::runSession(QString sessionId) {
    QPointer<DriveUploadService> self(this);
    co_await resetStaleUploadsOnce();
    if (!self)
        co_return;
    do {
        m_rerun.remove(sessionId);
        co_await runUpload(sessionId);
        if (!self)
            co_return;
    } while (m_rerun.contains(sessionId) && isConnected());
    setActive(sessionId, false);
}

QCoro::Task<void> DriveUploadService::runUpload(QString sessionId) {
    QPointer<DriveUploadService> self(this);
    const auto files = co_await m_sessions.filesToUpload(sessionId);
    if (!self || !files || files->empty())
        co_return;
    const auto folderId = co_await folder(sessionId);
    if (!self)
        co_return;
    if (!folderId) {
        const QString text = message(folderId.error());
        for (const SessionFileRecord &file : *files) {
            if (!file.id)
                continue;
            co_await m_sessions.markFailedBeforeTry(*file.id, text);
            if (!self)
                co_return;
        }
        co_return;
    }
    for (const SessionFileRecord &file : *files) {
        co_await uploadFile(file, *folderId);
        if (!self)
            co_return;
    }
}

// Folders

QCoro::Task<tl::expected<QString, Error>> DriveUploadService::folder(QString sessionId) {
    const auto running = m_folderTasks.find(sessionId);
    if (running != m_folderTasks.end()) {
        FolderFlight::Joined joined{running->second};
        co_return co_await joined;
    }
    const auto flight = std::make_shared<FolderFlight>();
    m_folderTasks.emplace(sessionId, flight);
    QPointer<DriveUploadService> self(this);
    const auto result = co_await makeFolder(sessionId);
    if (self) {
        const auto entry = m_folderTasks.find(sessionId);
        if (entry != m_folderTasks.end() && entry->second == flight)
            m_folderTasks.erase(entry);
    }
    flight->finish(result);
    co_return result;
}

QCoro::Task<tl::expected<QString, Error>> DriveUploadService::makeFolder(QString sessionId) {
    QPointer<DriveUploadService> self(this);
    const auto row = co_await m_sessions.find(sessionId);
    if (!self)
        co_return tl::unexpected(driveError(DriveError::Code::notConnected));
    if (!row)
        co_return tl::unexpected(Error{row.error()});
    if (!row->has_value())
        co_return tl::unexpected(driveError(DriveError::Code::missingFile));
    const SessionRecord session = **row;
    // A folder made and shared before needs no request, so this works while Drive is
    // disconnected. One whose share did not hold yet is shared again, never made again.
    if (session.driveFolderId) {
        const QString stored = *session.driveFolderId;
        if (!m_auth.account() || !m_auth.account()->unsharedFolderIds.contains(stored))
            co_return stored;
        const auto token = co_await m_auth.validAccessToken();
        if (!self)
            co_return tl::unexpected(driveError(DriveError::Code::notConnected));
        if (!token)
            co_return tl::unexpected(widen(token.error()));
        co_return co_await shareFolder(stored, *token);
    }

    const auto token = co_await m_auth.validAccessToken();
    if (!self)
        co_return tl::unexpected(driveError(DriveError::Code::notConnected));
    if (!token)
        co_return tl::unexpected(widen(token.error()));
    const auto parent = co_await rootFolder(*token);
    if (!self)
        co_return tl::unexpected(driveError(DriveError::Code::notConnected));
    if (!parent)
        co_return tl::unexpected(parent.error());

    const QString name = folderName(session.name, session.createdAt);
    const auto created = co_await m_client.createFolder(name, *parent, *token);
    if (!self)
        co_return tl::unexpected(driveError(DriveError::Code::notConnected));
    if (!created)
        co_return tl::unexpected(Error{created.error()});
    // Kept as the session's folder before it is shared, so a share that fails (a Workspace
    // may forbid links for anyone) is tried again on this folder, not on a new one. Noted as
    // unshared first: a stop between the two steps leaves a share to repeat, not a folder
    // whose link might be given out unshared.
    co_await m_auth.rememberFolderShare(*created, true);
    if (!self)
        co_return tl::unexpected(driveError(DriveError::Code::notConnected));
    const auto stored = co_await m_sessions.setDriveFolder(sessionId, *created);
    if (!self)
        co_return tl::unexpected(driveError(DriveError::Code::notConnected));
    if (!stored)
        co_return tl::unexpected(Error{stored.error()});
    co_return co_await shareFolder(*created, *token);
}

QCoro::Task<tl::expected<QString, Error>> DriveUploadService::shareFolder(QString folderId,
                                                                          QString token) {
    QPointer<DriveUploadService> self(this);
    const auto shared = co_await m_client.shareWithAnyone(folderId, token);
    if (!self)
        co_return tl::unexpected(driveError(DriveError::Code::notConnected));
    if (!shared)
        co_return tl::unexpected(Error{shared.error()});
    co_await m_auth.rememberFolderShare(folderId, false);
    co_return folderId;
}

QCoro::Task<tl::expected<QString, Error>> DriveUploadService::rootFolder(QString token) {
    // Sessions whose folders are made at the same time share one lookup, so they never
    // create "Kilapo" twice.
    if (m_rootLookup) {
        FolderFlight::Joined joined{m_rootLookup};
        co_return co_await joined;
    }
    const auto flight = std::make_shared<FolderFlight>();
    m_rootLookup = flight;
    QPointer<DriveUploadService> self(this);
    const auto result = co_await lookUpRootFolder(token);
    if (self && m_rootLookup == flight)
        m_rootLookup.reset();
    flight->finish(result);
    co_return result;
}

QCoro::Task<tl::expected<QString, Error>> DriveUploadService::lookUpRootFolder(QString token) {
    QPointer<DriveUploadService> self(this);
    const QString rootName = QString::fromLatin1(rootFolderName);
    const std::optional<QString> remembered =
        m_auth.account() ? m_auth.account()->rootFolderId : std::nullopt;
    if (remembered) {
        if (m_rootVerified)
            co_return QString(*remembered);
        const auto live = co_await m_client.isLive(*remembered, token);
        if (!self)
            co_return tl::unexpected(driveError(DriveError::Code::notConnected));
        if (!live)
            co_return tl::unexpected(Error{live.error()});
        if (*live) {
            m_rootVerified = true;
            co_return QString(*remembered);
        }
    }

    const auto found = co_await m_client.findRootFolder(rootName, token);
    if (!self)
        co_return tl::unexpected(driveError(DriveError::Code::notConnected));
    if (!found)
        co_return tl::unexpected(Error{found.error()});
    QString id;
    if (*found) {
        id = **found;
    } else {
        const auto created = co_await m_client.createFolder(rootName, std::nullopt, token);
        if (!self)
            co_return tl::unexpected(driveError(DriveError::Code::notConnected));
        if (!created)
            co_return tl::unexpected(Error{created.error()});
        id = *created;
    }
    co_await m_auth.rememberRootFolder(id);
    if (self)
        m_rootVerified = true;
    co_return id;
}

QString DriveUploadService::folderName(const QString &customer, const QDateTime &createdAt) {
    return withoutControlCharacters(customer) + QStringLiteral(" - ") +
           QLocale::c().toString(createdAt.toLocalTime(), QStringLiteral("HH:mm dd-MM-yyyy"));
}

// Files

QCoro::Task<void> DriveUploadService::uploadFile(SessionFileRecord file, QString folderId) {
    if (!file.id)
        co_return;
    QPointer<DriveUploadService> self(this);
    const qint64 fileId = *file.id;
    const std::optional<QString> path = localFile(m_files.root(), file.localPath);
    const QString mimeType = mimeTypeFor(file.fileName);
    for (std::size_t tries = 0;; ++tries) {
        // A failed write of the row's state does not stop the try.
        co_await m_sessions.markUploading(fileId);
        if (!self)
            co_return;
        tl::expected<std::optional<QString>, Error> uploaded =
            tl::unexpected(driveError(DriveError::Code::missingFile));
        if (path)
            uploaded = co_await tryUpload(*path, file.fileName, mimeType, folderId);
        if (!self)
            co_return;
        if (uploaded) {
            co_await m_sessions.markUploaded(fileId, *uploaded, QDateTime::currentDateTimeUtc());
            co_return;
        }
        co_await m_sessions.markFailed(fileId, message(uploaded.error()));
        if (!self || endsTries(uploaded.error()) || tries == backoff.size())
            co_return;
        co_await m_sleeper(backoff.at(tries));
        if (!self)
            co_return;
    }
}

QCoro::Task<tl::expected<std::optional<QString>, Error>>
DriveUploadService::tryUpload(QString filePath, QString name, QString mimeType, QString folderId) {
    QPointer<DriveUploadService> self(this);
    const auto token = co_await m_auth.validAccessToken();
    if (!self)
        co_return tl::unexpected(driveError(DriveError::Code::notConnected));
    if (!token)
        co_return tl::unexpected(widen(token.error()));
    const auto link = co_await m_client.upload(filePath, name, mimeType, folderId, *token);
    if (!link)
        co_return tl::unexpected(Error{link.error()});
    co_return *link;
}

// Texts

QString DriveUploadService::message(const Error &error) {
    if (const auto *drive = std::get_if<DriveError>(&error))
        return drive->message();
    if (const auto *auth = std::get_if<GoogleDriveAuthError>(&error))
        return auth->message();
    if (const auto *keychain = std::get_if<KeychainStore::Failure>(&error))
        return QStringLiteral("The secret store couldn't be used (error %1).")
            .arg(keychain->status);
    if (std::holds_alternative<KeychainStore::EncodeError>(error))
        return QStringLiteral("The Google Drive account couldn't be saved.");
    return std::get<DatabaseError>(error).message;
}
