#pragma once

#include "Database/DatabaseError.h"
#include "Database/Records/SessionFileRecord.h"
#include "Database/Records/SessionRecord.h"
#include "Platform/MonotonicClock.h"
#include "Repositories/KeptUploadSession.h"
#include "Repositories/SessionDriveFolder.h"
#include "Services/GoogleDrive/DriveError.h"
#include "Services/GoogleDrive/GoogleDriveAuthError.h"
#include "Services/GoogleDrive/GoogleDriveAuthService.h"
#include "Services/GoogleDrive/GoogleDriveClient.h"
#include "Services/Secrets/KeychainStore.h"
#include "Shared/SharedFlight.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <variant>

class FileStore;
class SessionRepository;

// Carries every session's rendered photos and videos to Google Drive in the background: one
// folder per session inside the booth's root folder "Kilapo", shared with anyone who has the
// link, and the session's files uploaded into it one after the other, each with up to three
// tries. The outcome of every file is written to its `session_files` row, never reported to
// the caller.
//
// A session's folder is kept once made, with the account that made it and whether its share
// still has to be made, in the session's row: a share that fails is tried again on the same
// folder whatever happens to the sign-in meanwhile, and the folder's id is only handed out once
// the share holds. A folder the connected account cannot reach (made in another account, gone
// from Drive, or in Drive's trash, itself or through a parent) is replaced by a new one in the
// connected account, into which every file of the session goes up again, those still going
// into the old one too; nothing is deleted from Drive. When the replaced folder's link had
// been given out, the session's row keeps that the customer is owed the new one, and
// newLinkOwed() tells whoever lets the customer know, until they record it sent: the e-mail
// needs only the backend and the link, so it is said whichever account is connected by then,
// and while other files of the session are still uploading or failing.
//
// Each folder request takes the account (its e-mail, token and root folder) once at its start
// and records what it makes as that account's: staff connecting another account meanwhile
// cannot get one account's folder or root recorded as the other's, and a folder finished for
// an account no longer connected is not given out. A root folder deleted in Drive while the
// booth runs (Drive answers 404 for it as a parent), or moved to its trash (Drive makes the
// session's folder in the trash), is found or made again at once.
//
// A session's folder carries the session's id from its creation. A request to make it goes to
// Drive once, noted in the session's row before it goes: Drive may make the folder and its
// answer be lost, and the next request (after a restart too) looks in that parent for the folder
// carrying the session's id before it asks again. Never by its name: two customers of one name
// in one minute, on this booth or on another of the account, have folders of one name.
//
// Drive refusing the access token (401) refreshes it once and repeats the request. Pauses
// between tries grow (about 1 s, then 2 s, each shortened by a random part so booths that failed
// together do not retry together) and are never shorter than Drive's "Retry-After", which is
// honoured up to the sweep's interval.
//
// A file's upload session is kept with its row from before its first byte goes: a try cut
// off (a stall, the answer's bound, the connection lost, the booth stopped or restarted) is
// followed by one that asks Drive what it holds and sends only the rest, or takes the file
// Drive already has, so a file goes into the folder once. A session is let go, and the file
// goes up in a new one from byte 0 within the same try, only on Drive's word that it can never
// complete the file: opened for bytes of another size or at an address that does not read; a
// status query answered 404, 410 or 400, a Range that cannot be this file's, or 401 or 403 still
// with a renewed token. Never on what the booth's own bytes of a cut try, still arriving after
// it, could have caused: a resumed PUT refused, or a 308 holding the whole file (the file being
// made), lets it go only once nothing of the booth's can still arrive (the answer bound past the
// booth's last body on it, Drive's count unchanged between two status queries) and Drive still
// says the same. Anything else (no answer, Drive failing, busy or rate-limited) keeps it.
//
// A queue keyed by session: a session has at most one upload task at a time, and requests
// for a running session are folded into one more pass. Sessions upload side by side, but only
// a few files go up at once: on one slow uplink shared by a backlog, each of them still moves
// fast enough to finish. The
// session asked for last (the customer at the result screen) takes the next free place before
// those the sweep picked up. A sweep, started by start() each time
// the app becomes active, picks up whatever is still pending or failed, and every new link
// still owed (that one also while Drive is not connected).
//
// Lives on the GUI thread. The container owns it; tasks still running when it goes end at
// their next step without touching it.
class DriveUploadService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool connected READ isConnected NOTIFY connectedChanged)
    Q_PROPERTY(QStringList activeSessions READ activeSessionList NOTIFY activeSessionsChanged)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)

