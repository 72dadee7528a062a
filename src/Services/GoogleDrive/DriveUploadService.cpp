#include "Services/GoogleDrive/DriveUploadService.h"

#include "Platform/SteadyClock.h"
#include "Repositories/SessionRepository.h"
#include "Services/GoogleDrive/GoogleDriveAuthService.h"
#include "Services/Storage/FileStore.h"
#include "Shared/Validation.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>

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

std::optional<DriveError> driveRejection(const Error &error, int status) {
    const auto *drive = std::get_if<DriveError>(&error);
    if (drive && drive->code == DriveError::Code::rejected && drive->statusCode == status)
        return *drive;
    return std::nullopt;
}

// Drive no longer takes the access token (Google may end one before its time).
bool isUnauthorized(const Error &error) {
    return driveRejection(error, 401).has_value();
}

bool isNotFound(const Error &error) {
    return driveRejection(error, 404).has_value();
}

// Drive refuses the credentials of a request on an upload session; a rate limit is no refusal.
bool isAccessRefusal(const DriveError &error) {
    return error.code == DriveError::Code::rejected && !error.rateLimited &&
           (error.statusCode == 401 || error.statusCode == 403);
}

// Whether Drive may have carried the request out though the booth heard no usable answer: none
// came, it came unreadable, or Drive failed midway. A refusal (4xx) made nothing.
bool mayHaveActed(const DriveError &error) {
    if (error.code == DriveError::Code::rejected)
        return error.statusCode >= 500;
    return error.code == DriveError::Code::offline ||
           error.code == DriveError::Code::invalidResponse;
}

// A try whose file was recorded anew while it ran: the row no longer waits for these bytes.
DatabaseError recordedAnew() {
    DatabaseError error;
    error.message = QStringLiteral("The file was recorded again during its upload.");
    return error;
}

// Stored fully encoded, so it reads back as the same address.
KeptUploadSession keptSession(const QUrl &session, qint64 size) {
    return KeptUploadSession{session.toString(QUrl::FullyEncoded), size};
}

// The request to make a session's folder in the parent, in the account of `access`.
AskedDriveFolder askedIn(const GoogleDriveAuthService::Access &access, const QString &parent) {
    return AskedDriveFolder{access.email, parent};
}

