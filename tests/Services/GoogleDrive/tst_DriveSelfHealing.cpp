// The upload queue heals itself while the booth runs: a root folder deleted in Drive or moved
// to its trash, another account connected while requests are on the wire, many sessions
// meeting an ended token at once, and a customer whose folder had to be replaced after they
// got its link.
#include "Repositories/SessionRepository.h"
#include "Services/Backend/BackendCredentialsStore.h"
#include "Services/Backend/KilapoAPIClient.h"
#include "Services/Backend/PhotoEmailService.h"
#include "Services/Backend/ReplacedLinkMailer.h"
#include "Services/GoogleDrive/DriveFolderLink.h"
#include "Services/GoogleDrive/DriveUploadService.h"
#include "support/DriveUploadRig.h"
#include "support/FakeBackendServer.h"
#include "support/SecretServicePrecondition.h"
#include "support/SessionRows.h"

#include "Platform/VirtualClock.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <optional>

using Answer = FakeDriveServer::Answer;
using Request = FakeDriveServer::Request;
using Status = SessionFileRecord::UploadStatus;
using FolderResult = tl::expected<QString, DriveUploadService::Error>;
using namespace std::chrono_literals;

namespace {

const QString accountA = QStringLiteral("studio.a@example.com");
const QString accountB = QStringLiteral("studio.b@example.com");
const QString tokenA = QStringLiteral("ya29.account-a");
const QString tokenB = QStringLiteral("ya29.account-b");
const QString emailPath = QStringLiteral("/api/__internal__/kilapo/email/photo-qr");
const QString tokenPath = QString::fromLatin1(FakeGoogleOAuth::tokenPath);

bool isSessionFolderCreation(const Request &request) {
    return request.method == "POST" && request.path == QLatin1String("/drive/v3/files") &&
           request.json().value(QLatin1String("name")).toString() != QLatin1String("Kilapo");
}

bool isRootSearch(const Request &request) {
    return request.method == "GET" && request.query.hasQueryItem(QStringLiteral("q"));
}

bool isUploadStart(const Request &request) {
    return request.method == "POST" && request.path == QLatin1String("/upload/drive/v3/files");
}

QString linkText(const QString &folderId) {
    return driveFolderLink(folderId)->toString(QUrl::FullyEncoded);
}

// Answers the first request the predicate picks late, with what Drive made of it when it came.
FakeDriveServer::Script slowFirst(bool (*predicate)(const Request &)) {
    auto done = std::make_shared<bool>(false);
    return [done, predicate](const Request &request) -> std::optional<Answer> {
        if (*done || !predicate(request))
            return std::nullopt;
        *done = true;
        return Answer::slow(1000ms);
    };
}

// The booth's backend for the photo e-mail.
struct Backend {
    FakeBackendServer server;
    KilapoAPIClient client{server.baseUrl()};
    BackendCredentialsStore store;
    PhotoEmailService photoEmail{client, store};

    Backend() {
        store.setCurrent(BackendCredentials{"booth-7", "ak_live_5f2c9e"});
        server.respond("POST", emailPath, FakeBackendServer::Response::empty(204));
    }

    [[nodiscard]] QList<FakeBackendServer::Request> emails() const {
        return server.requests(emailPath);
    }
};

bool linkOwed(const DriveUploadRig &rig, const QString &session) {
    return SessionRows::must(rig.sessions.driveFolder(session))->linkOwed;
}

} // namespace

