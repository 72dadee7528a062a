// A file's try that ends without Drive's answer (the connection cut mid-body, the answer lost or
// later than its bound, the booth restarted) is followed by one that asks Drive what it holds
// of the file's upload session: it sends only the rest, takes the file Drive already has, and
// starts from byte 0 only when Drive forgot the session. A file goes into the folder once.
#include "Platform/VirtualClock.h"
#include "Services/GoogleDrive/DriveUploadService.h"
#include "support/DriveUploadRequests.h"
#include "support/DriveUploadRig.h"
#include "support/SecretServicePrecondition.h"

#include <QTest>

using Answer = FakeDriveServer::Answer;
using Request = FakeDriveServer::Request;
using Status = SessionFileRecord::UploadStatus;
using namespace std::chrono_literals;
using namespace DriveUploadRequests;

namespace {

constexpr qint64 fileSize = 1024 * 1024;
// Room for the request heads of a few tries and what was on its way when a connection was cut,
// far below a second copy of any part of the file.
constexpr qint64 inFlight = fileSize / 8;

QByteArray randomBytes(qint64 size) {
    return seededBytes(size, 61);
}

// The PUTs that carried bytes of the file, in order.
QList<Request> bodies(const FakeDriveServer &drive) {
    QList<Request> puts;
    for (const Request &request : drive.requests("PUT", QStringLiteral("/upload"))) {
        if (!isStatusQuery(request))
            puts.append(request);
    }
    return puts;
}

// The first PUT with a body gets `first`; everything after it is Drive's own.
FakeDriveServer::Script firstBody(Answer first) {
    auto used = std::make_shared<bool>(false);
    return [first, used](const Request &request) -> std::optional<Answer> {
        if (request.method != "PUT" || isStatusQuery(request) || *used)
            return std::nullopt;
        *used = true;
        return first;
    };
}

} // namespace

