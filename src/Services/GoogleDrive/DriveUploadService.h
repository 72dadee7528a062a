#pragma once

#include "Database/DatabaseError.h"
#include "Database/Records/SessionFileRecord.h"
#include "Services/GoogleDrive/DriveError.h"
#include "Services/GoogleDrive/GoogleDriveAuthError.h"
#include "Services/GoogleDrive/GoogleDriveClient.h"
#include "Services/Secrets/KeychainStore.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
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
class GoogleDriveAuthService;
class SessionRepository;

// Carries every session's rendered photos and videos to Google Drive in the background: one
// folder per session inside the booth's root folder "Kilapo", shared with anyone who has the
// link (a folder is kept once made; a share that fails is tried again on it, and its id is
// only handed out once the share holds), and the session's files uploaded into it one after the
// other, each with up to three tries. The outcome of every file is written to its `session_files`
// row, never reported to the caller.
//
// A queue keyed by session: a session has at most one upload task at a time, and requests
// for a running session are folded into one more pass. A sweep, started by start() each time
// the app becomes active, picks up whatever is still pending or failed.
//
// Lives on the GUI thread. The container owns it; tasks still running when it goes end at
// their next step without touching it.
class DriveUploadService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool connected READ isConnected NOTIFY connectedChanged)
    Q_PROPERTY(QStringList activeSessions READ activeSessionList NOTIFY activeSessionsChanged)

public:
    // Whatever a folder or a file can fail with.
    using Error = std::variant<DriveError, GoogleDriveAuthError, KeychainStore::Failure,
                               KeychainStore::EncodeError, DatabaseError>;
    // Waits that long on the monotonic clock.
    using Sleeper = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;

    static constexpr std::chrono::milliseconds defaultSweepInterval{300'000};
    // The pauses after a file's first and second failed try.
    static constexpr std::array<std::chrono::milliseconds, 2> backoff{
        std::chrono::milliseconds(1000), std::chrono::milliseconds(2000)};
    static constexpr const char *rootFolderName = "Kilapo";

    struct Options {
        std::chrono::milliseconds sweepInterval = defaultSweepInterval;
        Sleeper sleeper; // empty: a timer on the monotonic clock
        GoogleDriveClient::Endpoints endpoints = GoogleDriveClient::Endpoints::configured();
        GoogleDriveClient::Timeouts timeouts;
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

    // Replaces the sweep loop with a new one that sweeps at once, then after every interval.
    // Files left "uploading" by an earlier run become "failed" once per process, before its
    // first try (normally at the first start); later starts leave "uploading" rows alone:
    // in this process they are uploads still running.
    void start();
    // Ends the sweep loop; running uploads go on.
    void stop();
    // Queues every session that still has files to upload, oldest first.
    QCoro::Task<void> sweep();
    // Queues one session. Returns at once; does nothing while Drive is not connected.
    void upload(const QString &sessionId);
    // The session's Drive folder id, made and shared when the session has none. Overlapping
    // calls for a session share one attempt.
    QCoro::Task<tl::expected<QString, Error>> folder(QString sessionId);

    // "<customer> - HH:mm dd-MM-yyyy", the time in the device's time zone; the customer's
    // name without control characters or direction marks.
    [[nodiscard]] static QString folderName(const QString &customer, const QDateTime &createdAt);
    // The text recorded as a file's last error.
    [[nodiscard]] static QString message(const Error &error);

Q_SIGNALS:
    void connectedChanged();
    void activeSessionsChanged();

private:
    struct FolderFlight;
    struct SweepLoop;

    QCoro::Task<void> runSweepLoop(std::shared_ptr<SweepLoop> loop);
    QCoro::Task<void> resetStaleUploadsOnce();
    QCoro::Task<void> runSession(QString sessionId);
    QCoro::Task<void> runUpload(QString sessionId);
    QCoro::Task<tl::expected<QString, Error>> makeFolder(QString sessionId);
    QCoro::Task<tl::expected<QString, Error>> shareFolder(QString folderId, QString token);
    QCoro::Task<tl::expected<QString, Error>> rootFolder(QString token);
    QCoro::Task<tl::expected<QString, Error>> lookUpRootFolder(QString token);
    QCoro::Task<void> uploadFile(SessionFileRecord file, QString folderId);
    QCoro::Task<tl::expected<std::optional<QString>, Error>>
    tryUpload(QString filePath, QString name, QString mimeType, QString folderId);
    void setActive(const QString &sessionId, bool active);

    GoogleDriveAuthService &m_auth;
    const SessionRepository &m_sessions;
    const FileStore &m_files;
    GoogleDriveClient m_client;
    std::chrono::milliseconds m_sweepInterval;
    Sleeper m_sleeper;

    QSet<QString> m_activeSessions;
    QSet<QString> m_rerun;
    std::map<QString, std::shared_ptr<FolderFlight>> m_folderTasks;
    std::shared_ptr<FolderFlight> m_rootLookup;
    bool m_rootVerified = false;
    bool m_staleUploadsReset = false;
    bool m_connected = false;
    std::shared_ptr<SweepLoop> m_sweepLoop;
};
