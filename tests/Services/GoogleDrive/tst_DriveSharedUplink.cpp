#include "Services/GoogleDrive/DriveUploadService.h"
#include "Services/GoogleDrive/GoogleDriveClient.h"
#include "support/AwaitWithin.h"
#include "support/DriveUploadRig.h"
#include "support/PrivateNetwork.h"
#include "support/SecretServicePrecondition.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

// Drive's upload port behind one slow uplink that every connection shares, with the socket
// buffers of a real slow link, so the booth's upload progress is what the link carried. Sizes,
// the rate and the time-outs are scaled down together: each upload's share of the link is well
// below a file's size per request time-out, as on a congested venue's mobile uplink after an
// outage.

using Answer = FakeDriveServer::Answer;
using Code = DriveError::Code;
using Status = SessionFileRecord::UploadStatus;
using namespace std::chrono_literals;

namespace {

constexpr qint64 kib = 1024;
// The link, and the booth's and the stand-in's socket buffers on it.
constexpr qint64 linkBytesPerSecond = 1024 * kib;
constexpr qint64 socketBuffer = 8 * kib;
constexpr qsizetype fileSize = 512 * kib;
constexpr int filesPerSession = 3;
// A file's body takes twice as long as this at its share of the link, and more still while
// eight sessions wait.
const GoogleDriveClient::Timeouts timeouts{.session = 2s, .request = 1s};

const QString token = QStringLiteral("ya29.token-1");

// Bytes of one file: tells every file of the run apart.
QByteArray fileBytes(int session, int file, qsizetype size = fileSize) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + session * 7 + file * 3) % 251);
    return bytes;
}

// Room for the head of a file's PUT on the upload port.
constexpr qint64 putHead = 1 * kib;
// How long the link may stand still, the files not all up, before the run counts as stuck.
constexpr auto standstill = 10s;

// Turns the event loop until `done`, or until neither the bytes Drive read nor the files it
// holds have moved for `standstill`: however slow a busy machine makes the link, only a run
// that stopped fails.
template <typename Done> bool waitWhileMoving(const FakeDriveServer &drive, Done done) {
    QElapsedTimer still;
    still.start();
    qint64 read = -1;
    qsizetype items = -1;
    while (!done()) {
        if (drive.uplinkBytes() != read || drive.items().size() != items) {
            read = drive.uplinkBytes();
            items = drive.items().size();
            still.restart();
        }
        if (still.elapsed() > std::chrono::milliseconds(standstill).count())
            return false;
        QTest::qWait(50);
    }
    return true;
}

QList<FakeDriveServer::Item> uploadedFiles(const FakeDriveServer &drive) {
    QList<FakeDriveServer::Item> files;
    for (const FakeDriveServer::Item &item : drive.items()) {
        if (!item.isFolder())
            files.append(item);
    }
    return files;
}

FakeDriveServer::Script onPut(std::optional<Answer> answer) {
    return [answer](const FakeDriveServer::Request &request) {
        return request.method == "PUT" ? answer : std::optional<Answer>();
    };
}

} // namespace