class TestDriveUploadResume : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { KILAPO_REQUIRE_SECRET_SERVICE(); }

    void aTryCutOffGoesOnFromWhatDriveHolds_data() {
        QTest::addColumn<Answer>("first");
        QTest::addColumn<bool>("wholeBodyArrived");
        QTest::newRow("cut mid-body") << Answer::cutAt(0.6) << false;
        QTest::newRow("answer lost after the whole body") << Answer::lost() << true;
        // Drive answers after the answer's bound: the try ends, the file is there.
        QTest::newRow("answer later than its bound") << Answer::slow(3s) << true;
    }

    void aTryCutOffGoesOnFromWhatDriveHolds() {
        QFETCH(Answer, first);
        QFETCH(bool, wholeBodyArrived);
        DriveUploadRig rig;
        // In their real order: a stall ends a body sooner than the answer's bound.
        rig.useTimeouts({500ms, 1500ms});
        rig.connect();
        const QString session = rig.addSession();
        const QString folder = rig.drive.addFolder(QStringLiteral("Ayu"));
        rig.setDriveFolder(session, folder);
        rig.drive.setScript(firstBody(first));
        const QByteArray bytes = randomBytes(fileSize);
        const qint64 file = rig.addFile(session, QStringLiteral("live-photo-1.mp4"), bytes);

        rig.service->upload(session);
        QVERIFY(rig.waitUntilIdle());

        const SessionFileRecord row = rig.file(file);
        QCOMPARE(row.uploadStatus, Status::uploaded);
        QCOMPARE(row.uploadAttempts, 2);
        const auto items = rig.drive.childrenOf(folder);
        QCOMPARE(items.size(), 1);
        QVERIFY(items.first().content == bytes);
        QVERIFY(row.driveUrl.has_value() && row.driveUrl->contains(items.first().id));
        QCOMPARE(sessionsStarted(rig.drive), 1);

        const QList<Request> puts = bodies(rig.drive);
        const QList<Request> queries = rig.drive.requests("PUT", QStringLiteral("/upload"));
        QVERIFY(std::any_of(queries.begin(), queries.end(), isStatusQuery));
        if (wholeBodyArrived) {
            // The status query found the file: its bytes went once.
            QCOMPARE(puts.size(), 1);
        } else {
            QCOMPARE(puts.size(), 2);
            const qint64 held = puts.first().body.size();
            QVERIFY2(held > 0 && held < fileSize, qPrintable(QString::number(held)));
            QCOMPARE(puts.last().header("Content-Range"),
                     QByteArray("bytes %1-%2/%3")
                         .replace("%1", QByteArray::number(held))
                         .replace("%2", QByteArray::number(fileSize - 1))
                         .replace("%3", QByteArray::number(fileSize)));
            QCOMPARE(puts.last().body.size(), fileSize - held);
        }
        // No byte went into the session twice; Drive read no more than that and what was on
        // its way when a connection was cut.
        QCOMPARE(rig.drive.uploadSessions().first().received, fileSize);
        QVERIFY2(rig.drive.uplinkBytes() < fileSize + inFlight,
                 qPrintable(QString::number(rig.drive.uplinkBytes())));
    }

    // Drive keeps an upload session about a week: one it knows no more starts a new session,
    // from byte 0, and still gives one file.
    void anExpiredSessionStartsAgainFromByteZero() {
        DriveUploadRig rig;
        rig.connect();
        const QString session = rig.addSession();
        const QString folder = rig.drive.addFolder(QStringLiteral("Ayu"));
        rig.setDriveFolder(session, folder);
        FakeDriveServer *drive = &rig.drive;
        auto cut = firstBody(Answer::cutAt(0.5));
        rig.drive.setScript([cut, drive](const Request &request) -> std::optional<Answer> {
            if (isStatusQuery(request))
                drive->expireUploadSessions();
            return cut(request);
        });
        const QByteArray bytes = randomBytes(fileSize);
        const qint64 file = rig.addFile(session, QStringLiteral("slideshow.mp4"), bytes);

        rig.service->upload(session);
        QVERIFY(rig.waitUntilIdle());

        QCOMPARE(rig.file(file).uploadStatus, Status::uploaded);
        const auto items = rig.drive.childrenOf(folder);
        QCOMPARE(items.size(), 1);
        QVERIFY(items.first().content == bytes);
        QCOMPARE(sessionsStarted(rig.drive), 2);
        const QList<Request> puts = bodies(rig.drive);
        QCOMPARE(puts.size(), 2);
        QVERIFY(!puts.last().hasHeader("Content-Range"));
        QCOMPARE(puts.last().body.size(), fileSize);
    }

    // The session is kept with the file's row: a booth stopped between two tries (or killed)
    // goes on with it after its restart.
    void aRestartedBoothGoesOnWithTheKeptSession() {
        // The pause after the failed try waits on a clock nobody moves: the booth stops there.
        auto clock = std::make_shared<VirtualClock>();
        DriveUploadRig rig(DriveUploadService::defaultSweepInterval, clock);
        rig.connect();
        const QString session = rig.addSession();
        const QString folder = rig.drive.addFolder(QStringLiteral("Ayu"));
        rig.setDriveFolder(session, folder);
        rig.drive.setScript(firstBody(Answer::cutAt(0.6)));
        const QByteArray bytes = randomBytes(fileSize);
        const qint64 file = rig.addFile(session, QStringLiteral("live-photo-1.mp4"), bytes);

        rig.service->upload(session);
        QTRY_COMPARE_WITH_TIMEOUT(rig.file(file).uploadStatus, Status::failed, 20000);
        QCOMPARE(rig.pauses().size(), std::size_t(1));
        const qint64 held = bodies(rig.drive).first().body.size();

        rig.killService();
        rig.service->upload(session);
        QVERIFY(rig.waitUntilIdle());

        QCOMPARE(rig.file(file).uploadStatus, Status::uploaded);
        const auto items = rig.drive.childrenOf(folder);
        QCOMPARE(items.size(), 1);
        QVERIFY(items.first().content == bytes);
        QCOMPARE(sessionsStarted(rig.drive), 1);
        const QList<Request> puts = bodies(rig.drive);
        QCOMPARE(puts.size(), 2);
        QCOMPARE(puts.last().body.size(), fileSize - held);
        QCOMPARE(rig.drive.uploadSessions().first().received, fileSize);
        QVERIFY(rig.drive.uplinkBytes() < fileSize + inFlight);
    }

    // A folder replaced meanwhile gets the file in a session of its own: the kept one goes into
    // the old folder.
    void aSessionServesOnlyItsFolder() {
        auto clock = std::make_shared<VirtualClock>();
        DriveUploadRig rig(DriveUploadService::defaultSweepInterval, clock);
        rig.connect();
        const QString session = rig.addSession();
        const QString old = rig.drive.addFolder(QStringLiteral("Ayu"));
        rig.setDriveFolder(session, old);
        rig.drive.setScript(firstBody(Answer::cutAt(0.6)));
        const qint64 file =
            rig.addFile(session, QStringLiteral("photo-1.jpg"), randomBytes(200'000));
        rig.service->upload(session);
        QTRY_COMPARE_WITH_TIMEOUT(rig.file(file).uploadStatus, Status::failed, 20000);

        rig.killService();
        const QString replacement = rig.drive.addFolder(QStringLiteral("Ayu 2"));
        rig.setDriveFolder(session, replacement);
        rig.service->upload(session);
        QVERIFY(rig.waitUntilIdle());

        QCOMPARE(rig.file(file).uploadStatus, Status::uploaded);
        QCOMPARE(rig.drive.childrenOf(replacement).size(), 1);
        QVERIFY(rig.drive.childrenOf(old).isEmpty());
        QCOMPARE(sessionsStarted(rig.drive), 2);
    }
};

QTEST_GUILESS_MAIN(TestDriveUploadResume)
#include "tst_DriveUploadResume.moc"