public:
    // Whatever a folder or a file can fail with.
    using Error = std::variant<DriveError, GoogleDriveAuthError, KeychainStore::Failure,
                               KeychainStore::EncodeError, DatabaseError>;
    // Waits that long on the monotonic clock.
    using Sleeper = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;

    static constexpr std::chrono::milliseconds defaultSweepInterval{300'000};
    // The longest pauses after a file's first and second failed try; each is drawn between
    // half of it and all of it.
    static constexpr std::array<std::chrono::milliseconds, 2> backoff{
        std::chrono::milliseconds(1000), std::chrono::milliseconds(2000)};
    static constexpr const char *rootFolderName = "Kilapo";
    // Rounds of one folder request: a token renewed, or another account connected meanwhile.
    static constexpr int maxFolderRounds = 3;
    // Files going up at once: on one slow uplink shared by a backlog, few enough that each
    // still moves. Folder and share requests have connections of their own in the client.
    static constexpr int maxUploadsAtOnce = 4;

    struct Options {
        std::chrono::milliseconds sweepInterval = defaultSweepInterval;
        Sleeper sleeper; // empty: a timer on the monotonic clock
        // A fraction from 0 to 1 for the random part of a pause; empty: a random one.
        std::function<double()> jitter;
        GoogleDriveClient::Endpoints endpoints = GoogleDriveClient::Endpoints::configured();
        GoogleDriveClient::Timeouts timeouts;
        std::shared_ptr<MonotonicClock> clock; // empty: the system's monotonic clock
    };

    DriveUploadService(GoogleDriveAuthService &auth, const SessionRepository &sessions,
                       const FileStore &files, QObject *parent = nullptr);
    DriveUploadService(GoogleDriveAuthService &auth, const SessionRepository &sessions,
                       const FileStore &files, Options options, QObject *parent = nullptr);
    ~DriveUploadService() override;

    // While the Drive sign-in has an account.
    [[nodiscard]] bool isConnected() const;
    // Sessions whose upload task is running.
    [[nodiscard]] const QSet<QString> &activeSessions() const { return m_activeSessions; }
    [[nodiscard]] QStringList activeSessionList() const;
    [[nodiscard]] bool isSweeping() const { return m_sweepLoop != nullptr; }
    // Why the queue is not moving: the text of the latest folder that could not be made or
    // file whose tries all failed; empty once a file goes up, and when the account changes.
    [[nodiscard]] const QString &failure() const { return m_failure; }

    // Replaces the sweep loop with a new one that sweeps at once, then after every interval.
    // Files left "uploading" by an earlier run become "failed" once per process, before its
    // first try (normally at the first start); later starts leave "uploading" rows alone:
    // in this process they are uploads still running.
    void start();
    // Ends the sweep loop; running uploads go on.
    void stop();
    // Queues every session that still has files to upload, oldest first (only while Drive is
    // connected), then tells again of every new link still owed to a customer, whichever
    // account is connected and whether or not the session is uploading; never of a folder
    // whose share is still to be made, one this run knows is gone, or one withheld.
    QCoro::Task<void> sweep();
    // Queues one session, asked for now: its files go up before those of sessions waiting
    // since earlier. Returns at once; does nothing while Drive is not connected.
    void upload(const QString &sessionId);
    // The session's Drive folder id, made and shared when the session has none. Overlapping
    // calls for a session share one attempt.
    QCoro::Task<tl::expected<QString, Error>> folder(QString sessionId);

    // "<customer> - HH:mm dd-MM-yyyy", the time in the device's time zone; the customer's
    // name without control characters or direction marks.
    [[nodiscard]] static QString folderName(const QString &customer, const QDateTime &createdAt);
    // The pause after a failed try (0 for the first): from half of its back-off to all of it
    // as `fraction` goes from 0 to 1, and at least Drive's "Retry-After", honoured up to the
    // sweep's interval.
    [[nodiscard]] static std::chrono::milliseconds
    retryPause(std::size_t tries, const Error &error, double fraction,
               std::chrono::milliseconds sweepInterval);
    // The text recorded as a file's last error.
    [[nodiscard]] static QString message(const Error &error);

Q_SIGNALS:
    void connectedChanged();
    void activeSessionsChanged();
    void failureChanged();
    // The session's customer is owed the link of `folderId`, shared: it replaced a folder whose
    // link they were given (another account, or the folder gone from Drive or in its trash).
    // Said once the new folder is shared, and again at each hand-out of it and at each sweep
    // until the session's row records it sent (SessionRepository::markDriveLinkSent).
    void newLinkOwed(const QString &sessionId, const QString &folderId);

private:
    // One folder creation (or root lookup) in flight; callers that overlap it join it.
    using FolderFlight = SharedFlight<tl::expected<QString, Error>>;
    struct SweepLoop;

    QCoro::Task<void> runSweepLoop(std::shared_ptr<SweepLoop> loop);
    // Queues the session behind those asked for.
    void queue(const QString &sessionId);
    QCoro::Task<void> resetStaleUploadsOnce();
    QCoro::Task<void> runSession(QString sessionId);
    QCoro::Task<void> runUpload(QString sessionId);
    enum class FolderStep { ready, share, create };

    QCoro::Task<tl::expected<QString, Error>> makeFolder(QString sessionId);
    [[nodiscard]] std::optional<QString> connectedEmail() const;
    // The folder's id for a caller that gives its link out; `linkOwed`: the session's row says
    // the customer is owed it.
    QString handOut(const QString &sessionId, const QString &folderId, bool linkOwed);
    // Whether the customer may be told the link of the session's folder now: shared, and not
    // gone or withheld in this run.
    [[nodiscard]] bool mayTellLink(const SessionDriveFolder &folder) const;
    // Whether the session's row owes its customer the link of that folder, its folder now.
    QCoro::Task<bool> owesLink(QString sessionId, QString folderId);
    [[nodiscard]] FolderStep nextStep(const SessionDriveFolder &folder,
                                      const std::optional<QString> &email) const;
    QCoro::Task<tl::expected<QString, Error>> placeFolder(SessionRecord session,
                                                          SessionDriveFolder folder,
                                                          FolderStep step,
                                                          GoogleDriveAuthService::Access access);
    QCoro::Task<tl::expected<QString, Error>>
    createSessionFolder(SessionRecord session, std::optional<QString> replaced, bool handedOut,
                        GoogleDriveAuthService::Access access);
    // The session's folder of that name in the parent, made now and marked with the session's
    // id; or, when the session's row notes an earlier request to make it there that went
    // unanswered (Drive may have made it), the one Drive holds with that mark, if any.
    QCoro::Task<tl::expected<GoogleDriveClient::Folder, Error>>
    placeSessionFolder(QString sessionId, QString name, QString parent,
                       GoogleDriveAuthService::Access access);
    QCoro::Task<tl::expected<QString, Error>> shareFolder(QString sessionId, QString folderId,
                                                          QString token);
    QCoro::Task<void> adoptLegacyShares();
    QCoro::Task<tl::expected<QString, Error>> rootFolder(GoogleDriveAuthService::Access access);
    QCoro::Task<tl::expected<QString, Error>>
    lookUpRootFolder(GoogleDriveAuthService::Access access);
    void forgetRootFolder(const QString &email, const QString &folderId);
    enum class FileOutcome {
        done,           // uploaded, or its tries are over
        folderGone,     // the folder is gone or in Drive's trash: it is to be replaced
        folderReplaced, // the session has another folder by now
    };
    QCoro::Task<FileOutcome> uploadFile(SessionFileRecord file, QString folderId);
    // One try: on with the file's upload session when an earlier try opened one, else a new
    // session, kept with the file's row before its bytes go.
    QCoro::Task<tl::expected<GoogleDriveClient::Uploaded, Error>>
    tryUpload(qint64 fileId, QString filePath, QString name, QString mimeType, QString folderId,
              bool &folderGone);
    // Asks Drive what it holds of the kept session and sends the rest. None when Drive says the
    // session can never complete the file: it is then let go.
    QCoro::Task<std::optional<tl::expected<GoogleDriveClient::Uploaded, Error>>>
    resumeUpload(qint64 fileId, KeptUploadSession kept, QString filePath, QString mimeType,
                 qint64 size);
    // The token for the next status query of a session that refused `token` (none: the address
    // alone): the booth's current one, then a renewed one.
    QCoro::Task<tl::expected<QString, Error>> nextSessionToken(std::optional<QString> token);
    // What this run knows of an upload session that bears on letting it go.
    struct SessionWatch {
        // Bytes of the booth's may reach the session until the answer bound after this: the
        // end of its latest body that got no answer. A session first seen in this run counts
        // from then, as a body of an earlier run may still be on its way.
        MonotonicClock::TimePoint lastSent;
        std::optional<qint64> count;       // Drive's count at the latest status query
        std::optional<qint64> refusedFrom; // where the latest refused resumed PUT started
    };
    SessionWatch &watch(const QString &address);
    // Takes Drive's count from a status query; answers whether nothing of the booth's can still
    // reach the session: the answer bound passed since its last body, the count unchanged.
    bool settle(const QString &address, qint64 count);
    // A resumed PUT from `offset` refused: whether Drive refused one from there before and
    // nothing can have changed since (`settled`).
    bool refusedAgain(const QString &address, qint64 offset, bool settled);
    [[nodiscard]] std::chrono::milliseconds pauseAfter(std::size_t tries, const Error &error) const;
    void setActive(const QString &sessionId, bool active);
    void setFailure(const QString &text);

    GoogleDriveAuthService &m_auth;
    const SessionRepository &m_sessions;
    const FileStore &m_files;
    GoogleDriveClient m_client;
    std::chrono::milliseconds m_sweepInterval;
    std::chrono::milliseconds m_answerBound;
    std::shared_ptr<MonotonicClock> m_clock;
    Sleeper m_sleeper;
    std::function<double()> m_jitter;

    QSet<QString> m_activeSessions;
    QSet<QString> m_rerun;
    // Places for files going up, and the sessions asked for by upload(), the latest highest.
    TaskGate m_uploadSlots{maxUploadsAtOnce};
    QHash<QString, int> m_askedSessions;
    int m_asks = 0;
    std::map<QString, std::shared_ptr<FolderFlight>> m_folderTasks;
    // Root lookups in flight, by the account they look in.
    std::map<QString, std::shared_ptr<FolderFlight>> m_rootLookups;
    // Session folders Drive reported gone in this run, and those this run made.
    QSet<QString> m_lostFolders;
    QSet<QString> m_madeFolders;
    // The root folder confirmed in this run, by account.
    QHash<QString, QString> m_verifiedRoots;
    // Folders made for an account that was no longer connected when they were done: never
    // given out.
    QSet<QString> m_withheldFolders;
    // Upload sessions kept for files, by address.
    QHash<QString, SessionWatch> m_sessionWatches;
    QString m_failure;
    // The account the failure belongs to.
    std::optional<QString> m_failureAccount;
    bool m_adoptingLegacyShares = false;
    bool m_staleUploadsReset = false;
    bool m_connected = false;
    std::shared_ptr<SweepLoop> m_sweepLoop;
};