class TestDriveSharedUplink : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        const QString error = enterPrivateNetwork(socketBuffer);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // Every waiting session's files go up on one shared slow link, none cut and sent again;
    // a customer arriving meanwhile gets theirs up before the backlog is through.
    void aBacklogDrainsOnASharedSlowLink_data() {
        QTest::addColumn<int>("sessions");
        QTest::addColumn<bool>("newcomer");
        QTest::newRow("eight sessions waiting, a customer arriving") << 8 << true;
        QTest::newRow("one session alone") << 1 << false;
    }

    void aBacklogDrainsOnASharedSlowLink() {
        QFETCH(int, sessions);
        QFETCH(bool, newcomer);
        DriveUploadRig rig;
        rig.connect();
        rig.useTimeouts(timeouts);
        rig.drive.setUplink(linkBytesPerSecond);

        QHash<QString, QByteArray> expected; // Drive name -> bytes
        std::vector<QString> backlog;
        for (int s = 0; s < sessions; ++s) {
            const QString id = rig.addSession(QStringLiteral("Pelanggan %1").arg(s + 1));
            backlog.push_back(id);
            for (int f = 0; f < filesPerSession; ++f) {
                const QString name = QStringLiteral("s%1-photo-%2.jpg").arg(s).arg(f);
                expected.insert(name, fileBytes(s, f));
                rig.addFile(id, name, expected.value(name));
            }
        }
        qint64 payload = qint64(expected.size()) * fileSize;

        rig.service->start();

        QString customer;
        if (newcomer) {
            // Well into the backlog, with every place on the link taken.
            QVERIFY(
                waitWhileMoving(rig.drive, [&] { return rig.drive.uplinkBytes() > payload / 4; }));
            customer = rig.addSession(QStringLiteral("Pelanggan baru"));
            for (int f = 0; f < filesPerSession; ++f) {
                const QString name = QStringLiteral("new-photo-%1.jpg").arg(f);
                expected.insert(name, fileBytes(99, f));
                rig.addFile(customer, name, expected.value(name));
            }
            payload += filesPerSession * fileSize;
            rig.service->upload(customer);
        }

        const int files = int(expected.size());
        const bool allUp =
            waitWhileMoving(rig.drive, [&] { return uploadedFiles(rig.drive).size() >= files; });
        QVERIFY2(allUp, qPrintable(QStringLiteral("%1 of %2 files went up; %3 of %4 bytes read")
                                       .arg(uploadedFiles(rig.drive).size())
                                       .arg(files)
                                       .arg(rig.drive.uplinkBytes())
                                       .arg(payload)));
        QVERIFY(rig.waitUntilIdle());

        // Each file went up whole, once, at its first try: one Drive file and one upload
        // session per file, no byte of a body sent twice.
        const QList<FakeDriveServer::Item> uploaded = uploadedFiles(rig.drive);
        QCOMPARE(uploaded.size(), files);
        QHash<QString, QByteArray> left = expected;
        for (const FakeDriveServer::Item &item : uploaded) {
            QVERIFY2(left.contains(item.name), qPrintable(item.name + QStringLiteral(" twice")));
            QVERIFY2(item.content == left.take(item.name), qPrintable(item.name));
        }
        QCOMPARE(rig.drive.requests("PUT", QStringLiteral("/upload")).size(), files);
        const QList<FakeDriveServer::UploadSession> started = rig.drive.uploadSessions();
        QCOMPARE(started.size(), files);
        for (const FakeDriveServer::UploadSession &session : started) {
            QVERIFY2(!session.fileId.isEmpty(), qPrintable(session.name));
            QCOMPARE(session.received, qint64(fileSize));
        }
        std::vector<QString> all = backlog;
        if (newcomer)
            all.push_back(customer);
        for (const QString &session : all) {
            for (const SessionFileRecord &row : rig.files(session)) {
                QCOMPARE(row.uploadStatus, Status::uploaded);
                QVERIFY2(row.uploadAttempts == 1,
                         qPrintable(row.fileName +
                                    QStringLiteral(": %1 tries, last: ").arg(row.uploadAttempts) +
                                    row.lastError.value_or(QString())));
            }
        }
        // The link carried the files and their requests' heads, nothing else.
        QVERIFY2(rig.drive.uplinkBytes() <= payload + files * putHead,
                 qPrintable(QStringLiteral("%1 bytes read for %2 bytes of files")
                                .arg(rig.drive.uplinkBytes())
                                .arg(payload)));

        if (!newcomer)
            return;
        // Drive lists files in the order they were finished.
        qsizetype customersLast = -1;
        for (qsizetype i = 0; i < uploaded.size(); ++i) {
            if (uploaded.at(i).name.startsWith(QLatin1String("new-")))
                customersLast = i;
        }
        QVERIFY2(customersLast < uploaded.size() - 1,
                 "the customer's files waited for the whole backlog");
    }

    // More uploads than the client hands Qt at once (Qt would queue the rest with their idle
    // clocks running): those that wait for a connection start their clocks only once they have
    // one, so none fails for having waited far longer than the idle bound.
    void aRequestWaitingForAConnectionDoesNotFail() {
        FakeDriveServer drive;
        drive.setAccessToken(token);
        drive.setUplink(linkBytesPerSecond);
        // A body moves steadily, so only the wait could outlast the idle bound.
        GoogleDriveClient client(drive.endpoints(), {.session = 700ms, .request = 2s});
        const QString parent = drive.addFolder(QStringLiteral("Ayu"));
        QTemporaryDir dir;
        const int uploads = GoogleDriveClient::maxConnections + 3;
        using Outcome = GoogleDriveClient::Result<GoogleDriveClient::Uploaded>;
        std::vector<std::shared_ptr<std::optional<Outcome>>> results;
        std::vector<QCoro::Task<void>> running;
        for (int i = 0; i < uploads; ++i) {
            const QString name = QStringLiteral("clip-%1.mp4").arg(i);
            const QString path = dir.filePath(name);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(fileBytes(i, 0, 128 * kib));
            file.close();
            auto result = std::make_shared<std::optional<Outcome>>();
            results.push_back(result);
            running.push_back(client.upload(path, name, QStringLiteral("video/mp4"), parent, token)
                                  .then([result](Outcome value) { *result = std::move(value); }));
        }
        QVERIFY(QTest::qWaitFor(
            [&] {
                return std::all_of(results.begin(), results.end(),
                                   [](const auto &result) { return result->has_value(); });
            },
            30'000));
        for (const auto &result : results)
            QVERIFY2(result->value().has_value(), qPrintable(result->value().error().message()));
        QCOMPARE(uploadedFiles(drive).size(), uploads);
    }

    // The bound on Drive's answer counts from the body's last byte: a body far slower than the
    // bound still goes up, and an answer that trickles after it is still cut.
    void theAnswerIsBoundFromTheBodysEnd_data() {
        QTest::addColumn<bool>("trickles");
        QTest::newRow("answered at once") << false;
        QTest::newRow("the answer trickles") << true;
    }

    void theAnswerIsBoundFromTheBodysEnd() {
        QFETCH(bool, trickles);
        FakeDriveServer drive;
        drive.setAccessToken(token);
        const qint64 rate = 512 * kib;
        drive.setUplink(rate);
        const GoogleDriveClient::Timeouts bounds{.session = 2s, .request = 700ms};
        GoogleDriveClient client(drive.endpoints(), bounds);
        const QString parent = drive.addFolder(QStringLiteral("Ayu"));
        if (trickles)
            drive.setScript(onPut(Answer::endless(" ", 50ms)));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("clip.mp4"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Three times the bound at the link's rate.
        file.write(fileBytes(0, 0, rate * 21 / 10));
        file.close();
        QElapsedTimer clock;
        clock.start();
        qint64 bodyEnded = -1;
        connect(&drive, &FakeHttpServer::requestReceived, this, [&] {
            if (drive.requests().last().method == "PUT")
                bodyEnded = clock.elapsed();
        });

        const auto result = awaitWithin(client.upload(path, QStringLiteral("clip.mp4"),
                                                      QStringLiteral("video/mp4"), parent, token),
                                        30s);
        const qint64 ended = clock.elapsed();
        QVERIFY2(result.has_value(), "the upload never ended");
        QVERIFY2(bodyEnded > bounds.request.count(),
                 qPrintable(QStringLiteral("body ended %1 ms, upload ended %2 ms, read %3")
                                .arg(bodyEnded)
                                .arg(ended)
                                .arg(drive.uplinkBytes())));
        if (!trickles) {
            QVERIFY2(result->has_value(), qPrintable(result->error().message()));
            QCOMPARE(uploadedFiles(drive).size(), 1);
            return;
        }
        QCOMPARE(*result, tl::unexpected(DriveError::of(Code::offline)));
        QVERIFY2(ended - bodyEnded < bounds.request.count() + 3000,
                 qPrintable(QStringLiteral("cut %1 ms after the body").arg(ended - bodyEnded)));
    }
};

QTEST_GUILESS_MAIN(TestDriveSharedUplink)
#include "tst_DriveSharedUplink.moc"