double randomFraction() {
    return QRandomGenerator::global()->generateDouble();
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
      m_answerBound(options.timeouts.request),
      m_clock(options.clock ? std::move(options.clock) : std::make_shared<SteadyClock>()),
      m_sleeper(options.sleeper ? std::move(options.sleeper) : Sleeper(monotonicSleep)),
      m_jitter(options.jitter ? std::move(options.jitter)
                              : std::function<double()>(randomFraction)),
      m_failureAccount(auth.isConnected() ? std::optional<QString>(auth.email()) : std::nullopt),
      m_connected(auth.isConnected()) {
    connect(&m_auth, &GoogleDriveAuthService::accountChanged, this, [this] {
        adoptLegacyShares();
        if (connectedEmail() != m_failureAccount) {
            m_failureAccount = connectedEmail();
            setFailure(QString());
        }
        if (m_connected == m_auth.isConnected())
            return;
        m_connected = m_auth.isConnected();
        Q_EMIT connectedChanged();
    });
    adoptLegacyShares();
}

DriveUploadService::~DriveUploadService() {
    if (m_sweepLoop)
        m_sweepLoop->cancel();
}

bool DriveUploadService::isConnected() const {
    return m_auth.isConnected();
}

void DriveUploadService::setFailure(const QString &text) {
    if (text == m_failure)
        return;
    m_failure = text;
    Q_EMIT failureChanged();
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
    QPointer<DriveUploadService> self(this);
    if (isConnected()) {
        const auto sessions = co_await m_sessions.sessionsToUpload();
        if (!self)
            co_return;
        if (sessions) {
            for (const SessionRecord &session : *sessions)
                queue(session.id);
        }
    }
    // A new link whose e-mail failed, or was cut off by a stop, is asked for again. The e-mail
    // needs only the backend and the link: the folder stays in Drive, shared, holding the
    // customer's files, whichever account is connected now (or none), and while another file
    // of the session keeps failing. The mailer sends only while the row still owes that
    // folder, one e-mail at a time, so a session replacing its folder meanwhile is safe.
    const auto owed = co_await m_sessions.owedDriveLinks();
    if (!self || !owed)
        co_return;
    for (const OwedDriveLink &link : *owed) {
        if (mayTellLink(link.folder))
            Q_EMIT newLinkOwed(link.sessionId, *link.folder.folderId);
    }
}

bool DriveUploadService::mayTellLink(const SessionDriveFolder &folder) const {
    if (!folder.folderId || folder.sharePending)
        return false;
    const QString &id = *folder.folderId;
    // Gone from Drive, as this run learnt; or made for an account no longer connected when it
    // was done, so it may hold none of the files.
    if (m_lostFolders.contains(id) || m_withheldFolders.contains(id))
        return false;
    // An earlier version kept a share still to be made with the account.
    const std::optional<GoogleDriveAccount> &account = m_auth.account();
    return !account || !account->unsharedFolderIds.contains(id);
}

// The queue

void DriveUploadService::upload(const QString &sessionId) {
    if (!isConnected())
        return;
    m_askedSessions.insert(sessionId, ++m_asks);
    queue(sessionId);
}

void DriveUploadService::queue(const QString &sessionId) {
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
    m_askedSessions.remove(sessionId);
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
        setFailure(text);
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
        const FileOutcome outcome = co_await uploadFile(file, *folderId);
        if (!self)
            co_return;
        if (outcome == FileOutcome::done)
            continue;
        // Replaced while this pass ran: the pass the replacement asked for takes every file
        // into the new folder.
        if (outcome == FileOutcome::folderReplaced)
            co_return;
        // The next pass makes a new folder for the session's files. A folder made in this run
        // that is gone already waits for the sweep, so a Drive that keeps losing them cannot
        // keep the queue making folders.
        m_lostFolders.insert(*folderId);
        if (!m_madeFolders.contains(*folderId))
            queue(sessionId);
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
    // A further round only after Drive refused the token and it was renewed, or after staff
    // connected another account while the folder was being made.
    bool renewed = false;
    for (int round = 0; round < maxFolderRounds; ++round) {
        const auto placed = co_await m_sessions.driveFolder(sessionId);
        if (!self)
            co_return tl::unexpected(driveError(DriveError::Code::notConnected));
        if (!placed)
            co_return tl::unexpected(Error{placed.error()});
        if (!placed->has_value())
            co_return tl::unexpected(driveError(DriveError::Code::missingFile));
        const SessionDriveFolder folder = **placed;
        // A folder made and shared before needs no request, so this works while Drive is
        // disconnected.
        if (nextStep(folder, connectedEmail()) == FolderStep::ready)
            co_return handOut(sessionId, *folder.folderId, folder.linkOwed);
        // The account, its token and its root are taken once: whatever this round makes is
        // that account's, even if another is connected before it ends.
        const auto access = co_await m_auth.access();
        if (!self)
            co_return tl::unexpected(driveError(DriveError::Code::notConnected));
        if (!access)
            co_return tl::unexpected(widen(access.error()));
        const FolderStep step = nextStep(folder, access->email);
        if (step == FolderStep::ready)
            co_return handOut(sessionId, *folder.folderId, folder.linkOwed);
        const auto done = co_await placeFolder(session, folder, step, *access);
        if (!self)
            co_return tl::unexpected(driveError(DriveError::Code::notConnected));
        if (done) {
            const bool linkOwed = co_await owesLink(sessionId, *done);
            if (!self)
                co_return tl::unexpected(driveError(DriveError::Code::notConnected));
            if (connectedEmail() == access->email)
                co_return handOut(sessionId, *done, linkOwed);
            // Made in an account that is no longer connected: its link would never get the
            // files that go up from now on, so it is not given out. Kept on the row as that
            // account's; the next round gives the session a folder in the connected account.
            m_withheldFolders.insert(*done);
            if (!isConnected())
                break;
            continue;
        }
        if (renewed || !isUnauthorized(done.error()))
            co_return done;
        renewed = true;
        const auto renewal = co_await m_auth.renewAccessToken(access->token);
        if (!self)
            co_return tl::unexpected(driveError(DriveError::Code::notConnected));
        if (!renewal)
            co_return tl::unexpected(widen(renewal.error()));
    }
    co_return tl::unexpected(
        Error{GoogleDriveAuthError::of(GoogleDriveAuthError::Code::notConnected)});
}

std::optional<QString> DriveUploadService::connectedEmail() const {
    const std::optional<GoogleDriveAccount> &account = m_auth.account();
    if (!account)
        return std::nullopt;
    return account->email;
}

QString DriveUploadService::handOut(const QString &sessionId, const QString &folderId,
                                    bool linkOwed) {
    // The customer holds the link of a folder this one replaced: tell them this one, as soon as
    // it is shared and at each later hand-out, until their e-mail has gone. A withheld folder
    // may hold none of the files: its link waits for the folder that replaces it.
    if (linkOwed && !m_withheldFolders.contains(folderId))
        Q_EMIT newLinkOwed(sessionId, folderId);
    return folderId;
}

QCoro::Task<bool> DriveUploadService::owesLink(QString sessionId, QString folderId) {
    // A failed read tells nothing now; the next sweep asks again.
    const auto placed = co_await m_sessions.driveFolder(sessionId);
    co_return placed && placed->has_value() && (*placed)->folderId == folderId &&
        (*placed)->linkOwed;
}

DriveUploadService::FolderStep
DriveUploadService::nextStep(const SessionDriveFolder &folder,
                             const std::optional<QString> &email) const {
    if (!folder.folderId || m_lostFolders.contains(*folder.folderId))
        return FolderStep::create;
    // Made in another account: this one cannot put files in it.
    if (email && folder.account && *folder.account != *email)
        return FolderStep::create;
    // An earlier version kept the mark with the account until it is moved to the row.
    const std::optional<GoogleDriveAccount> &account = m_auth.account();
    const bool legacyMark = email && account && account->email == *email &&
                            account->unsharedFolderIds.contains(*folder.folderId);
    if (folder.sharePending || legacyMark)
        return FolderStep::share;
    return FolderStep::ready;
}

QCoro::Task<tl::expected<QString, Error>>
DriveUploadService::placeFolder(SessionRecord session, SessionDriveFolder folder, FolderStep step,
                                GoogleDriveAuthService::Access access) {
    QPointer<DriveUploadService> self(this);
    if (step == FolderStep::share) {
        const auto shared = co_await shareFolder(session.id, *folder.folderId, access.token);
        if (!self)
            co_return tl::unexpected(driveError(DriveError::Code::notConnected));
        // Gone, or not this account's: a new folder takes its place.
        if (shared || !isNotFound(shared.error()))
            co_return shared;
    }
    // Only a shared folder's link was ever given out.
    const bool handedOut = step == FolderStep::create && folder.folderId.has_value() &&
                           !folder.sharePending && !m_withheldFolders.contains(*folder.folderId);
    co_return co_await createSessionFolder(session, folder.folderId, handedOut, access);
}

QCoro::Task<tl::expected<QString, Error>>
DriveUploadService::createSessionFolder(SessionRecord session, std::optional<QString> replaced,
                                        bool handedOut, GoogleDriveAuthService::Access access) {
    QPointer<DriveUploadService> self(this);
    const QString name = folderName(session.name, session.createdAt);
    std::optional<QString> made;
    // A second try only when the root folder turned out gone or in the trash.
    for (int tries = 0; !made; ++tries) {
        const auto parent = co_await rootFolder(access);
        if (!self)
            co_return tl::unexpected(driveError(DriveError::Code::notConnected));
        if (!parent)
            co_return tl::unexpected(parent.error());
        const auto created = co_await placeSessionFolder(session.id, name, *parent, access);
        if (!self)
            co_return tl::unexpected(driveError(DriveError::Code::notConnected));
        if (created && !created->trashed) {
            made = created->id;
            continue;
        }
        // Drive knows no such parent (staff deleted the root folder while the booth runs), or
        // made the folder in its trash (staff moved the root there: Drive still takes folders
        // and files in it, and empties it later). Forget the root and find or make it again,
        // now. A folder made in the trash is left there.
        if (!created && !isNotFound(created.error()))
            co_return tl::unexpected(created.error());
        forgetRootFolder(access.email, *parent);
        if (access.rootFolderId == *parent)
            access.rootFolderId.reset();
        if (tries > 0) {
            if (!created)
                co_return tl::unexpected(created.error());
            // In the trash again, inside the root Drive had just found or made outside it.
            co_return tl::unexpected(driveError(DriveError::Code::invalidResponse));
        }
    }
    // Kept as the session's folder, its share still to be made, before it is shared: a share
    // that fails (a Workspace may forbid links for anyone) is tried again on this folder, not
    // on a new one, and a stop between the two steps leaves a share to repeat, not a folder
    // whose link might be given out unshared. It is the account's that made it. A customer
    // given the replaced folder's link is owed the new one, kept with the session until the
    // e-mail has gone.
    const auto stored =
        co_await m_sessions.placeDriveFolder(session.id, *made, access.email, handedOut);
    if (!self)
        co_return tl::unexpected(driveError(DriveError::Code::notConnected));
    if (!stored)
        co_return tl::unexpected(Error{stored.error()});
    m_madeFolders.insert(*made);
    if (replaced) {
        m_lostFolders.remove(*replaced);
        // The files uploaded into the old folder are pending again: another pass takes them.
        queue(session.id);
    }
    co_return co_await shareFolder(session.id, *made, access.token);
}

QCoro::Task<tl::expected<GoogleDriveClient::Folder, Error>>
DriveUploadService::placeSessionFolder(QString sessionId, QString name, QString parent,
                                       GoogleDriveAuthService::Access access) {
    using Placed = tl::expected<GoogleDriveClient::Folder, Error>;
    QPointer<DriveUploadService> self(this);
    // Unread, a folder Drive may have made unanswered could not be looked for: no new one.
    const auto noted = co_await m_sessions.askedDriveFolder(sessionId);
    if (!self)
        co_return Placed(tl::unexpected(driveError(DriveError::Code::notConnected)));
    if (!noted)
        co_return Placed(tl::unexpected(Error{noted.error()}));
    const AskedDriveFolder asked = askedIn(access, parent);
    if (*noted == asked) {
        // Drive may have made it with the answer lost. Found by the session's own mark, never
        // by its name (another customer of that name in that minute, on this booth or another
        // of the account, has it too), it is the session's; a search that fails makes none.
        const auto found = co_await m_client.findSessionFolder(sessionId, parent, access.token);
        if (!self)
            co_return Placed(tl::unexpected(driveError(DriveError::Code::notConnected)));
        if (!found)
            co_return Placed(tl::unexpected(Error{found.error()}));
        if (*found)
            co_return Placed(GoogleDriveClient::Folder{**found, false});
    }
    // Noted with the session before the request goes: an answer lost, even to a restart, is
    // looked for before Drive is asked again. Not noted, nothing is asked.
    const auto noting = co_await m_sessions.noteDriveFolderAsked(sessionId, asked);
    if (!self)
        co_return Placed(tl::unexpected(driveError(DriveError::Code::notConnected)));
    if (!noting)
        co_return Placed(tl::unexpected(Error{noting.error()}));
    if (!*noting)
        co_return Placed(tl::unexpected(driveError(DriveError::Code::missingFile)));
    const auto created = co_await m_client.createFolder(name, parent, access.token, sessionId);
    if (!self)
        co_return Placed(tl::unexpected(driveError(DriveError::Code::notConnected)));
    if (created)
        co_return Placed(*created);
    // Refused, Drive made nothing. A failed write costs the next request one search.
    if (!mayHaveActed(created.error())) {
        co_await m_sessions.forgetDriveFolderAsked(sessionId, asked);
        if (!self)
            co_return Placed(tl::unexpected(driveError(DriveError::Code::notConnected)));
    }
    co_return Placed(tl::unexpected(Error{created.error()}));
}

QCoro::Task<tl::expected<QString, Error>>
DriveUploadService::shareFolder(QString sessionId, QString folderId, QString token) {
    QPointer<DriveUploadService> self(this);
    const auto shared = co_await m_client.shareWithAnyone(folderId, token);
    if (!self)
        co_return tl::unexpected(driveError(DriveError::Code::notConnected));
    if (!shared)
        co_return tl::unexpected(Error{shared.error()});
    // A failed write leaves the mark: the share is then made once more, which Drive takes.
    co_await m_sessions.markDriveFolderShared(sessionId, folderId);
    co_return folderId;
}

QCoro::Task<void> DriveUploadService::adoptLegacyShares() {
    const std::optional<GoogleDriveAccount> &account = m_auth.account();
    if (m_adoptingLegacyShares || !account || account->unsharedFolderIds.isEmpty())
        co_return;
    m_adoptingLegacyShares = true;
    QPointer<DriveUploadService> self(this);
    const QStringList folderIds = account->unsharedFolderIds;
    const QString email = account->email;
    const auto marked = co_await m_sessions.markDriveSharesPending(folderIds, email);
    if (!self)
        co_return;
    m_adoptingLegacyShares = false;
    // Dropped from the account only once the rows hold them; a failed write tries again at
    // the next change of the account or the next start.
    if (marked)
        co_await m_auth.forgetLegacyShares(folderIds);
}

QCoro::Task<tl::expected<QString, Error>>
DriveUploadService::rootFolder(GoogleDriveAuthService::Access access) {
    // Sessions whose folders are made at the same time in one account share one lookup, so
    // they never create "Kilapo" twice.
    const auto running = m_rootLookups.find(access.email);
    if (running != m_rootLookups.end()) {
        FolderFlight::Joined joined{running->second};
        co_return co_await joined;
    }
    const QString email = access.email;
    const auto flight = std::make_shared<FolderFlight>();
    m_rootLookups.emplace(email, flight);
    QPointer<DriveUploadService> self(this);
    const auto result = co_await lookUpRootFolder(access);
    if (self) {
        const auto entry = m_rootLookups.find(email);
        if (entry != m_rootLookups.end() && entry->second == flight)
            m_rootLookups.erase(entry);
    }
    flight->finish(result);
    co_return result;
}

QCoro::Task<tl::expected<QString, Error>>
DriveUploadService::lookUpRootFolder(GoogleDriveAuthService::Access access) {
    QPointer<DriveUploadService> self(this);
    const QString rootName = QString::fromLatin1(rootFolderName);
    const std::optional<QString> remembered = access.rootFolderId;
    const auto verified = m_verifiedRoots.constFind(access.email);
    if (verified != m_verifiedRoots.constEnd()) {
        const QString id = *verified;
        // A new sign-in of the account forgot it.
        if (remembered != id)
            co_await m_auth.rememberRootFolder(access.email, id);
        co_return id;
    }
    if (remembered) {
        const auto live = co_await m_client.isLive(*remembered, access.token);
        if (!self)
            co_return tl::unexpected(driveError(DriveError::Code::notConnected));
        if (!live)
            co_return tl::unexpected(Error{live.error()});
        if (*live) {
            m_verifiedRoots.insert(access.email, *remembered);
            co_return QString(*remembered);
        }
    }

    const auto found = co_await m_client.findRootFolder(rootName, access.token);
    if (!self)
        co_return tl::unexpected(driveError(DriveError::Code::notConnected));
    if (!found)
        co_return tl::unexpected(Error{found.error()});
    QString id;
    if (*found) {
        id = **found;
    } else {
        const auto created = co_await m_client.createFolder(rootName, std::nullopt, access.token);
        if (!self)
            co_return tl::unexpected(driveError(DriveError::Code::notConnected));
        if (!created)
            co_return tl::unexpected(Error{created.error()});
        // My Drive's root is never in the trash.
        id = created->id;
    }
    // Stored with the account that looked it up, and only there.
    co_await m_auth.rememberRootFolder(access.email, id);
    if (self)
        m_verifiedRoots.insert(access.email, id);
    co_return id;
}

void DriveUploadService::forgetRootFolder(const QString &email, const QString &folderId) {
    const auto verified = m_verifiedRoots.find(email);
    if (verified != m_verifiedRoots.end() && *verified == folderId)
        m_verifiedRoots.erase(verified);
}

QString DriveUploadService::folderName(const QString &customer, const QDateTime &createdAt) {
    return withoutControlCharacters(customer) + QStringLiteral(" - ") +
           QLocale::c().toString(createdAt.toLocalTime(), QStringLiteral("HH:mm dd-MM-yyyy"));
}

// Files

QCoro::Task<DriveUploadService::FileOutcome> DriveUploadService::uploadFile(SessionFileRecord file,
                                                                            QString folderId) {
    if (!file.id)
        co_return FileOutcome::done;
    QPointer<DriveUploadService> self(this);
    const qint64 fileId = *file.id;
    const std::optional<QString> path = localFile(m_files.root(), file.localPath);
    const QString mimeType = mimeTypeFor(file.fileName);
    for (std::size_t tries = 0;; ++tries) {
        // The file waits for its place as it is, pending or failed: only its try is
        // "uploading", and no time-out runs while it waits.
        auto turn = m_uploadSlots.turn(m_askedSessions.value(file.sessionId, 0));
        TaskGate::Slot place = co_await turn;
        if (!self || !place)
            co_return FileOutcome::done;
        // Begun only while the folder is still the session's: one that replaced it meanwhile
        // gets the file. A failed write of the row's state does not stop the try.
        const auto begun = co_await m_sessions.markUploadingInto(fileId, folderId);
        if (!self)
            co_return FileOutcome::done;
        if (begun && !*begun)
            co_return FileOutcome::folderReplaced;
        bool folderGone = false;
        tl::expected<GoogleDriveClient::Uploaded, Error> uploaded =
            tl::unexpected(driveError(DriveError::Code::missingFile));
        if (path)
            uploaded =
                co_await tryUpload(fileId, *path, file.fileName, mimeType, folderId, folderGone);
        if (!self)
            co_return FileOutcome::done;
        // Another file takes the place while this one's row is written or it pauses.
        place = TaskGate::Slot();
        if (uploaded && uploaded->trashed) {
            // Into Drive's trash with its folder: the file goes up again into the folder that
            // replaces it, like one whose folder is gone.
            co_await m_sessions.requeueUpload(fileId);
            co_return FileOutcome::folderGone;
        }
        if (uploaded) {
            setFailure(QString());
            // A replacement of the folder meanwhile has sent the row back to pending: this
            // changes it no more.
            co_await m_sessions.markUploaded(fileId, uploaded->webViewLink,
                                             QDateTime::currentDateTimeUtc());
            co_return FileOutcome::done;
        }
        const QString text = message(uploaded.error());
        co_await m_sessions.markFailed(fileId, text);
        if (!self)
            co_return FileOutcome::done;
        if (folderGone)
            co_return FileOutcome::folderGone;
        if (endsTries(uploaded.error()) || tries == backoff.size()) {
            setFailure(text);
            co_return FileOutcome::done;
        }
        co_await m_sleeper(pauseAfter(tries, uploaded.error()));
        if (!self)
            co_return FileOutcome::done;
    }
}

std::chrono::milliseconds DriveUploadService::pauseAfter(std::size_t tries,
                                                         const Error &error) const {
    return retryPause(tries, error, m_jitter(), m_sweepInterval);
}

std::chrono::milliseconds DriveUploadService::retryPause(std::size_t tries, const Error &error,
                                                         double fraction,
                                                         std::chrono::milliseconds sweepInterval) {
    using std::chrono::milliseconds;
    const milliseconds ceiling = backoff.at(std::min(tries, backoff.size() - 1));
    const milliseconds half = ceiling / 2;
    const double part = std::clamp(fraction, 0.0, 1.0);
    milliseconds pause = half + milliseconds(qint64(double((ceiling - half).count()) * part));
    const auto *drive = std::get_if<DriveError>(&error);
    if (drive && drive->retryAfter) {
        const milliseconds asked =
            std::min(milliseconds(*drive->retryAfter), std::max(sweepInterval, ceiling));
        pause = std::max(pause, asked);
    }
    return pause;
}

QCoro::Task<tl::expected<GoogleDriveClient::Uploaded, Error>>
DriveUploadService::tryUpload(qint64 fileId, QString filePath, QString name, QString mimeType,
                              QString folderId, bool &folderGone) {
    QPointer<DriveUploadService> self(this);
    const QFileInfo info(filePath);
    if (!info.isFile())
        co_return tl::unexpected(driveError(DriveError::Code::missingFile));
    const qint64 size = info.size();
    // A session an earlier try opened (in this run or before a restart): Drive may hold part of
    // the file, or all of it with its answer lost on the way. Unread, it would be a second
    // session, and a second file once both complete.
    const auto kept = co_await m_sessions.uploadSession(fileId, folderId);
    if (!self)
        co_return tl::unexpected(driveError(DriveError::Code::notConnected));
    if (!kept)
        co_return tl::unexpected(Error{kept.error()});
    if (kept->has_value()) {
        auto resumed = co_await resumeUpload(fileId, **kept, filePath, mimeType, size);
        if (!self)
            co_return tl::unexpected(driveError(DriveError::Code::notConnected));
        if (resumed)
            co_return std::move(*resumed);
    }

    const auto token = co_await m_auth.validAccessToken();
    if (!self)
        co_return tl::unexpected(driveError(DriveError::Code::notConnected));
    if (!token)
        co_return tl::unexpected(widen(token.error()));
    QString used = *token;
    auto session = co_await m_client.startUpload(name, mimeType, folderId, size, used);
    if (!self)
        co_return tl::unexpected(driveError(DriveError::Code::notConnected));
    if (!session && isUnauthorized(Error{session.error()})) {
        const auto renewed = co_await m_auth.renewAccessToken(used);
        if (!self)
            co_return tl::unexpected(driveError(DriveError::Code::notConnected));
        if (!renewed)
            co_return tl::unexpected(widen(renewed.error()));
        used = *renewed;
        session = co_await m_client.startUpload(name, mimeType, folderId, size, used);
        if (!self)
            co_return tl::unexpected(driveError(DriveError::Code::notConnected));
    }
    if (!session) {
        const Error failure{session.error()};
        // Drive knows no such parent: ask whether the folder itself is gone (trashed, deleted,
        // or out of this account's reach) before giving up on it.
        if (isNotFound(failure)) {
            const auto live = co_await m_client.isLive(folderId, used);
            if (!self)
                co_return tl::unexpected(driveError(DriveError::Code::notConnected));
            folderGone = live.has_value() && !*live;
        }
        co_return tl::unexpected(failure);
    }
    // Kept before a byte goes, so a try cut off from here on goes on from what Drive holds; not
    // kept, no byte goes.
    const KeptUploadSession opened = keptSession(*session, size);
    const auto stored = co_await m_sessions.keepUploadSession(fileId, folderId, opened);
    if (!self)
        co_return tl::unexpected(driveError(DriveError::Code::notConnected));
    if (!stored)
        co_return tl::unexpected(Error{stored.error()});
    // The file was recorded anew meanwhile: its new bytes go up in a try of their own.
    if (!*stored)
        co_return tl::unexpected(Error{recordedAnew()});
    const auto sent = co_await m_client.sendFile(*session, filePath, mimeType, 0);
    if (!self)
        co_return tl::unexpected(driveError(DriveError::Code::notConnected));
    if (sent)
        co_return *sent;
    if (sent.error().code != DriveError::Code::rejected)
        watch(opened.address).lastSent = m_clock->now();
    // Refused for good before any earlier body of ours could reach it, it can never complete
    // the file: the next try opens another.
    if (GoogleDriveClient::isSessionRefused(sent.error())) {
        m_sessionWatches.remove(opened.address);
        co_await m_sessions.forgetUploadSession(fileId);
    }
    co_return tl::unexpected(Error{sent.error()});
}

QCoro::Task<std::optional<tl::expected<GoogleDriveClient::Uploaded, Error>>>
DriveUploadService::resumeUpload(qint64 fileId, KeptUploadSession kept, QString filePath,
                                 QString mimeType, qint64 size) {
    using Outcome = tl::expected<GoogleDriveClient::Uploaded, Error>;
    QPointer<DriveUploadService> self(this);
    const QString address = kept.address;
    const QUrl session(address, QUrl::StrictMode);
    // Opened for other bytes, or an address that no longer reads as one (an earlier version
    // stored it decoded): it can never complete this file. A session kept without its size is
    // asked with this one, which Drive refuses when it is not the session's.
    const bool serves = (!kept.size || *kept.size == size) && m_client.isSessionAddress(session);
    // Asked with the address alone, then, while Drive refuses access, with the booth's token,
    // then with a renewed one: the grant that opened the session may be gone, or the token stale.
    std::optional<QString> token;
    for (int round = 0; serves; ++round) {
        const auto held = co_await m_client.uploadStatus(session, size, token);
        if (!self)
            co_return Outcome(tl::unexpected(driveError(DriveError::Code::notConnected)));
        using State = GoogleDriveClient::Held::State;
        DriveError refusal;
        if (!held) {
            refusal = held.error();
            // No answer, Drive failing or busy, an answer not understood: asked again next try.
            if (!GoogleDriveClient::isSessionRefused(refusal))
                co_return Outcome(tl::unexpected(Error{refusal}));
        } else if (held->state == State::complete) {
            // Drive has the whole file: its answer was lost. It is never sent again.
            m_sessionWatches.remove(address);
            co_return Outcome(held->uploaded);
        } else if (held->state == State::expired || held->state == State::unusable) {
            // Drive forgot the session (they last about a week), or holds what cannot be this
            // file's.
            break;
        } else {
            const bool settled = settle(address, held->bytes);
            if (held->state == State::whole) {
                // Every byte is in: Drive may be making the file, and says so soon.
                if (settled)
                    break;
                co_return Outcome(tl::unexpected(driveError(DriveError::Code::offline)));
            }
            const auto sent =
                co_await m_client.sendFile(session, filePath, mimeType, held->bytes, token);
            if (!self)
                co_return Outcome(tl::unexpected(driveError(DriveError::Code::notConnected)));
            if (sent) {
                m_sessionWatches.remove(address);
                co_return Outcome(*sent);
            }
            refusal = sent.error();
            if (refusal.code != DriveError::Code::rejected) {
                // Cut without an answer: its bytes may still be on their way.
                watch(address).lastSent = m_clock->now();
                co_return Outcome(tl::unexpected(Error{refusal}));
            }
            // Bytes of a cut try that reached Drive after the query refuse a PUT from behind
            // them, while they may still complete the session.
            const bool mayAskAgain = isAccessRefusal(refusal) && round < 2;
            if (!mayAskAgain || !m_client.takesToken(session)) {
                if (GoogleDriveClient::isSessionRefused(refusal) &&
                    refusedAgain(address, held->bytes, settled))
                    break;
                co_return Outcome(tl::unexpected(Error{refusal}));
            }
        }
        // Access refused, to the query or to the PUT: asked again with the booth's token, then
        // with a renewed one, where a token may go.
        if (!isAccessRefusal(refusal) || round == 2 || !m_client.takesToken(session))
            break;
        const auto next = co_await nextSessionToken(token);
        if (!self)
            co_return Outcome(tl::unexpected(driveError(DriveError::Code::notConnected)));
        if (!next)
            co_return Outcome(tl::unexpected(next.error()));
        token = *next;
    }
    // A new session starts from byte 0; this one cannot complete, so it makes no second file.
    // Kept, every try would ask it again.
    m_sessionWatches.remove(address);
    const auto forgotten = co_await m_sessions.forgetUploadSession(fileId);
    if (!self)
        co_return Outcome(tl::unexpected(driveError(DriveError::Code::notConnected)));
    if (!forgotten)
        co_return Outcome(tl::unexpected(Error{forgotten.error()}));
    co_return std::nullopt;
}

QCoro::Task<tl::expected<QString, DriveUploadService::Error>>
DriveUploadService::nextSessionToken(std::optional<QString> token) {
    if (!token) {
        const auto current = co_await m_auth.validAccessToken();
        if (!current)
            co_return tl::unexpected(widen(current.error()));
        co_return *current;
    }
    const auto renewed = co_await m_auth.renewAccessToken(*token);
    if (!renewed)
        co_return tl::unexpected(widen(renewed.error()));
    co_return *renewed;
}

DriveUploadService::SessionWatch &DriveUploadService::watch(const QString &address) {
    auto found = m_sessionWatches.find(address);
    if (found == m_sessionWatches.end())
        found = m_sessionWatches.insert(address, SessionWatch{m_clock->now(), {}, {}});
    return *found;
}

bool DriveUploadService::settle(const QString &address, qint64 count) {
    SessionWatch &session = watch(address);
    const bool unchanged = session.count == count;
    session.count = count;
    return unchanged && m_clock->now() - session.lastSent >= m_answerBound;
}

bool DriveUploadService::refusedAgain(const QString &address, qint64 offset, bool settled) {
    SessionWatch &session = watch(address);
    const bool again = session.refusedFrom == offset;
    session.refusedFrom = offset;
    return settled && again;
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
