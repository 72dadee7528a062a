// The upload queue's ways back from what Google does in the field: access tokens ended early,
// shares refused and a sign-in lost meanwhile, another account connected, folders gone, and
// Drive asking to slow down.
#include "Services/GoogleDrive/DriveUploadService.h"
#include "support/DriveUploadRig.h"
#include "support/SecretServicePrecondition.h"
#include "support/SessionRows.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>

using Answer = FakeDriveServer::Answer;
using Request = FakeDriveServer::Request;
using Status = SessionFileRecord::UploadStatus;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(std::chrono::milliseconds)

namespace {

const QString accountA = QStringLiteral("studio.a@example.com");
const QString accountB = QStringLiteral("studio.b@example.com");
const QString tokenA = QStringLiteral("ya29.account-a");
const QString tokenB = QStringLiteral("ya29.account-b");

bool isUploadStart(const Request &request) {
    return request.method == "POST" && request.path == QLatin1String("/upload/drive/v3/files");
}

bool isShare(const Request &request) {
    return request.method == "POST" && request.path.endsWith(QLatin1String("/permissions"));
}

bool isFolderCreation(const Request &request) {
    return request.method == "POST" && request.path == QLatin1String("/drive/v3/files");
}

const QStringList sessionFiles{QStringLiteral("frame-composite.jpg"), QStringLiteral("photo-1.jpg"),
                               QStringLiteral("slideshow.mp4")};

} // namespace

