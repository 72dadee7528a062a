#include "Features/AdminDrive/AdminDriveViewModel.h"
#include "Platform/FakeLinkOpener.h"
#include "Platform/FakeWebAuthenticationSession.h"
#include "Platform/SystemBrowserWebAuthenticationSession.h"
#include "support/DriveUploadRig.h"
#include "support/SecretServicePrecondition.h"
#include "support/SessionRows.h"

#include <QCoro/QCoroFuture>
#include <QPromise>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <deque>

using SessionRows::addSession;
using SessionRows::must;

namespace {

// A read of uploaded files that waits until the test opens its gate.
QCoro::Task<DbResult<UploadedFilesPage>>
gatedUploaded(QFuture<void> gate, const SessionRepository *sessions, qint64 page, qint64 pageSize) {
    co_await gate;
    auto reading = sessions->uploadedFiles(page, pageSize);
    DbResult<UploadedFilesPage> result = co_await std::move(reading);
    co_return result;
}

DatabaseError refusal() {
    return DatabaseError{1, 1, QStringLiteral("refused")};
}

// A read of uploaded files that fails.
QCoro::Task<DbResult<UploadedFilesPage>> refusedRead() {
    co_return tl::unexpected(refusal());
}

// Records a file of the session and marks it uploaded at `at` with `link` as its Drive link.
qint64 addUploaded(const SessionRepository &sessions, const QString &sessionId,
                   const QString &fileName, const QDateTime &at,
                   const std::optional<QString> &link) {
    const qint64 id = SessionRows::recordFile(sessions, sessionId, fileName);
    if (!await(sessions.markUploading(id)) || !await(sessions.markUploaded(id, link, at)))
        qFatal("cannot mark %s uploaded", qPrintable(fileName));
    return id;
}

QStringList fileNamesOf(const AdminDriveViewModel &model) {
    QStringList names;
    for (const UploadedFile &file : model.uploaded())
        names.append(file.fileName);
    return names;
}

// The Drive page's model over a repository and a model's reads counted (and held back while
// `gated`), with links going to a fake browser and no Drive connection.
struct DriveFixture {
    DriveFixture(TestDatabase &database, SessionRepository &repository,
                 DriveUploadService *uploads = nullptr, GoogleDriveAuthService *auth = nullptr,
                 WebAuthenticationSession *web = nullptr)
        : db(database), sessions(repository),
          package(SessionRows::addPackage(database, QStringLiteral("Hemat"))),
          model(&repository, uploads, auth, web, &links) {
        model.setQueueCall([this] {
            ++queueReads;
            return sessions.uploadQueue();
        });
        model.setUploadedCall([this](qint64 page, qint64 pageSize) {
            askedPages.push_back(page);
            askedSizes.push_back(pageSize);
            if (gated) {
                gates.emplace_back();
                gates.back().start();
                return gatedUploaded(gates.back().future(), &sessions, page, pageSize);
            }
            return sessions.uploadedFiles(page, pageSize);
        });
    }

    // `count` uploaded files "file-01.jpg" (uploaded first) onwards, each of its own session
    // "Guest 01"…, a second apart; answers the session ids in that order.
    QStringList addUploadedFiles(int count, int from = 1) {
        QStringList ids;
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-10000);
        for (int i = from; i < from + count; ++i) {
            const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            const QString id = addSession(sessions, package, start, QStringLiteral("Guest ") + n);
            addUploaded(sessions, id, QStringLiteral("file-") + n + QStringLiteral(".jpg"),
                        start.addSecs(i),
                        QStringLiteral("https://drive.google.com/file/d/f") + n + "/view");
            ids.append(id);
        }
        return ids;
    }

    void loadNow() { await(model.load()); }
    [[nodiscard]] int uploadedReads() const { return static_cast<int>(askedPages.size()); }

    TestDatabase &db;
    SessionRepository &sessions;
    SessionConfigSnapshot package;
    FakeLinkOpener links;
    AdminDriveViewModel model;
    int queueReads = 0;
    std::vector<qint64> askedPages;
    std::vector<qint64> askedSizes;
    bool gated = false;
    std::deque<QPromise<void>> gates;
};

struct PlainDrive {
    TestDatabase db;
    SessionRepository sessions{db.pool()};
    DriveFixture f{db, sessions};
};

