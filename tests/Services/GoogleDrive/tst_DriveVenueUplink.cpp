#include "Services/GoogleDrive/GoogleDriveClient.h"
#include "support/AwaitWithin.h"
#include "support/FakeDriveServer.h"
#include "support/PrivateNetwork.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The booth at a venue: what it sends to Drive leaves through the venue's congested mobile
// uplink, a slow link behind a queue of a couple of seconds, and the system's TCP buffers are
// its own (not clamped), so they grow to hold most of a photo. Qt counts a byte as sent once it
// is in the socket: at the body's last byte, what is still in the booth needs several times the
// stall bound to leave. The rate, the sizes and the bounds are scaled down together, the bounds
// in the booth's own order (the stall bound far below the answer's).

using Answer = FakeDriveServer::Answer;
using namespace std::chrono_literals;

namespace {

constexpr qint64 kib = 1024;
const VenueLink venue{.bytesPerSecond = 64 * kib, .queue = 2s};
const GoogleDriveClient::Timeouts timeouts{.session = 2s, .request = 20s};
// Room for the heads of the few requests an upload makes on the upload port.
constexpr qint64 heads = 4 * kib;

const QString token = QStringLiteral("ya29.token-1");

QByteArray fileBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + i / 251) % 253);
    return bytes;
}

FakeDriveServer::Script onPut(std::optional<Answer> answer) {
    return [answer](const FakeDriveServer::Request &request) {
        return request.method == "PUT" ? answer : std::optional<Answer>();
    };
}

} // namespace

class TestDriveVenueUplink : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        const QString error = enterVenueNetwork(venue);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // A file goes up whole and once, in one upload session and with no byte sent twice,
    // however long what Qt handed over takes to leave the booth, and however late Drive answers
    // within the answer's bound once the body is in.
    void aFileGoesUpWholeAndOnce_data() {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<int>("answerAfterMs"); // 0: Drive answers at once
        QTest::newRow("a photo still leaving the booth after Qt's last byte")
            << qsizetype(512 * kib) << 0;
        QTest::newRow("Drive answers a small photo after the stall bound")
            << qsizetype(16 * kib) << int(timeouts.session.count() * 2);
    }

    void aFileGoesUpWholeAndOnce() {
        QFETCH(qsizetype, size);
        QFETCH(int, answerAfterMs);
        FakeDriveServer drive;
        drive.setAccessToken(token);
        for (const quint16 port : {drive.port(), drive.uploadPort()}) {
            const QString error = sendThroughUplink(port);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        if (answerAfterMs > 0)
            drive.setScript(onPut(Answer::slow(std::chrono::milliseconds(answerAfterMs))));
        GoogleDriveClient client(drive.endpoints(), timeouts);
        const QString folder = drive.addFolder(QStringLiteral("Ayu"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("photo-1.jpg"));
        const QByteArray bytes = fileBytes(size);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(size));
        file.close();

        // The most the booth held at once on its side of the link.
        qint64 mostOnItsWay = 0;
        QTimer sampler;
        sampler.callOnTimeout(
            [&] { mostOnItsWay = std::max(mostOnItsWay, bytesOnTheirWayTo(drive.uploadPort())); });
        sampler.start(20ms);
        QElapsedTimer clock;
        clock.start();
        const auto result = awaitWithin(client.upload(path, QStringLiteral("photo-1.jpg"),
                                                      QStringLiteral("image/jpeg"), folder, token),
                                        timeouts.request * 3);
        sampler.stop();
        const QList<FakeDriveServer::UploadSession> sessions = drive.uploadSessions();
        const QString seen =
            QStringLiteral("; after %1 ms, at most %2 bytes on their way, Drive read %3 bytes, "
                           "%4 upload sessions, the first holding %5")
                .arg(clock.elapsed())
                .arg(mostOnItsWay)
                .arg(drive.uplinkBytes())
                .arg(sessions.size())
                .arg(sessions.isEmpty() ? 0 : sessions.first().held);
        QVERIFY2(result.has_value(), qPrintable(QStringLiteral("the upload never ended") + seen));
        if (answerAfterMs == 0) {
            // The link is a venue's: at its rate, what the booth held needed longer than the
            // stall bound to leave.
            QVERIFY2(mostOnItsWay * 1000 > venue.bytesPerSecond * timeouts.session.count(),
                     qPrintable(QStringLiteral("the booth's buffers drain within the stall bound") +
                                seen));
        }
        QVERIFY2(result->has_value(), qPrintable(result->error().message() + seen));

        const QList<FakeDriveServer::Item> files = drive.childrenOf(folder);
        QCOMPARE(files.size(), 1);
        QVERIFY2(files.first().content == bytes,
                 qPrintable(
                     QStringLiteral("%1 of %2 bytes").arg(files.first().content.size()).arg(size)));
        QCOMPARE(sessions.size(), 1);
        QCOMPARE(sessions.first().received, qint64(size));
        QVERIFY2(drive.uplinkBytes() <= size + heads, qPrintable(seen));
    }
};

QTEST_GUILESS_MAIN(TestDriveVenueUplink)
#include "tst_DriveVenueUplink.moc"