class TestDriveUploadRecovery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { KILAPO_REQUIRE_SECRET_SERVICE(); }

    // Google may end an access token long before its hour (access removed in the Google
    // account, a Workspace admin): Drive answers 401 while the booth still thinks it valid.
    void driveRefusingTheTokenRefreshesItOnce_data() {
        QTest::addColumn<bool>("folderMadeEarlier");
        QTest::newRow("uploading into the session's folder") << true;
        QTest::newRow("making the session's folder") << false;
    }

    void driveRefusingTheTokenRefreshesItOnce() {
        QFETCH(bool, folderMadeEarlier);
        DriveUploadRig rig;
        rig.connect(rig.drive.addFolder(QStringLiteral("Kilapo")));
        const QString session = rig.addSession();
        if (folderMadeEarlier)
            rig.setDriveFolder(session, rig.drive.addFolder(QStringLiteral("Ayu")));
        const qint64 file = rig.addFile(session, QStringLiteral("photo-1.jpg"), "jpeg");
        const QString renewed = QStringLiteral("ya29.renewed");
        rig.drive.setAccessToken(renewed);
        rig.google.queue(QString::fromLatin1(FakeGoogleOAuth::tokenPath),
                         FakeGoogleOAuth::tokenAnswer(renewed, 3599));

        rig.service->upload(session);
        QVERIFY(rig.waitUntilIdle());
        const SessionFileRecord row = rig.file(file);
        QCOMPARE(row.uploadStatus, Status::uploaded);
        QCOMPARE(row.uploadAttempts, 1);
        const auto refreshes =
            rig.google.requestsTo(QString::fromLatin1(FakeGoogleOAuth::tokenPath));
        QCOMPARE(refreshes.size(), 1);
        QCOMPARE(refreshes.first().formValue(QStringLiteral("grant_type")),
                 QStringLiteral("refresh_token"));
        QCOMPARE(rig.auth.account()->accessToken, renewed);
        QVERIFY(rig.pauses().empty());
    }

    void refreshRefusedAfterA401SignsTheBoothOut() {
        DriveUploadRig rig;
        rig.connect();
        const QString session = rig.addSession();
        rig.setDriveFolder(session, rig.drive.addFolder(QStringLiteral("Ayu")));
        const qint64 file = rig.addFile(session, QStringLiteral("photo-1.jpg"), "jpeg");
        rig.drive.setAccessToken(QStringLiteral("ya29.only-google-knows"));
        rig.google.queue(QString::fromLatin1(FakeGoogleOAuth::tokenPath),
                         FakeGoogleOAuth::errorAnswer(400, QStringLiteral("invalid_grant")));

        rig.service->upload(session);
        QVERIFY(rig.waitUntilIdle());
        const SessionFileRecord row = rig.file(file);
        QCOMPARE(row.uploadStatus, Status::failed);
        QCOMPARE(row.uploadAttempts, 1);
        QCOMPARE(row.lastError, std::optional<QString>(QStringLiteral(
                                    "Google signed this device out. Connect again.")));
        QVERIFY(!rig.auth.isConnected());
        QCOMPARE(rig.google.requestsTo(QString::fromLatin1(FakeGoogleOAuth::tokenPath)).size(), 1);
    }

    // The share-still-to-be-made mark lives with the session: a Disconnect and a new Connect
    // of the same account (or a sign-out after invalid_grant) cannot lose it.
    void refusedShareSurvivesDisconnectAndConnect() {
        DriveUploadRig rig;
        rig.drive.setAccessToken(tokenA, accountA);
        rig.connectAs(accountA, tokenA);
        auto refuse = std::make_shared<bool>(true);
        rig.drive.setScript([refuse](const Request &request) -> std::optional<Answer> {
            if (*refuse && isShare(request))
                return Answer::error(403, QStringLiteral("Sharing outside the domain is off."));
            return std::nullopt;
        });
        const QString session = rig.addSession();
        const qint64 file = rig.addFile(session, QStringLiteral("photo-1.jpg"), "jpeg");
        rig.service->upload(session);
        QVERIFY(rig.waitUntilIdle());
        const std::optional<QString> folder = rig.driveFolderOf(session);
        QVERIFY(folder);
        QCOMPARE(rig.file(file).uploadStatus, Status::failed);

        await(rig.auth.disconnectAccount());
        QVERIFY(!rig.auth.isConnected());
        // Not connected: the unshared folder's link is not given out either.
        QVERIFY(!await(rig.service->folder(session)));

        const QString again = QStringLiteral("ya29.account-a-again");
        rig.drive.setAccessToken(again, accountA);
        rig.connectAs(accountA, again);
        *refuse = false;
        rig.drive.clearRequests();
        const auto link = await(rig.service->folder(session));
        QCOMPARE(link, (tl::expected<QString, DriveUploadService::Error>(*folder)));
        // The share was made before the id came back, on the same folder.
        QCOMPARE(rig.drive.countRequests(isShare), 1);
        QCOMPARE(rig.drive.countRequests(isFolderCreation), 0);
        QCOMPARE(rig.drive.item(*folder)->permissions,
                 QList<FakeDriveServer::Permission>(
                     {{QStringLiteral("reader"), QStringLiteral("anyone")}}));
        QVERIFY(!SessionRows::must(rig.sessions.driveFolder(session))->sharePending);
    }

    // An earlier version kept the list of shares still to be made in the stored account; an
    // upgraded booth moves it into the sessions' rows once, and then a reconnect loses nothing.
    void sharesKeptWithTheAccountMoveToTheSessions() {
        DriveUploadRig rig;
        const QString folder = rig.drive.addFolder(QStringLiteral("Ayu"));
        const QString session = rig.addSession();
        rig.setDriveFolder(session, folder);
        GoogleDriveAccount stored{QStringLiteral("booth@example.com"),
                                  DriveUploadRig::accessToken,
                                  QStringLiteral("refresh-1"),
                                  QDateTime::currentDateTimeUtc().addSecs(3600),
                                  std::nullopt,
                                  {folder, QStringLiteral("folder-of-a-deleted-session")}};
        QVERIFY(await(rig.keychain->write(stored, KeychainStore::Key::googleDrive)));
        await(rig.auth.load());
        QTRY_VERIFY(SessionRows::must(rig.sessions.driveFolder(session))->sharePending);
        QTRY_VERIFY(rig.auth.account()->unsharedFolderIds.isEmpty());
        const auto kept =
            await(rig.keychain->read<GoogleDriveAccount>(KeychainStore::Key::googleDrive));
        QVERIFY(kept.value()->unsharedFolderIds.isEmpty());
        QCOMPARE(SessionRows::must(rig.sessions.driveFolder(session))->account,
                 std::optional<QString>(QStringLiteral("booth@example.com")));

        // A new sign-in of the same account; the share is still made before the link.
        rig.connectAs(QStringLiteral("booth@example.com"), DriveUploadRig::accessToken);
        QCOMPARE(await(rig.service->folder(session)),
                 (tl::expected<QString, DriveUploadService::Error>(folder)));
        QCOMPARE(rig.drive.countRequests(isShare), 1);
        QCOMPARE(rig.drive.item(folder)->permissions.size(), 1);
    }

    // Staff connect another Google account: the first account's folder is out of its reach.
    // The session gets a new folder in the connected account holding every one of its files,
    // and its link from then on; nothing is deleted from the first account's Drive.
    void anotherAccountGetsTheSessionANewFolder_data() {
        QTest::addColumn<bool>("accountKnown");
        QTest::addColumn<bool>("askedForTheLink");
        QTest::newRow("the folder's account is known; the result screen asks for the link")
            << true << true;
        QTest::newRow("the folder's account is known; the next upload") << true << false;
        QTest::newRow("a folder from before accounts were kept: Drive answers 404")
            << false << false;
    }

    void anotherAccountGetsTheSessionANewFolder() {
        QFETCH(bool, accountKnown);
        QFETCH(bool, askedForTheLink);
        DriveUploadRig rig;
        rig.drive.setAccessToken(tokenA, accountA);
        rig.connectAs(accountA, tokenA);
        const QString session = rig.addSession();
        // A folder made before the booth kept accounts has none on its row.
        if (!accountKnown)
            rig.setDriveFolder(session, rig.drive.addFolder(QStringLiteral("Ayu")));
        QList<qint64> files;
        for (const QString &name : sessionFiles.mid(0, 2))
            files.append(rig.addFile(session, name, name.toUtf8()));
        rig.service->upload(session);
        QVERIFY(rig.waitUntilIdle());
        const QString folderA = *rig.driveFolderOf(session);
        QCOMPARE(rig.drive.item(folderA)->owner, accountA);
        QCOMPARE(rig.drive.childNames(folderA), sessionFiles.mid(0, 2));
        // The videos are rendered after the switch.
        files.append(rig.addFile(session, sessionFiles.at(2), "mp4"));

        rig.drive.setAccessToken(tokenB, accountB);
        rig.connectAs(accountB, tokenB);
        if (askedForTheLink) {
            const auto link = await(rig.service->folder(session));
            QVERIFY(link.has_value());
            QVERIFY(*link != folderA);
        } else {
            rig.service->upload(session);
        }
        QTRY_VERIFY(rig.driveFolderOf(session) != folderA);
        QVERIFY(rig.waitUntilIdle());

        const QString folderB = *rig.driveFolderOf(session);
        const auto madeInB = rig.drive.item(folderB);
        QCOMPARE(madeInB->owner, accountB);
        QCOMPARE(madeInB->permissions, QList<FakeDriveServer::Permission>(
                                           {{QStringLiteral("reader"), QStringLiteral("anyone")}}));
        QCOMPARE(rig.drive.childNames(folderB), sessionFiles);
        for (const qint64 file : files) {
            const SessionFileRecord row = rig.file(file);
            QCOMPARE(row.uploadStatus, Status::uploaded);
            QVERIFY(row.driveUrl.has_value());
            const QString fileId = row.driveUrl->section(QLatin1Char('/'), 5, 5);
            QCOMPARE(rig.drive.item(fileId)->parents, QStringList(folderB));
        }
        // The first account's folder keeps what it had.
        QCOMPARE(rig.drive.childNames(folderA), sessionFiles.mid(0, 2));
        // The customer had the first folder's link: the new one is owed them (nobody sends
        // e-mails here).
        QCOMPARE(
            SessionRows::must(rig.sessions.driveFolder(session)),
            std::optional<SessionDriveFolder>(SessionDriveFolder{folderB, accountB, false, true}));

        // From then on the link is B's, at no cost.
        rig.drive.clearRequests();
        QCOMPARE(await(rig.service->folder(session)),
                 (tl::expected<QString, DriveUploadService::Error>(folderB)));
        QCOMPARE(rig.drive.requestCount(), 0);
    }

    // Drive asks to slow down: its "Retry-After" is waited on the service's clock, never less
    // than the back-off, never more than the sweep's interval.
    void retryAfterIsWaitedOnTheClock_data() {
        QTest::addColumn<QByteArray>("retryAfter");
        QTest::addColumn<std::chrono::milliseconds>("pause");
        QTest::newRow("Retry-After: 3") << QByteArray("3") << std::chrono::milliseconds(3000);
        QTest::newRow("none: the back-off") << QByteArray() << std::chrono::milliseconds(1000);
        QTest::newRow("shorter than the back-off")
            << QByteArray("0") << std::chrono::milliseconds(1000);
        QTest::newRow("beyond the sweep's interval")
            << QByteArray("86400") << std::chrono::milliseconds(120'000);
        // Dates end in "GMT", which Qt's own RFC 2822 reader refuses.
        const QDateTime inAnHour = QDateTime::currentDateTimeUtc().addSecs(3600);
        QTest::newRow("an HTTP date past the sweep's interval")
            << QLocale::c()
                   .toString(inAnHour, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"))
                   .toLatin1()
            << std::chrono::milliseconds(120'000);
        QTest::newRow("an HTTP date gone by")
            << QByteArray("Sun, 06 Nov 1994 08:49:37 GMT") << std::chrono::milliseconds(1000);
    }

    void retryAfterIsWaitedOnTheClock() {
        QFETCH(QByteArray, retryAfter);
        QFETCH(std::chrono::milliseconds, pause);
        auto clock = std::make_shared<VirtualClock>();
        DriveUploadRig rig(120s, clock);
        rig.connect();
        auto starts = std::make_shared<int>(0);
        rig.drive.setScript([starts, retryAfter](const Request &request) -> std::optional<Answer> {
            if (!isUploadStart(request) || ++*starts > 1)
                return std::nullopt;
            Answer slowDown = Answer::error(429, QStringLiteral("Rate Limit Exceeded"));
            if (!retryAfter.isEmpty())
                slowDown = slowDown.withHeader("Retry-After", retryAfter);
            return slowDown;
        });
        const QString session = rig.addSession();
        rig.setDriveFolder(session, rig.drive.addFolder(QStringLiteral("Ayu")));
        const qint64 file = rig.addFile(session, QStringLiteral("photo-1.jpg"), "jpeg");

        rig.service->upload(session);
        QTRY_COMPARE(rig.pauses().size(), std::size_t(1));
        QCOMPARE(rig.pauses().front(), pause);
        QCOMPARE(rig.file(file).uploadStatus, Status::failed);

        clock->advance(pause - 1ms);
        QTest::qWait(100);
        QCOMPARE(*starts, 1);
        clock->advance(1ms);
        QVERIFY(rig.waitUntilIdle());
        QCOMPARE(*starts, 2);
        QCOMPARE(rig.file(file).uploadStatus, Status::uploaded);
    }

    void pausesGrowWithARandomPart_data() {
        QTest::addColumn<int>("tries");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<std::chrono::milliseconds>("pause");
        QTest::newRow("first, least") << 0 << 0.0 << std::chrono::milliseconds(500);
        QTest::newRow("first, most") << 0 << 1.0 << std::chrono::milliseconds(1000);
        QTest::newRow("second, least") << 1 << 0.0 << std::chrono::milliseconds(1000);
        QTest::newRow("second, halfway") << 1 << 0.5 << std::chrono::milliseconds(1500);
        QTest::newRow("second, most") << 1 << 1.0 << std::chrono::milliseconds(2000);
    }

    void pausesGrowWithARandomPart() {
        QFETCH(int, tries);
        QFETCH(double, fraction);
        QFETCH(std::chrono::milliseconds, pause);
        const DriveUploadService::Error error{DriveError::rejected(503, std::nullopt)};
        QCOMPARE(DriveUploadService::retryPause(std::size_t(tries), error, fraction, 300s), pause);
    }
};

QTEST_GUILESS_MAIN(TestDriveUploadRecovery)
#include "tst_DriveUploadRecovery.moc"