void failFiles(const TestDatabase &db, const QString &sessionId, int count) {
    db.exec(QStringLiteral("UPDATE session_files SET upload_status = 'failed', upload_attempts = "
                           "3, last_error = 'Drive said no' WHERE id IN (SELECT id FROM "
                           "session_files WHERE session_id = '%1' ORDER BY id LIMIT %2)")
                .arg(sessionId)
                .arg(count));
}

using Responder = FakeWebAuthenticationSession::Responder;

Responder failingBrowser(WebAuthenticationSession::ErrorCode code) {
    return [code](const QUrl &, const QUrl &) {
        return WebAuthenticationSession::Result(
            tl::unexpected(WebAuthenticationSession::Error{code}));
    };
}

} // namespace

// The Drive page's model over a temporary database: the two reads and their failures, paging
// and its repair, overlapping loads, the retry, the links of uploaded files and the sign-in.
class TestAdminDriveViewModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void beforeTheFirstLoadTheTablesSayLoading() {
        PlainDrive p;
        QVERIFY(!p.f.model.isLoaded());
        QCOMPARE(p.f.model.queueEmptyText(), QStringLiteral("Loading\u2026"));
        QCOMPARE(p.f.model.uploadedEmptyText(), QStringLiteral("Loading\u2026"));
        QCOMPARE(p.f.model.totalText(), "0 total");
        QCOMPARE(p.f.model.pageText(), "Page 1 of 1");
        p.f.loadNow();
        QVERIFY(p.f.model.isLoaded());
        QCOMPARE(p.f.model.queueEmptyText(), "Nothing waiting to upload.");
        QCOMPARE(p.f.model.uploadedEmptyText(), "No files uploaded yet.");
        QCOMPARE(p.f.askedSizes, std::vector<qint64>{20});
    }

    void loadReadsTheQueueAndThePage() {
        PlainDrive p;
        const QStringList ids = p.f.addUploadedFiles(3);
        const QString waiting = addSession(p.sessions, p.f.package, QDateTime::currentDateTimeUtc(),
                                           QStringLiteral("Ayu"));
        SessionRows::recordFile(p.sessions, waiting, QStringLiteral("photo-1.jpg"));
        SessionRows::recordFile(p.sessions, waiting, QStringLiteral("photo-2.jpg"));
        failFiles(p.db, waiting, 1);
        p.f.loadNow();
        QCOMPARE(p.f.model.queue().size(), 1u);
        const UploadQueueEntry &entry = p.f.model.queue().front();
        QCOMPARE(entry.sessionName, "Ayu");
        const UploadQueueListModel *queue = p.f.model.queueList();
        const QModelIndex row = queue->index(0);
        QCOMPARE(queue->data(row, UploadQueueListModel::PendingTextRole).toString(), "1");
        QCOMPARE(queue->data(row, UploadQueueListModel::FailedTextRole).toString(), "1");
        QCOMPARE(queue->data(row, UploadQueueListModel::AttemptsTextRole).toString(), "3");
        QCOMPARE(queue->data(row, UploadQueueListModel::LastErrorRole).toString(), "Drive said no");
        QVERIFY(queue->data(row, UploadQueueListModel::HasFailedRole).toBool());
        QCOMPARE(fileNamesOf(p.f.model),
                 (QStringList{"file-03.jpg", "file-02.jpg", "file-01.jpg"}));
        QCOMPARE(p.f.model.uploaded().front().sessionName, "Guest 03");
        QCOMPARE(p.f.model.uploadedTotal(), 3);
        QCOMPARE(p.f.model.totalText(), "3 total");
        QVERIFY(!p.f.model.hasError());
        QCOMPARE(p.f.queueReads, 1);
    }

    // The queue read fails first: nothing changes but the error line and the loaded flag.
    void firstReadFailing() {
        PlainDrive p;
        p.f.addUploadedFiles(2);
        p.f.loadNow();
        p.db.exec(QStringLiteral("ALTER TABLE session_files RENAME TO hidden"));
        const int before = p.f.uploadedReads();
        p.f.loadNow();
        QCOMPARE(p.f.model.errorMessage(), "Couldn't read the upload queue.");
        QCOMPARE(p.f.uploadedReads(), before);
        QCOMPARE(fileNamesOf(p.f.model), (QStringList{"file-02.jpg", "file-01.jpg"}));
        QCOMPARE(p.f.model.uploadedTotal(), 2);
        p.db.exec(QStringLiteral("ALTER TABLE hidden RENAME TO session_files"));
        p.f.loadNow();
        QVERIFY(!p.f.model.hasError());
    }

    void firstLoadFailingStillEndsLoading() {
        PlainDrive p;
        p.db.exec(QStringLiteral("ALTER TABLE session_files RENAME TO hidden"));
        p.f.loadNow();
        QVERIFY(p.f.model.isLoaded());
        QVERIFY(p.f.model.queue().empty());
        QVERIFY(p.f.model.uploaded().empty());
        QCOMPARE(p.f.model.queueEmptyText(), "Nothing waiting to upload.");
        QCOMPARE(p.f.model.errorMessage(), "Couldn't read the upload queue.");
    }

    // The page read fails: the new queue stays beside the old page and total.
    void secondReadFailing() {
        PlainDrive p;
        p.f.addUploadedFiles(2);
        p.f.loadNow();
        const QString waiting = addSession(p.sessions, p.f.package, QDateTime::currentDateTimeUtc(),
                                           QStringLiteral("Ayu"));
        SessionRows::recordFile(p.sessions, waiting, QStringLiteral("photo-1.jpg"));
        p.f.addUploadedFiles(1, 3);
        p.db.exec(QStringLiteral("ALTER TABLE session_files DROP COLUMN drive_url"));
        p.f.loadNow();
        QCOMPARE(p.f.model.errorMessage(), "Couldn't read the upload queue.");
        QCOMPARE(p.f.model.queue().size(), 1u);
        QCOMPARE(p.f.model.queue().front().sessionName, "Ayu");
        QCOMPARE(fileNamesOf(p.f.model), (QStringList{"file-02.jpg", "file-01.jpg"}));
        QCOMPARE(p.f.model.uploadedTotal(), 2);
        QVERIFY(p.f.model.isLoaded());
    }

    void showKeepsThePageWithinTheFiles_data() {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("rows");
        QTest::newRow("0 files, page 5") << 0 << 0 << 5 << 0 << 0;
        QTest::newRow("0 files, page -1") << 0 << 0 << -1 << 0 << 0;
        QTest::newRow("20 files, page 1") << 20 << 0 << 1 << 0 << 20;
        QTest::newRow("21 files, page 5") << 21 << 0 << 5 << 1 << 1;
        QTest::newRow("21 files, page -3") << 21 << 1 << -3 << 0 << 20;
        QTest::newRow("21 files, same page 1") << 21 << 1 << 1 << 1 << 1;
        QTest::newRow("21 files, same page 0") << 21 << 0 << 0 << 0 << 20;
    }

    // Every show reads again, also when the page stays.
    void showKeepsThePageWithinTheFiles() {
        QFETCH(int, files);
        QFETCH(int, from);
        QFETCH(int, asked);
        QFETCH(int, shown);
        QFETCH(int, rows);
        PlainDrive p;
        p.f.addUploadedFiles(files);
        p.f.loadNow();
        await(p.f.model.show(from));
        QCOMPARE(p.f.model.page(), from);
        const int before = p.f.uploadedReads();
        await(p.f.model.show(asked));
        QCOMPARE(p.f.model.page(), shown);
        QCOMPARE(p.f.uploadedReads(), before + 1);
        QCOMPARE(p.f.askedPages.back(), shown);
        QCOMPARE(static_cast<int>(p.f.model.uploaded().size()), rows);
    }

    void pagerFollowsTheTotal_data() {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("pager");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("forward");
        QTest::newRow("20") << 20 << 0 << 1 << false << "Page 1 of 1" << false << false;
        QTest::newRow("21, first") << 21 << 0 << 2 << true << "Page 1 of 2" << false << true;
        QTest::newRow("21, last") << 21 << 1 << 2 << true << "Page 2 of 2" << true << false;
        QTest::newRow("40, last") << 40 << 1 << 2 << true << "Page 2 of 2" << true << false;
        QTest::newRow("41, middle") << 41 << 1 << 3 << true << "Page 2 of 3" << true << true;
        QTest::newRow("41, last") << 41 << 2 << 3 << true << "Page 3 of 3" << true << false;
    }

    void pagerFollowsTheTotal() {
        QFETCH(int, files);
        QFETCH(int, page);
        QFETCH(int, pages);
        QFETCH(bool, pager);
        QFETCH(QString, label);
        QFETCH(bool, back);
        QFETCH(bool, forward);
        PlainDrive p;
        p.f.addUploadedFiles(files);
        p.f.loadNow();
        await(p.f.model.show(page));
        QCOMPARE(p.f.model.pageCount(), pages);
        QCOMPARE(p.f.model.showsPager(), pager);
        QCOMPARE(p.f.model.pageText(), label);
        QCOMPARE(p.f.model.canGoBack(), back);
        QCOMPARE(p.f.model.canGoForward(), forward);
        QCOMPARE(p.f.model.totalText(), QString::number(files) + " total");
    }

    void previousAndNextMoveOnePage() {
        PlainDrive p;
        p.f.addUploadedFiles(41);
        p.f.loadNow();
        p.f.model.showNextPage();
        QTRY_COMPARE(p.f.askedPages.back(), 1);
        QTRY_COMPARE(p.f.model.uploaded().front().fileName, "file-21.jpg");
        p.f.model.showNextPage();
        QTRY_COMPARE(p.f.model.page(), 2);
        QTRY_COMPARE(fileNamesOf(p.f.model), QStringList{"file-01.jpg"});
        p.f.model.showPreviousPage();
        QTRY_COMPARE(p.f.model.page(), 1);
        QTRY_COMPARE(p.f.model.uploaded().size(), 20u);
    }

    // Page 2 of 2 loses its only file's session: the page moves back and shows rows.
    void deletedSessionOnTheLastPageLandsOnTheOneBefore() {
        PlainDrive p;
        const QStringList ids = p.f.addUploadedFiles(21);
        p.f.loadNow();
        await(p.f.model.show(1));
        QCOMPARE(fileNamesOf(p.f.model), QStringList{"file-01.jpg"});
        QVERIFY(must(p.sessions.deleteById(ids.front())));
        const int before = p.f.uploadedReads();
        p.f.loadNow();
        QCOMPARE(p.f.uploadedReads(), before + 2);
        QCOMPARE(p.f.model.page(), 0);
        QCOMPARE(p.f.askedPages.back(), 0);
        QCOMPARE(p.f.model.uploaded().size(), 20u);
        QCOMPARE(p.f.model.uploadedTotal(), 20);
        QVERIFY(!p.f.model.showsPager());
        QVERIFY(!p.f.model.hasError());
    }

    // The same, but the read of the page before fails: the pager stays with the rows it was
    // read with, beside the error line.
    void aFailedRereadKeepsPagerAndRowsTogether() {
        PlainDrive p;
        const QStringList ids = p.f.addUploadedFiles(21);
        p.f.loadNow();
        await(p.f.model.show(1));
        QVERIFY(must(p.sessions.deleteById(ids.front())));
        int reads = 0;
        p.f.model.setUploadedCall([&reads, &p](qint64 page, qint64 pageSize) {
            return ++reads == 1 ? p.sessions.uploadedFiles(page, pageSize) : refusedRead();
        });
        p.f.loadNow();
        QCOMPARE(reads, 2);
        QCOMPARE(p.f.model.errorMessage(), "Couldn't read the upload queue.");
        QCOMPARE(p.f.model.page(), 1);
        QCOMPARE(p.f.model.pageText(), "Page 2 of 2");
        QCOMPARE(fileNamesOf(p.f.model), QStringList{"file-01.jpg"});
        QCOMPARE(p.f.model.uploadedTotal(), 21);
    }

    // The older load finishes last; the newer page's rows stay.
    void onlyTheNewestLoadApplies() {
        PlainDrive p;
        p.f.addUploadedFiles(21);
        p.f.loadNow();
        p.f.gated = true;
        p.f.model.reload();
        QTRY_COMPARE(p.f.gates.size(), 1u);
        p.f.model.showNextPage();
        QTRY_COMPARE(p.f.gates.size(), 2u);
        QCOMPARE(p.f.askedPages.back(), 1);
        p.f.gates[1].finish();
        QTRY_COMPARE(fileNamesOf(p.f.model), QStringList{"file-01.jpg"});
        p.f.gates[0].finish();
        QTest::qWait(50);
        QCOMPARE(fileNamesOf(p.f.model), QStringList{"file-01.jpg"});
        QCOMPARE(p.f.model.page(), 1);
    }

    // Drive is not connected: the failed files are pending again, nothing reaches Drive.
    void retryWithDriveDisconnected() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        DriveUploadRig rig;
        DriveFixture f(rig.database, rig.sessions, rig.service.get(), &rig.auth);
        const QString id = rig.addSession(QStringLiteral("Ayu"));
        rig.addFile(id, QStringLiteral("photo-1.jpg"), QByteArray("jpeg"));
        rig.addFile(id, QStringLiteral("photo-2.jpg"), QByteArray("jpeg"));
        failFiles(rig.database, id, 2);
        f.loadNow();
        QCOMPARE(f.model.queue().front().failed, 2);
        const int before = f.uploadedReads();
        await(f.model.retry(f.model.queue().front()));
        QCOMPARE(f.uploadedReads(), before + 1);
        const UploadQueueEntry &entry = f.model.queue().front();
        QCOMPARE(entry.failed, 0);
        QCOMPARE(entry.pending, 2);
        QCOMPARE(entry.maxAttempts, 0);
        QCOMPARE(entry.lastError, std::nullopt);
        QCOMPARE(rig.drive.requestCount(), 0);
    }

    // The reset is refused: nothing reaches Drive, nothing reloads, the line says whose files.
    void failedRetryQueuesNothing() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        DriveUploadRig rig;
        rig.connect();
        DriveFixture f(rig.database, rig.sessions, rig.service.get(), &rig.auth);
        const QString name = QStringLiteral(" Ayu  & <b>Co</b> ");
        const QString id = rig.addSession(name);
        rig.addFile(id, QStringLiteral("photo-1.jpg"), QByteArray("jpeg"));
        failFiles(rig.database, id, 1);
        rig.database.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON session_files "
                                         "BEGIN SELECT RAISE(ABORT, 'no'); END"));
        f.loadNow();
        const UploadQueueEntry before = f.model.queue().front();
        const int reads = f.uploadedReads();
        f.model.retrySession(id);
        QTRY_VERIFY(f.model.hasError());
        QCOMPARE(f.model.errorMessage(),
                 QStringLiteral("Couldn't queue ") + name + QStringLiteral("'s files again."));
        QTest::qWait(100);
        QCOMPARE(f.uploadedReads(), reads);
        QCOMPARE(f.queueReads, 1);
        QCOMPARE(f.model.queue().front(), before);
        QCOMPARE(rig.drive.requestCount(), 0);
        QCOMPARE(rig.files(id).front().uploadStatus, SessionFileRecord::UploadStatus::failed);
    }

    void retryUploadsWhenConnected() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        DriveUploadRig rig;
        rig.connect(QStringLiteral("root-folder"));
        DriveFixture f(rig.database, rig.sessions, rig.service.get(), &rig.auth);
        const QString id = rig.addSession(QStringLiteral("Ayu"));
        const qint64 file = rig.addFile(id, QStringLiteral("photo-1.jpg"), QByteArray("jpeg"));
        failFiles(rig.database, id, 1);
        f.loadNow();
        await(f.model.retry(f.model.queue().front()));
        QVERIFY(rig.waitUntilIdle());
        QCOMPARE(rig.file(file).uploadStatus, SessionFileRecord::UploadStatus::uploaded);
        f.loadNow();
        QVERIFY(f.model.queue().empty());
        QCOMPARE(fileNamesOf(f.model), QStringList{"photo-1.jpg"});
    }

    // A queue that cannot move is never shown as "Connected" alone: the card names the failure
    // while it lasts, and drops it once a file goes up or the account goes.
    void uploadFailureIsShownWhileTheQueueIsStuck() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        DriveUploadRig rig;
        rig.connect(rig.drive.addFolder(QStringLiteral("Kilapo")));
        DriveFixture f(rig.database, rig.sessions, rig.service.get(), &rig.auth);
        QVERIFY(!f.model.hasUploadFailure());
        auto missing = std::make_shared<bool>(true);
        rig.drive.setScript([missing](const FakeDriveServer::Request &request)
                                -> std::optional<FakeDriveServer::Answer> {
            if (*missing && request.method == "POST")
                return FakeDriveServer::Answer::error(404, QStringLiteral("File not found."));
            return std::nullopt;
        });
        QSignalSpy changed(&f.model, &AdminDriveViewModel::uploadFailureChanged);
        const QString id = rig.addSession(QStringLiteral("Ayu"));
        rig.addFile(id, QStringLiteral("photo-1.jpg"), QByteArray("jpeg"));
        rig.service->upload(id);
        QVERIFY(rig.waitUntilIdle());
        QCOMPARE(f.model.badgeTitle(), "Connected");
        QVERIFY(f.model.hasUploadFailure());
        QCOMPARE(f.model.uploadFailure(),
                 "Uploads are failing: Drive refused the request (HTTP 404): File not found.");
        QVERIFY(changed.count() >= 1);

        *missing = false;
        rig.service->upload(id);
        QVERIFY(rig.waitUntilIdle());
        QVERIFY(!f.model.hasUploadFailure());

        *missing = true;
        rig.addFile(id, QStringLiteral("photo-2.jpg"), QByteArray("jpeg"));
        rig.service->upload(id);
        QVERIFY(rig.waitUntilIdle());
        QVERIFY(f.model.hasUploadFailure());
        await(rig.auth.disconnectAccount());
        QVERIFY(!f.model.hasUploadFailure());
        QCOMPARE(f.model.uploadFailure(), QString());
    }

    // Only a link to Google's Drive or Docs pages opens; anything else a row may hold shows
    // a dash and never reaches the browser.
    void onlyHttpsLinksOpen_data() {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << std::optional<QString>("https://drive.google.com/file/d/abc/view")
                               << true;
        QTest::newRow("http") << std::optional<QString>("http://drive.google.com/file/d/abc")
                              << false;
        QTest::newRow("file") << std::optional<QString>("file:///etc/passwd") << false;
        QTest::newRow("javascript")
            << std::optional<QString>("javascript:alert(document.cookie)") << false;
        QTest::newRow("callback scheme")
            << std::optional<QString>(
                   "com.googleusercontent.apps.123456-abcdef:/oauth2redirect?code=x")
            << false;
        QTest::newRow("https without host") << std::optional<QString>("https:///etc") << false;
        QTest::newRow("none") << std::optional<QString>() << false;
        QTest::newRow("docs") << std::optional<QString>(
                                     "https://docs.google.com/document/d/abc/edit?usp=drivesdk")
                              << true;
        QTest::newRow("drive, port 443")
            << std::optional<QString>("https://drive.google.com:443/file/d/abc/view") << true;
        QTest::newRow("a host ending like Drive's")
            << std::optional<QString>("https://drive.google.com.evil.test/file/d/abc") << false;
        QTest::newRow("a host holding Drive's")
            << std::optional<QString>("https://evildrive.google.com/file/d/abc") << false;
        QTest::newRow("user info before Drive's host")
            << std::optional<QString>("https://drive.google.com@evil.test/file/d/abc") << false;
        QTest::newRow("user info on Drive's host")
            << std::optional<QString>("https://someone:secret@drive.google.com/file/d/abc")
            << false;
        QTest::newRow("another port")
            << std::optional<QString>("https://drive.google.com:8443/file/d/abc") << false;
        QTest::newRow("loopback") << std::optional<QString>("https://127.0.0.1/file/d/abc")
                                  << false;
        QTest::newRow("localhost") << std::optional<QString>("https://localhost:8080/x") << false;
        QTest::newRow("an IP address")
            << std::optional<QString>("https://142.250.4.100/file/d/abc") << false;
        QTest::newRow("another Google host")
            << std::optional<QString>("https://google.com/url?q=https://evil.test") << false;
    }

    void onlyHttpsLinksOpen() {
        QFETCH(std::optional<QString>, stored);
        QFETCH(bool, opens);
        PlainDrive p;
        const QString id = addSession(p.sessions, p.f.package, QDateTime::currentDateTimeUtc());
        const qint64 file = addUploaded(p.sessions, id, QStringLiteral("photo-1.jpg"),
                                        QDateTime::currentDateTimeUtc(), stored);
        p.f.loadNow();
        const UploadedFileListModel *files = p.f.model.uploadedList();
        QCOMPARE(files->data(files->index(0), UploadedFileListModel::CanOpenRole).toBool(), opens);
        p.f.model.openFile(QString::number(file));
        QTest::qWait(20);
        QCOMPARE(p.f.links.opened.size(), opens ? 1u : 0u);
        if (opens)
            QCOMPARE(p.f.links.opened.front(), QUrl(*stored));
        QVERIFY(!p.f.model.showsLinkFallback());
    }

    // No browser takes the link: the popup shows it, and closing it clears it.
    void linkWithoutBrowserShowsItsCode() {
        PlainDrive p;
        p.f.links.opens = false;
        const QString id = addSession(p.sessions, p.f.package, QDateTime::currentDateTimeUtc());
        const qint64 file = addUploaded(p.sessions, id, QStringLiteral("photo-1.jpg"),
                                        QDateTime::currentDateTimeUtc(),
                                        QStringLiteral("https://drive.google.com/file/d/abc/view"));
        p.f.loadNow();
        p.f.model.openFile(QString::number(file));
        QTRY_VERIFY(p.f.model.showsLinkFallback());
        QCOMPARE(p.f.model.linkText(), "https://drive.google.com/file/d/abc/view");
        QVERIFY(!p.f.model.linkQrImage().isNull());
        p.f.model.closeLinkFallback();
        QVERIFY(!p.f.model.showsLinkFallback());
        QVERIFY(p.f.model.linkQrImage().isNull());
    }

    void cellsSayDashForWhatIsMissing() {
        PlainDrive p;
        const QString id = addSession(p.sessions, p.f.package, QDateTime::currentDateTimeUtc());
        const qint64 file = addUploaded(p.sessions, id, QStringLiteral("photo-1.jpg"),
                                        QDateTime::currentDateTimeUtc(), std::nullopt);
        p.db.exec(QStringLiteral("UPDATE session_files SET file_size_bytes = NULL, uploaded_at "
                                 "= NULL WHERE id = %1")
                      .arg(file));
        const qint64 empty = addUploaded(p.sessions, id, QStringLiteral("photo-2.jpg"),
                                         QDateTime::currentDateTimeUtc(), std::nullopt);
        p.db.exec(QStringLiteral("UPDATE session_files SET file_size_bytes = 0 WHERE id = %1")
                      .arg(empty));
        p.f.loadNow();
        const UploadedFileListModel *files = p.f.model.uploadedList();
        const auto cell = [&](qint64 fileId, int role) {
            return files->data(files->index(*files->indexOf(fileId)), role).toString();
        };
        const QString dash = QStringLiteral("\u2013");
        QCOMPARE(cell(file, UploadedFileListModel::SizeTextRole), dash);
        QCOMPARE(cell(file, UploadedFileListModel::UploadedTextRole), dash);
        QCOMPARE(cell(empty, UploadedFileListModel::SizeTextRole), "Zero KB");
        QVERIFY(cell(empty, UploadedFileListModel::UploadedTextRole) != dash);
    }

    void connectionCardFollowsTheAccount() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        DriveUploadRig rig;
        FakeWebAuthenticationSession web(rig.google.browser());
        DriveFixture f(rig.database, rig.sessions, rig.service.get(), &rig.auth, &web);
        QVERIFY(!f.model.isConnected());
        QCOMPARE(f.model.badgeTitle(), "Not connected");
        QCOMPARE(f.model.badgeTone(), KilapoTone::Neutral);
        QVERIFY(f.model.canConnect());
        QSignalSpy connecting(&f.model, &AdminDriveViewModel::connectingChanged);
        f.model.connectAccount();
        QVERIFY(f.model.isConnecting());
        f.model.connectAccount(); // a second tap starts nothing
        QTRY_VERIFY(!f.model.isConnecting());
        QCOMPARE(connecting.count(), 2);
        QCOMPARE(web.openedUrls().size(), 1);
        QVERIFY(f.model.isConnected());
        QCOMPARE(f.model.email(), FakeGoogleOAuth::accountEmail);
        QCOMPARE(f.model.badgeTitle(), "Connected");
        QCOMPARE(f.model.badgeTone(), KilapoTone::Success);
        QVERIFY(!f.model.hasConnectionError());

        f.model.askToDisconnect();
        QVERIFY(f.model.confirmsDisconnect());
        f.model.dismissDisconnect();
        QVERIFY(!f.model.confirmsDisconnect());
        QVERIFY(f.model.isConnected());
        f.model.askToDisconnect();
        f.model.confirmDisconnect();
        QVERIFY(!f.model.confirmsDisconnect());
        QTRY_VERIFY(!f.model.isConnected());
        QCOMPARE(f.model.badgeTitle(), "Not connected");
        QTRY_COMPARE(rig.google.requestsTo(FakeGoogleOAuth::revokePath).size(), 1);
    }

    void signInOutcomes_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("line");
        QTest::newRow("access denied") << 0 << "Access wasn't granted.";
        QTest::newRow("no browser on the device")
            << 1
            << "This device has no web browser for the Google sign-in. Install one with "
               "scripts/install-deps, then try again.";
        QTest::newRow("browser never came back") << 2 << "Couldn't finish signing in. Try again.";
        QTest::newRow("cancelled in the browser") << 3 << QString();
    }

    // A refusal by Google shows its message, any other failure the fixed sentence, a cancel
    // nothing; the line stays through a disconnect and goes when the next sign-in starts.
    void signInOutcomes() {
        QFETCH(int, kind);
        QFETCH(QString, line);
        KILAPO_REQUIRE_SECRET_SERVICE();
        DriveUploadRig rig;
        using Code = WebAuthenticationSession::ErrorCode;
        Responder browser;
        switch (kind) {
        case 0:
            rig.google.setConsentRefused(true);
            browser = rig.google.browser();
            break;
        case 1:
            browser = failingBrowser(Code::browserUnavailable);
            break;
        case 2:
            browser = failingBrowser(Code::timedOut);
            break;
        default:
            browser = failingBrowser(Code::canceledLogin);
            break;
        }
        FakeWebAuthenticationSession web(browser);
        DriveFixture f(rig.database, rig.sessions, rig.service.get(), &rig.auth, &web);
        f.loadNow();
        const int reads = f.uploadedReads();
        await(f.model.signIn());
        QVERIFY(!f.model.isConnecting());
        QVERIFY(!f.model.isConnected());
        QCOMPARE(f.model.connectionError(), line);
        QCOMPARE(f.model.hasConnectionError(), !line.isEmpty());
        QCOMPARE(f.uploadedReads(), reads);

        rig.connect();
        QVERIFY(f.model.isConnected());
        f.model.askToDisconnect();
        f.model.confirmDisconnect();
        QTRY_VERIFY(!f.model.isConnected());
        QCOMPARE(f.model.connectionError(), line);

        // The next sign-in clears the line as it starts.
        f.model.connectAccount();
        QVERIFY(f.model.isConnecting());
        QVERIFY(!f.model.hasConnectionError());
        QTRY_VERIFY(!f.model.isConnecting());
        QCOMPARE(f.model.connectionError(), line);
    }

    // The build has no Google client: "Connect" is off and a tap opens nothing.
    void withoutAClientNothingConnects() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        DriveUploadRig rig;
        GoogleDriveAuthService unconfigured(rig.keychain, std::optional<QString>(),
                                            rig.google.endpoints());
        FakeWebAuthenticationSession web(rig.google.browser());
        DriveFixture f(rig.database, rig.sessions, rig.service.get(), &unconfigured, &web);
        QVERIFY(!f.model.canConnect());
        QCOMPARE(f.model.badgeTitle(), "Not connected");
        f.model.connectAccount();
        QTest::qWait(20);
        QVERIFY(!f.model.isConnecting());
        QVERIFY(web.openedUrls().isEmpty());
        QVERIFY(!f.model.hasConnectionError());
    }

    // Staff leave the page while the browser is out at Google: the wait ends with the page,
    // the listener closes, and a redirect that comes back later connects nothing.
    void leavingThePageEndsAWaitingSignIn() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        DriveUploadRig rig;
        std::optional<QUrl> googlePage;
        SystemBrowserWebAuthenticationSession web([&](const QUrl &page) {
            googlePage = page;
            return true;
        });
        auto f = std::make_unique<DriveFixture>(rig.database, rig.sessions, rig.service.get(),
                                                &rig.auth, &web);
        f->model.connectAccount();
        QTRY_VERIFY(googlePage.has_value());
        const quint16 port = web.listeningPort();
        QVERIFY(port != 0);
        // Google's consent is given; the browser has yet to come back.
        const std::optional<QUrl> redirect = rig.google.authorize(*googlePage);
        QVERIFY(redirect.has_value());
        QCOMPARE(redirect->port(), int(port));

        f.reset();
        QCOMPARE(web.listeningPort(), quint16(0));
        QTcpSocket late;
        late.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(!late.waitForConnected(2000));
        QTest::qWait(100);
        QVERIFY(!rig.auth.isConnected());
        QVERIFY(rig.google.requestsTo(QString::fromLatin1(FakeGoogleOAuth::tokenPath)).isEmpty());
    }

    // The browser never says it was closed: "Cancel" ends the wait without a line.
    void cancelEndsAWaitingSignIn() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        DriveUploadRig rig;
        // Left alone, this browser would fail the sign-in with a line.
        FakeWebAuthenticationSession web(
            failingBrowser(WebAuthenticationSession::ErrorCode::timedOut));
        DriveFixture f(rig.database, rig.sessions, rig.service.get(), &rig.auth, &web);
        f.model.connectAccount();
        QVERIFY(f.model.isConnecting());
        f.model.cancelSignIn();
        QVERIFY(!f.model.isConnecting());
        QTest::qWait(50);
        QVERIFY(!f.model.isConnecting());
        QVERIFY(!f.model.hasConnectionError());
        QVERIFY(!f.model.isConnected());
    }
};

QTEST_GUILESS_MAIN(TestAdminDriveViewModel)
#include "tst_AdminDriveViewModel.moc"