class TestDriveSelfHealing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { KILAPO_REQUIRE_SECRET_SERVICE(); }

    // Staff delete the booth's "Kilapo" folder in Drive while the booth runs, or remove it on
    // Drive's web page, which moves it to the trash: Drive answers 404 for a deleted parent but
    // still takes folders and files in a trashed one, which go when the trash is emptied. The
    // next folder request makes the root again, outside the trash, and goes on; the customer
    // gets a link that holds their files, without a restart. A customer who had the link of a
    // folder that went with the root is e-mailed the new one, once.
    void lostRootIsMadeAgainWithoutARestart_data() {
        QTest::addColumn<bool>("trashed");
        QTest::addColumn<bool>("sessionFolderInside");
        QTest::newRow("deleted; a new session's folder") << false << false;
        QTest::newRow("deleted; a session whose folder went with it") << false << true;
        QTest::newRow("in the trash; a new session's folder") << true << false;
        QTest::newRow("in the trash; a session whose folder went with it") << true << true;
    }

    void lostRootIsMadeAgainWithoutARestart() {
        QFETCH(bool, trashed);
        QFETCH(bool, sessionFolderInside);
        DriveUploadRig rig;
        Backend backend;
        ReplacedLinkMailer mailer(*rig.service, rig.sessions, backend.photoEmail);
        rig.connect();
        const QString first = rig.addSession(QStringLiteral("Ayu"));
        rig.addFile(first, QStringLiteral("photo-1.jpg"), "jpeg");
        QVERIFY(await(rig.service->folder(first)).has_value());
        rig.service->upload(first);
        QVERIFY(rig.waitUntilIdle());
        const QString oldRoot = rig.auth.account()->rootFolderId.value_or(QString());
        QVERIFY(!oldRoot.isEmpty());
        const QString oldFolder = *rig.driveFolderOf(first);

        if (trashed) {
            rig.drive.setTrashed(oldRoot, true);
            QVERIFY(rig.drive.isTrashed(oldFolder));
        } else {
            rig.drive.deleteItem(oldRoot);
            QVERIFY(!rig.drive.item(oldFolder));
        }
        QString session = first;
        if (sessionFolderInside) {
            // The videos are rendered after the root is gone.
            rig.addFile(first, QStringLiteral("slideshow.mp4"), "mp4");
        } else {
            session = rig.addSession(QStringLiteral("Budi"));
            rig.addFile(session, QStringLiteral("photo-1.jpg"), "jpeg");
        }

        // The result screen asks for the link, and the sweeps go on as they do.
        std::optional<QString> given;
        if (!sessionFolderInside) {
            const FolderResult link = await(rig.service->folder(session));
            QVERIFY(link.has_value());
            given = *link;
        }
        for (int sweeps = 0; sweeps < 3; ++sweeps) {
            await(rig.service->sweep());
            QVERIFY(rig.waitUntilIdle());
        }

        const QString newRoot = rig.auth.account()->rootFolderId.value_or(QString());
        QVERIFY(!newRoot.isEmpty());
        QVERIFY(newRoot != oldRoot);
        QVERIFY(rig.drive.item(newRoot));
        QVERIFY(!rig.drive.isTrashed(newRoot));
        const QString folder = *rig.driveFolderOf(session);
        QVERIFY(folder != oldFolder);
        QCOMPARE(rig.drive.item(folder)->parents, QStringList(newRoot));
        QVERIFY(!rig.drive.isTrashed(folder));
        QCOMPARE(rig.drive.item(folder)->permissions.size(), 1);
        if (given)
            QCOMPARE(*given, folder);
        for (const SessionFileRecord &row : rig.files(session)) {
            QCOMPARE(row.uploadStatus, Status::uploaded);
            const QString fileId = row.driveUrl->section(QLatin1Char('/'), 5, 5);
            QCOMPARE(rig.drive.item(fileId)->parents, QStringList(folder));
            QVERIFY(!rig.drive.isTrashed(fileId));
        }
        QCOMPARE(rig.drive.childNames(folder),
                 sessionFolderInside
                     ? QStringList({QStringLiteral("photo-1.jpg"), QStringLiteral("slideshow.mp4")})
                     : QStringList(QStringLiteral("photo-1.jpg")));
        QCOMPARE(rig.service->failure(), QString());
        // The link now given out is the new folder's.
        QCOMPARE(await(rig.service->folder(session)), FolderResult(folder));
        // A customer who had the link of a folder that went with the root hears of the new one,
        // once.
        QTest::qWait(100);
        const int emails = sessionFolderInside ? 1 : 0;
        QCOMPARE(backend.emails().size(), emails);
        if (sessionFolderInside)
            QCOMPARE(backend.emails().first().json().value(QLatin1String("photoUrl")).toString(),
                     driveFolderLink(folder)->toString(QUrl::FullyEncoded));
        QVERIFY(!SessionRows::must(rig.sessions.driveFolder(session))->linkOwed);
    }

    // Staff connect account B while a folder request of account A is on the wire: the folder
    // Drive made in A stays A's, and the link handed out is a folder of B, which gets the
    // files. Nothing of A is recorded as B's.
    void accountSwitchDuringAFolderRequest_data() {
        QTest::addColumn<bool>("duringRootLookup");
        QTest::newRow("the session folder's creation") << false;
        QTest::newRow("the root folder's search") << true;
    }

    void accountSwitchDuringAFolderRequest() {
        QFETCH(bool, duringRootLookup);
        DriveUploadRig rig;
        rig.drive.setAccessToken(tokenA, accountA);
        rig.connectAs(accountA, tokenA);
        const QString rootOfA = rig.drive.addFolder(QStringLiteral("Kilapo"));
        if (!duringRootLookup)
            await(rig.auth.rememberRootFolder(accountA, rootOfA));
        rig.drive.setScript(slowFirst(duringRootLookup ? isRootSearch : isSessionFolderCreation));
        const QString session = rig.addSession();
        const qint64 file = rig.addFile(session, QStringLiteral("photo-1.jpg"), "jpeg");

        auto asking = rig.service->folder(session);
        QTRY_COMPARE(
            rig.drive.countRequests(duringRootLookup ? isRootSearch : isSessionFolderCreation), 1);
        // A's sign-in stays valid at Google; the booth now works in B.
        rig.drive.setAccessToken(tokenB, accountB);
        rig.drive.addAccessToken(tokenA, accountA);
        rig.connectAs(accountB, tokenB);
        const FolderResult link = await(std::move(asking));

        QVERIFY(link.has_value());
        const auto given = rig.drive.item(*link);
        QCOMPARE(given->owner, accountB);
        QCOMPARE(given->permissions.size(), 1);
        // B's root is B's own folder, remembered with B only.
        const std::optional<QString> rootOfB = rig.auth.account()->rootFolderId;
        QVERIFY(rootOfB);
        QVERIFY(*rootOfB != rootOfA);
        QCOMPARE(rig.drive.item(*rootOfB)->owner, accountB);
        QCOMPARE(given->parents, QStringList(*rootOfB));
        const auto stored =
            await(rig.keychain->read<GoogleDriveAccount>(KeychainStore::Key::googleDrive));
        QCOMPARE(stored.value()->rootFolderId, rootOfB);
        QCOMPARE(SessionRows::must(rig.sessions.driveFolder(session))->account,
                 std::optional<QString>(accountB));

        rig.service->upload(session);
        QVERIFY(rig.waitUntilIdle());
        QCOMPARE(rig.file(file).uploadStatus, Status::uploaded);
        QCOMPARE(rig.drive.childNames(*link), QStringList(QStringLiteral("photo-1.jpg")));
    }

    // Many sessions meet an access token Google ended early, at once: one refresh serves them
    // all. Only Google refusing that one refresh signs the booth out, once.
    void concurrent401sShareOneRefresh_data() {
        QTest::addColumn<bool>("refused");
        QTest::newRow("Google gives a new token") << false;
        QTest::newRow("Google refuses the refresh") << true;
    }

    void concurrent401sShareOneRefresh() {
        QFETCH(bool, refused);
        DriveUploadRig rig;
        rig.connect(rig.drive.addFolder(QStringLiteral("Kilapo")));
        QStringList sessions;
        QList<qint64> files;
        for (const QString &name :
             {QStringLiteral("Ayu"), QStringLiteral("Budi"), QStringLiteral("Citra")}) {
            const QString session = rig.addSession(name);
            rig.setDriveFolder(session, rig.drive.addFolder(name));
            files.append(rig.addFile(session, QStringLiteral("photo-1.jpg"), "jpeg"));
            sessions.append(session);
        }
        const QString renewed = QStringLiteral("ya29.renewed");
        rig.drive.setAccessToken(renewed);
        rig.google.holdNext(tokenPath);
        QSignalSpy accountChanged(&rig.auth, &GoogleDriveAuthService::accountChanged);

        for (const QString &session : sessions)
            rig.service->upload(session);
        QTRY_COMPARE(rig.drive.countRequests(isUploadStart), 3);
        QTRY_VERIFY(rig.google.isHolding());
        // Let the other two 401s reach the booth while the refresh is on the wire.
        QTest::qWait(300);
        rig.google.release(refused
                               ? FakeGoogleOAuth::errorAnswer(400, QStringLiteral("invalid_grant"))
                               : FakeGoogleOAuth::tokenAnswer(renewed, 3599));
        QVERIFY(rig.waitUntilIdle());

        QCOMPARE(rig.google.requestsTo(tokenPath).size(), 1);
        for (const qint64 file : files) {
            const SessionFileRecord row = rig.file(file);
            QCOMPARE(row.uploadStatus, refused ? Status::failed : Status::uploaded);
            QCOMPARE(row.uploadAttempts, 1);
            if (refused)
                QCOMPARE(row.lastError, std::optional<QString>(QStringLiteral(
                                            "Google signed this device out. Connect again.")));
        }
        QCOMPARE(rig.auth.isConnected(), !refused);
        // Signed out once, or a new token stored once.
        QCOMPARE(accountChanged.count(), 1);
        if (!refused)
            QCOMPARE(rig.auth.account()->accessToken, renewed);
    }

    // The customer holds the link of a folder the queue had to replace: the photo e-mail goes
    // out again with the new link, once, when the session has an e-mail address.
    void replacedFolderSendsTheNewLinkOnce_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<int>("emails");
        QTest::newRow("with an e-mail address") << "ayu@example.com" << 1;
        QTest::newRow("without an e-mail address") << "" << 0;
    }

    void replacedFolderSendsTheNewLinkOnce() {
        QFETCH(QString, email);
        QFETCH(int, emails);
        DriveUploadRig rig;
        Backend backend;
        ReplacedLinkMailer mailer(*rig.service, rig.sessions, backend.photoEmail);
        rig.drive.setAccessToken(tokenA, accountA);
        rig.connectAs(accountA, tokenA);
        const QString session =
            SessionRows::addSession(rig.sessions, rig.package, QDateTime::currentDateTimeUtc(),
                                    QStringLiteral("Ayu"), email, 35000);
        rig.addFile(session, QStringLiteral("photo-1.jpg"), "jpeg");
        // The result screen gets the link and shows it.
        const FolderResult first = await(rig.service->folder(session));
        QVERIFY(first.has_value());
        rig.service->upload(session);
        QVERIFY(rig.waitUntilIdle());
        QCOMPARE(backend.emails().size(), 0);

        rig.drive.setAccessToken(tokenB, accountB);
        rig.connectAs(accountB, tokenB);
        rig.addFile(session, QStringLiteral("slideshow.mp4"), "mp4");
        rig.service->upload(session);
        QVERIFY(rig.waitUntilIdle());
        const QString replacement = *rig.driveFolderOf(session);
        QVERIFY(replacement != *first);
        QTRY_COMPARE(backend.emails().size(), emails);
        // Later passes and link requests send nothing more.
        await(rig.service->sweep());
        QVERIFY(rig.waitUntilIdle());
        QCOMPARE(await(rig.service->folder(session)), FolderResult(replacement));
        QTest::qWait(100);
        QCOMPARE(backend.emails().size(), emails);
        if (emails == 0)
            return;
        const QJsonObject expected{
            {"deviceId", "booth-7"},
            {"to", QJsonArray{email}},
            {"customerName", "Ayu"},
            {"packageName", "Hemat"},
            {"amount", 35000},
            {"photoUrl", driveFolderLink(replacement)->toString(QUrl::FullyEncoded)}};
        QCOMPARE(backend.emails().first().json(), expected);
    }

    // The new link a customer is owed is kept with their session until its e-mail has gone
    // out: a booth that stops before it, or a backend that fails the sends, leaves it owed, and
    // a later sweep sends it, once it can.
    void owedLinkOutlivesARestartAndAFailedSend_data() {
        QTest::addColumn<bool>("restart");
        QTest::newRow("the booth stops before the e-mail goes") << true;
        QTest::newRow("the backend fails the sends") << false;
    }

    void owedLinkOutlivesARestartAndAFailedSend() {
        QFETCH(bool, restart);
        DriveUploadRig rig;
        Backend backend;
        backend.server.respond(
            "POST", emailPath,
            FakeBackendServer::Response::json(500, QJsonObject{{"message", "Mail relay is down"}}));
        // Before the restart nobody is there to send it.
        std::optional<ReplacedLinkMailer> mailer;
        if (!restart)
            mailer.emplace(*rig.service, rig.sessions, backend.photoEmail);
        rig.drive.setAccessToken(tokenA, accountA);
        rig.connectAs(accountA, tokenA);
        const QString session = rig.addSession(QStringLiteral("Ayu"));
        rig.addFile(session, QStringLiteral("photo-1.jpg"), "jpeg");
        QVERIFY(await(rig.service->folder(session)).has_value());
        rig.service->upload(session);
        QVERIFY(rig.waitUntilIdle());

        rig.drive.setAccessToken(tokenB, accountB);
        rig.connectAs(accountB, tokenB);
        rig.addFile(session, QStringLiteral("slideshow.mp4"), "mp4");
        rig.service->upload(session);
        QVERIFY(rig.waitUntilIdle());
        const QString replacement = *rig.driveFolderOf(session);
        if (!restart)
            QTRY_VERIFY(!backend.emails().isEmpty());
        QTest::qWait(100);
        QCOMPARE(backend.emails().isEmpty(), restart);
        QVERIFY(linkOwed(rig, session));

        if (restart) {
            rig.restartService();
            mailer.emplace(*rig.service, rig.sessions, backend.photoEmail);
        }
        backend.server.respond("POST", emailPath, FakeBackendServer::Response::empty(204));
        const qsizetype failed = backend.emails().size();
        // A sweep told while a failed send is still on its way is dropped: the next one sends.
        const auto sweptUntilSent = [&] {
            await(rig.service->sweep());
            return !linkOwed(rig, session);
        };
        QTRY_VERIFY_WITH_TIMEOUT(sweptUntilSent(), 20000);
        const qsizetype sent = backend.emails().size();
        QVERIFY(sent > failed);
        if (restart)
            QCOMPARE(sent, 1);
        // Sent: later sweeps and link requests send nothing more.
        await(rig.service->sweep());
        QVERIFY(rig.waitUntilIdle());
        QCOMPARE(await(rig.service->folder(session)), FolderResult(replacement));
        await(rig.service->sweep());
        QTest::qWait(200);
        QCOMPARE(backend.emails().size(), sent);
        for (const auto &email : backend.emails())
            QCOMPARE(email.json().value(QLatin1String("photoUrl")).toString(),
                     linkText(replacement));
    }

    // The customer's new folder was made in account B, and its e-mail has not gone out yet
    // when staff connect another account, or disconnect Drive: the folder stays in B's Drive,
    // shared, holding the customer's files, and the e-mail needs only the backend and the
    // link. The next sweep sends it, once.
    void anOwedLinkIsSentWhicheverAccountIsConnected_data() {
        QTest::addColumn<bool>("disconnect");
        QTest::newRow("another account connected") << false;
        QTest::newRow("Drive disconnected") << true;
    }

    void anOwedLinkIsSentWhicheverAccountIsConnected() {
        QFETCH(bool, disconnect);
        DriveUploadRig rig;
        Backend backend;
        const QString session = rig.addSession(QStringLiteral("Ayu"));
        QString owed;
        oweLinkOfAccountB(rig, session, owed);
        if (QTest::currentTestFailed())
            return;

        if (disconnect) {
            await(rig.auth.disconnectAccount());
            QVERIFY(!rig.auth.isConnected());
        } else {
            rig.drive.setAccessToken(tokenA, accountA);
            rig.connectAs(accountA, tokenA);
        }
        ReplacedLinkMailer mailer(*rig.service, rig.sessions, backend.photoEmail);
        await(rig.service->sweep());

        QTRY_COMPARE(backend.emails().size(), 1);
        QCOMPARE(backend.emails().first().json().value(QLatin1String("photoUrl")).toString(),
                 linkText(owed));
        QTRY_VERIFY(!linkOwed(rig, session));
        // The link sent is B's folder, still shared, holding the files; it is still the
        // session's.
        QCOMPARE(rig.drive.item(owed)->owner, accountB);
        QCOMPARE(rig.drive.item(owed)->permissions.size(), 1);
        QCOMPARE(rig.drive.childNames(owed),
                 QStringList({QStringLiteral("photo-1.jpg"), QStringLiteral("slideshow.mp4")}));
        QCOMPARE(rig.driveFolderOf(session), std::optional<QString>(owed));
        // Later sweeps send nothing more.
        await(rig.service->sweep());
        QVERIFY(rig.waitUntilIdle());
        await(rig.service->sweep());
        QTest::qWait(100);
        QCOMPARE(backend.emails().size(), 1);
    }

    // Another file of the session keeps failing (Drive answers 500 for it), so the session is
    // uploading at every sweep and has files to upload after every pass: its owed link goes
    // out all the same, told by a sweep while that file waits for its next try, or by the
    // session's own pass when it hands the folder out.
    void anOwedLinkIsSentWhileAnotherFileKeepsFailing_data() {
        QTest::addColumn<bool>("bySweep");
        QTest::newRow("a sweep while the file waits for its next try") << true;
        QTest::newRow("the session's own pass") << false;
    }

    void anOwedLinkIsSentWhileAnotherFileKeepsFailing() {
        QFETCH(bool, bySweep);
        auto clock = std::make_shared<VirtualClock>();
        DriveUploadRig rig(DriveUploadService::defaultSweepInterval, clock);
        Backend backend;
        const QString broken = QStringLiteral("photo-2.jpg");
        const QString session = rig.addSession(QStringLiteral("Ayu"));
        QString first;
        uploadInAccountA(rig, session, first);
        if (QTest::currentTestFailed())
            return;

        // Staff connect B; nobody is there to send the e-mail yet when the folder is replaced.
        rig.drive.setAccessToken(tokenB, accountB);
        rig.connectAs(accountB, tokenB);
        rig.drive.setScript([broken](const Request &request) -> std::optional<Answer> {
            if (isUploadStart(request) &&
                request.json().value(QLatin1String("name")).toString() == broken)
                return Answer::error(500, QStringLiteral("Backend Error"));
            return std::nullopt;
        });
        const qint64 failing = rig.addFile(session, broken, "jpeg");
        rig.service->upload(session);
        // The broken file has failed once and waits on the clock for its next try.
        QTRY_COMPARE(rig.pauses().size(), std::size_t(1));
        const QString replacement = *rig.driveFolderOf(session);
        QVERIFY(replacement != first);
        QVERIFY(linkOwed(rig, session));
        const auto runOut = [&] {
            clock->advance(10s);
            return rig.service->activeSessions().isEmpty();
        };
        if (!bySweep)
            QTRY_VERIFY_WITH_TIMEOUT(runOut(), 20000);

        ReplacedLinkMailer mailer(*rig.service, rig.sessions, backend.photoEmail);
        if (bySweep)
            await(rig.service->sweep());
        else
            rig.service->upload(session);
        QTRY_COMPARE(backend.emails().size(), 1);
        QCOMPARE(backend.emails().first().json().value(QLatin1String("photoUrl")).toString(),
                 linkText(replacement));
        QTRY_VERIFY(!linkOwed(rig, session));
        QVERIFY(rig.service->activeSessions().contains(session));

        QTRY_VERIFY_WITH_TIMEOUT(runOut(), 20000);
        QCOMPARE(rig.file(failing).uploadStatus, Status::failed);
        QCOMPARE(rig.drive.childNames(replacement), QStringList(QStringLiteral("photo-1.jpg")));
        // Sent once: the file failing on sends nothing more.
        await(rig.service->sweep());
        QTRY_VERIFY_WITH_TIMEOUT(runOut(), 20000);
        QCOMPARE(backend.emails().size(), 1);
    }

    // Only the backend refusing the e-mail itself (400, 422) ends the debt: it is logged with
    // the session and the status, and no later sweep asks again. The booth's key refused (401,
    // 403), a missing route (404), any other answer (a time-out, too many requests, a server
    // error, ...), no answer or no credentials leave it owed: once staff store a key the
    // backend takes, and the backend answers again, a later sweep sends it. A dropped
    // connection is one attempt: the e-mail went out once, not again behind the booth's back.
    void onlyARefusedEmailEndsTheRetries_data() {
        QTest::addColumn<int>("status"); // 0: the connection drops without an answer
        QTest::addColumn<bool>("credentials");
        QTest::addColumn<bool>("settled");
        QTest::newRow("400 Bad Request") << 400 << true << true;
        QTest::newRow("422 Unprocessable Content") << 422 << true << true;
        QTest::newRow("401 Unauthorized: the booth's key refused") << 401 << true << false;
        QTest::newRow("403 Forbidden: the booth's key revoked") << 403 << true << false;
        QTest::newRow("404 Not Found: a route or proxy fault") << 404 << true << false;
        QTest::newRow("409 Conflict, any other answer") << 409 << true << false;
        QTest::newRow("408 Request Timeout") << 408 << true << false;
        QTest::newRow("429 Too Many Requests") << 429 << true << false;
        QTest::newRow("500 Internal Server Error") << 500 << true << false;
        QTest::newRow("503 Service Unavailable") << 503 << true << false;
        QTest::newRow("no answer") << 0 << true << false;
        QTest::newRow("no backend credentials") << 204 << false << false;
    }

    void onlyARefusedEmailEndsTheRetries() {
        QFETCH(int, status);
        QFETCH(bool, credentials);
        QFETCH(bool, settled);
        DriveUploadRig rig;
        Backend backend;
        const QString session = rig.addSession(QStringLiteral("Ayu"));
        QString owed;
        oweLinkOfAccountB(rig, session, owed);
        if (QTest::currentTestFailed())
            return;
        backend.server.respond("POST", emailPath,
                               status == 0
                                   ? FakeBackendServer::Response::closeConnection()
                                   : FakeBackendServer::Response::json(
                                         status, QJsonObject{{"message", "ayu@example.com: no"}}));
        if (!credentials)
            backend.store.setCurrent(std::nullopt);
        ReplacedLinkMailer mailer(*rig.service, rig.sessions, backend.photoEmail);
        if (settled) {
            // The session and the status; neither the address nor the link.
            QTest::ignoreMessage(
                QtWarningMsg,
                QRegularExpression(
                    QStringLiteral("^(?!.*(ayu@example|drive\\.google|%1)).*%2.*%3")
                        .arg(QRegularExpression::escape(owed), QRegularExpression::escape(session))
                        .arg(status)));
        }
        await(rig.service->sweep());

        if (settled) {
            QTRY_VERIFY(!linkOwed(rig, session));
            QCOMPARE(backend.emails().size(), 1);
            await(rig.service->sweep());
            QVERIFY(rig.waitUntilIdle());
            await(rig.service->sweep());
            QTest::qWait(200);
            QCOMPARE(backend.emails().size(), 1);
            return;
        }
        QTRY_COMPARE(backend.emails().size(), credentials ? 1 : 0);
        QTest::qWait(200);
        // One attempt reached the backend, whatever came of it.
        QCOMPARE(backend.emails().size(), credentials ? 1 : 0);
        QVERIFY(linkOwed(rig, session));
        // Staff store a new key, and the backend takes it: a sweep sends the e-mail then, once.
        const QByteArray mendedKey = "ak_live_7d41b0";
        backend.server.handle(
            "POST", emailPath, [mendedKey](const FakeBackendServer::Request &request) {
                return request.header("Authorization") == "Bearer " + mendedKey
                           ? FakeBackendServer::Response::empty(204)
                           : FakeBackendServer::Response::json(401, QJsonObject{{"message", "no"}});
            });
        backend.store.setCurrent(BackendCredentials{"booth-7", QString::fromLatin1(mendedKey)});
        const qsizetype before = backend.emails().size();
        const auto sweptUntilSent = [&] {
            await(rig.service->sweep());
            return backend.emails().size() > before;
        };
        QTRY_VERIFY_WITH_TIMEOUT(sweptUntilSent(), 20000);
        QTRY_VERIFY(!linkOwed(rig, session));
        QCOMPARE(backend.emails().size(), before + 1);
        const FakeBackendServer::Request sent = backend.emails().last();
        QCOMPARE(sent.header("Authorization"), "Bearer " + mendedKey);
        QCOMPARE(sent.json().value(QLatin1String("photoUrl")).toString(), linkText(owed));
    }

    // Staff connect another account while a file is on its way into the session's folder: the
    // folder is replaced meanwhile, and the file ends in the new one with the rest, not
    // "uploaded" in the old one.
    void aFileUploadingDuringAReplacementEndsInTheNewFolder_data() {
        QTest::addColumn<QString>("slow"); // the file whose bytes are on the wire
        QTest::newRow("the first of the pass") << QStringLiteral("frame-composite.jpg");
        QTest::newRow("the last of the pass") << QStringLiteral("photo-1.jpg");
    }

    void aFileUploadingDuringAReplacementEndsInTheNewFolder() {
        QFETCH(QString, slow);
        DriveUploadRig rig;
        rig.drive.setAccessToken(tokenA, accountA);
        rig.connectAs(accountA, tokenA);
        const QString session = rig.addSession(QStringLiteral("Ayu"));
        const QStringList names{QStringLiteral("frame-composite.jpg"),
                                QStringLiteral("photo-1.jpg")};
        QList<qint64> files;
        for (const QString &name : names)
            files.append(rig.addFile(session, name, name.toUtf8()));
        const FolderResult first = await(rig.service->folder(session));
        QVERIFY(first.has_value());
        // The upload session of the slow file is answered late; Drive keeps the file then.
        auto starts = std::make_shared<QStringList>();
        rig.drive.setScript([starts, slow](const Request &request) -> std::optional<Answer> {
            if (isUploadStart(request))
                starts->append(request.json().value(QLatin1String("name")).toString());
            if (request.method == "PUT" && !starts->isEmpty() && starts->last() == slow &&
                starts->count(slow) == 1)
                return Answer::slow(1500ms);
            return std::nullopt;
        });
        rig.service->upload(session);
        QTRY_VERIFY(starts->contains(slow));
        QTRY_VERIFY(rig.drive.countRequests([](const Request &request) {
            return request.method == "PUT";
        }) >= names.indexOf(slow) + 1);

        // A's sign-in stays valid at Google; the result screen asks for the link in B.
        rig.drive.setAccessToken(tokenB, accountB);
        rig.drive.addAccessToken(tokenA, accountA);
        rig.connectAs(accountB, tokenB);
        const FolderResult replacement = await(rig.service->folder(session));
        QVERIFY(replacement.has_value());
        QVERIFY(*replacement != *first);
        // The file was still on its way when the folder was replaced: Drive's answer had not
        // come.
        QVERIFY(rig.file(files.at(names.indexOf(slow))).uploadStatus != Status::uploaded);
        QVERIFY(rig.waitUntilIdle());

        QCOMPARE(rig.drive.childNames(*replacement), names);
        for (const qint64 file : files) {
            const SessionFileRecord row = rig.file(file);
            QCOMPARE(row.uploadStatus, Status::uploaded);
            const QString fileId = row.driveUrl->section(QLatin1Char('/'), 5, 5);
            QCOMPARE(rig.drive.item(fileId)->parents, QStringList(*replacement));
        }
        // Drive kept the late one in the old folder too; nothing there is deleted.
        QVERIFY(rig.drive.childNames(*first).contains(slow));
    }

    // A folder whose share never held was never given out: its replacement sends nothing.
    void folderNeverGivenOutSendsNothing() {
        DriveUploadRig rig;
        Backend backend;
        ReplacedLinkMailer mailer(*rig.service, rig.sessions, backend.photoEmail);
        rig.drive.setAccessToken(tokenA, accountA);
        rig.connectAs(accountA, tokenA);
        rig.drive.setScript([](const Request &request) -> std::optional<Answer> {
            if (request.method == "POST" && request.path.endsWith(QLatin1String("/permissions")))
                return Answer::error(403, QStringLiteral("Sharing outside the domain is off."));
            return std::nullopt;
        });
        const QString session = rig.addSession();
        rig.addFile(session, QStringLiteral("photo-1.jpg"), "jpeg");
        QVERIFY(!await(rig.service->folder(session)));
        rig.drive.setScript({});

        rig.drive.setAccessToken(tokenB, accountB);
        rig.connectAs(accountB, tokenB);
        QVERIFY(await(rig.service->folder(session)).has_value());
        QTest::qWait(100);
        QCOMPARE(backend.emails().size(), 0);
    }

    // While uploads fail the queue says why; a file that goes up clears it.
    void failureNamesWhyTheQueueIsStuck() {
        DriveUploadRig rig;
        rig.connect(rig.drive.addFolder(QStringLiteral("Kilapo")));
        auto refuse = std::make_shared<bool>(true);
        rig.drive.setScript([refuse](const Request &request) -> std::optional<Answer> {
            if (*refuse && request.method == "POST")
                return Answer::error(403, QStringLiteral("The user's Drive storage quota has "
                                                         "been exceeded."));
            return std::nullopt;
        });
        const QString session = rig.addSession();
        rig.addFile(session, QStringLiteral("photo-1.jpg"), "jpeg");
        rig.service->upload(session);
        QVERIFY(rig.waitUntilIdle());
        QCOMPARE(rig.service->failure(),
                 QStringLiteral("Drive refused the request (HTTP 403): The user's Drive storage "
                                "quota has been exceeded."));

        *refuse = false;
        rig.service->upload(session);
        QVERIFY(rig.waitUntilIdle());
        QCOMPARE(rig.service->failure(), QString());
    }

