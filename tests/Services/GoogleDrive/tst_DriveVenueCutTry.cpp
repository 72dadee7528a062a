#include "Services/GoogleDrive/DriveUploadService.h"
#include "support/DriveUploadRig.h"
#include "support/PrivateNetwork.h"
#include "support/SecretServicePrecondition.h"

#include <QTest>

// The booth at a venue, behind its congested uplink with the system's own TCP buffers: a try
// cut at the answer's bound leaves much of its body on its way, and that tail goes on reaching
// Drive while the next tries ask what it holds and resume behind it. Rate, sizes and bounds are
// scaled down together, in the booth's own order (the stall bound below the answer's).

using Status = SessionFileRecord::UploadStatus;
using namespace std::chrono_literals;

namespace {

constexpr qint64 kib = 1024;
const VenueLink venue{.bytesPerSecond = 64 * kib, .queue = 2s};
const GoogleDriveClient::Timeouts timeouts{.session = 2s, .request = 3s};
// Far more than the link carries within the answer's bound after Qt's last byte.
constexpr qsizetype fileSize = 1024 * kib;
constexpr int maxPasses = 8;

QByteArray fileBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + i / 251) % 253);
    return bytes;
}

} // namespace

class TestDriveVenueCutTry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        const QString error = enterVenueNetwork(venue);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // Passes run as the sweep would (a few seconds apart here) until the file is up; then,
    // once the link has carried everything, Drive holds it once.
    void aTryCutAtTheAnswerBoundMakesOneFile() {
        DriveUploadRig rig;
        for (const quint16 port : {rig.drive.port(), rig.drive.uploadPort()}) {
            const QString error = sendThroughUplink(port);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        rig.connect();
        rig.useTimeouts(timeouts);
        const QString session = rig.addSession();
        const QString folder = rig.drive.addFolder(QStringLiteral("Ayu"));
        rig.setDriveFolder(session, folder);
        const QByteArray bytes = fileBytes(fileSize);
        const qint64 file = rig.addFile(session, QStringLiteral("live-photo-1.mp4"), bytes);

        for (int pass = 0; pass < maxPasses && rig.file(file).uploadStatus != Status::uploaded;
             ++pass) {
            rig.service->upload(session);
            QVERIFY(rig.waitUntilIdle(120s));
            QTest::qWait(4000);
        }
        QVERIFY(
            QTest::qWaitFor([&] { return bytesOnTheirWayTo(rig.drive.uploadPort()) == 0; }, 30000));
        QTest::qWait(1000);

        const SessionFileRecord row = rig.file(file);
        QVERIFY2(row.uploadStatus == Status::uploaded,
                 qPrintable(row.lastError.value_or(QStringLiteral("-"))));
        // The first try was cut: the tail of its body went on after the answer's bound.
        QVERIFY(row.uploadAttempts > 1);
        const QList<FakeDriveServer::Item> files = rig.drive.childrenOf(folder);
        QCOMPARE(files.size(), 1);
        QVERIFY(files.first().content == bytes);
        QCOMPARE(rig.drive.uploadSessions().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestDriveVenueCutTry)
#include "tst_DriveVenueCutTry.moc"
