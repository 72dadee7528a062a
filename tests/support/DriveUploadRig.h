#pragma once

#include "Platform/VirtualClock.h"
#include "Repositories/SessionRepository.h"
#include "Services/GoogleDrive/DriveUploadService.h"
#include "Services/GoogleDrive/GoogleDriveAuthService.h"
#include "Services/Secrets/KeychainStore.h"
#include "Services/Storage/FileStore.h"
#include "support/FakeDriveServer.h"
#include "support/FakeGoogleOAuth.h"
#include "support/TestDatabase.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

// The upload queue with real parts around it: a migrated database, a storage root in a
// temporary folder, the Drive sign-in over the session's Secret Service (an item of its own)
// with Google's token endpoint played locally, and Drive played by FakeDriveServer. The
// service's retry pauses are recorded and shortened to a millisecond, or, given a clock, slept
// on that clock; their random part is left out (each pause is its longest).
class DriveUploadRig {
public:
    static const QString accessToken;
    static const QString clientId;

    explicit DriveUploadRig(
        std::chrono::milliseconds sweepInterval = DriveUploadService::defaultSweepInterval,
        std::shared_ptr<VirtualClock> clock = nullptr);
    ~DriveUploadRig();
    DriveUploadRig(const DriveUploadRig &) = delete;
    DriveUploadRig &operator=(const DriveUploadRig &) = delete;

    // Signs the booth in as a previous run left it: the account stored, then loaded.
    void connect(std::optional<QString> rootFolderId = std::nullopt,
                 std::chrono::seconds tokenLifetime = std::chrono::hours(1));
    // Signs the booth in with another account (as staff connecting it would leave it: no root
    // folder remembered).
    void connectAs(const QString &email, const QString &token);

    // A paid session; answers its id.
    QString addSession(const QString &name = QStringLiteral("Ayu"),
                       const QDateTime &createdAt = QDateTime::currentDateTimeUtc());
    void setDriveFolder(const QString &sessionId, const QString &folderId);
    // Writes the bytes to sessions/<id>/<name> under the storage root and records the file.
    qint64 addFile(const QString &sessionId, const QString &fileName, const QByteArray &bytes,
                   SessionFileRecord::Kind kind = SessionFileRecord::Kind::photo);
    // Records a file whose local path is given as it is; nothing is written.
    qint64 recordFile(const QString &sessionId, const QString &fileName, const QString &localPath);

    [[nodiscard]] SessionFileRecord file(qint64 fileId) const;
    [[nodiscard]] std::vector<SessionFileRecord> files(const QString &sessionId) const;
    [[nodiscard]] std::optional<QString> driveFolderOf(const QString &sessionId) const;
    // The service's retry pauses so far.
    [[nodiscard]] const std::vector<std::chrono::milliseconds> &pauses() const { return *m_pauses; }

    // Turns the event loop until no session's upload task runs.
    bool waitUntilIdle(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // A new service in place of the old one, over the same database, storage and sign-in, as
    // after a restart of the booth.
    void restartService();
    // The same, at once, whatever the old service is doing: as after the booth was killed.
    void killService();
    // Restarts the service with the client's time-outs (5 s idle, 20 s a request, unless set).
    void useTimeouts(GoogleDriveClient::Timeouts timeouts);
    // Restarts the service with its time read off `clock` (its pauses stay as they are).
    void useClock(std::shared_ptr<MonotonicClock> clock);
    // Restarts the service on another rig's Drive: a second booth of the same Drive account,
    // with a database, storage and sign-in of its own.
    void useDriveOf(const DriveUploadRig &other);

    TestDatabase database;
    SessionRepository sessions;
    QTemporaryDir storage;
    FileStore fileStore;
    FakeDriveServer drive;
    FakeGoogleOAuth google;
    std::shared_ptr<KeychainStore> keychain;
    GoogleDriveAuthService auth;
    SessionConfigSnapshot package;

private:
    std::shared_ptr<std::vector<std::chrono::milliseconds>> m_pauses;
    // Ends sleeps on the clock when the rig goes.
    QObject m_sleepContext;
    DriveUploadService::Options m_options;

public:
    std::unique_ptr<DriveUploadService> service;
};