private:
    // The customer was given the link of their folder in account A; staff connected account B
    // and the queue replaced it with `owed`, a folder of B holding the session's files, before
    // anyone could e-mail them: the session's row owes its link.
    // The customer was given the link of their folder `first` in account A, which holds their
    // first photo.
    void uploadInAccountA(DriveUploadRig &rig, const QString &session, QString &first) {
        rig.drive.setAccessToken(tokenA, accountA);
        rig.connectAs(accountA, tokenA);
        rig.addFile(session, QStringLiteral("photo-1.jpg"), "jpeg");
        const FolderResult folder = await(rig.service->folder(session));
        QVERIFY(folder.has_value());
        first = *folder;
        rig.service->upload(session);
        QVERIFY(rig.waitUntilIdle());
    }

    void oweLinkOfAccountB(DriveUploadRig &rig, const QString &session, QString &owed) {
        QString first;
        uploadInAccountA(rig, session, first);
        if (QTest::currentTestFailed())
            return;

        rig.drive.setAccessToken(tokenB, accountB);
        rig.connectAs(accountB, tokenB);
        rig.addFile(session, QStringLiteral("slideshow.mp4"), "mp4");
        rig.service->upload(session);
        QVERIFY(rig.waitUntilIdle());
        owed = rig.driveFolderOf(session).value_or(QString());
        QVERIFY(!owed.isEmpty() && owed != first);
        QCOMPARE(rig.drive.item(owed)->owner, accountB);
        QVERIFY(linkOwed(rig, session));
    }
};

QTEST_GUILESS_MAIN(TestDriveSelfHealing)
#include "tst_DriveSelfHealing.moc"
