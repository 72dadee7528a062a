/*
 * Tests an upload service that copies a session's recorded files into a folder per session on
 * Google Drive. Each test builds a rig that joins the service to a fake Drive server, a fake
 * Google sign-in, session storage and a database. It seeds sessions and file rows and can script
 * the fake server's answer to chosen requests. It then drives the service through upload, folder,
 * sweep, start or stop, waits for it to go idle, and checks the file rows, the items the fake
 * server holds, and the requests and retry pauses it recorded. The helpers below filter the
 * server's recorded requests by kind, so counts and order can be asserted.
 */
#include "Services/GoogleDrive/DriveUploadService.h"
#include "support/DriveUploadRig.h"
#include "support/SecretServicePrecondition.h"
#include "support/SessionRows.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using Answer = FakeDriveServer::Answer;
using Request = FakeDriveServer::Request;
using Status = SessionFileRecord::UploadStatus;
using Kind = SessionFileRecord::Kind;
using namespace std::chrono_literals;

namespace {

// The exact lastError text expected on a file whose local path can't be used, whether the file was
// deleted or its path leaves the storage root.
const QString missingText = QStringLiteral("The file is missing on this device.");

// Random content makes the byte-for-byte comparison on the server catch a truncated, swapped or
// reordered upload. Every byte is drawn from 0 to 255 and overwritten, so the uninitialized
// allocation never leaks into the result.
QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Folder creation is a metadata POST to /drive/v3/files. The upload endpoint carries an /upload
// prefix, so this predicate and isUploadStart never match the same request.
bool isFolderCreation(const Request &request) {
    return request.method == "POST" && request.path == QLatin1String("/drive/v3/files");
}

// A POST to the upload endpoint only opens an upload. The file's bytes follow in a separate
// request, which the fake server recognises with isUploadRequest.
bool isUploadStart(const Request &request) {
    return request.method == "POST" && request.path == QLatin1String("/upload/drive/v3/files");
}

// Keeps the server's recorded order, so callers can read the first, last or nth request of a kind.
QList<Request> matching(const FakeDriveServer &drive, bool (*predicate)(const Request &)) {
    QList<Request> found;
    for (const Request &request : drive.requests()) {
        if (predicate(request))
            found.append(request);
    }
    return found;
}

// Names of the folders created, in order of their requests.
QStringList createdFolderNames(const FakeDriveServer &drive) {
    // Reads "name" from each creation's JSON body, so a creation without a name adds an empty
    // string. Tests use the list both to count creations and to see whether the root folder
    // "Kilapo" was created.
    QStringList names;
    for (const Request &request : matching(drive, isFolderCreation))
        names.append(request.json().value(QLatin1String("name")).toString());
    return names;
}

// Reduces a folder result to its error so one QCOMPARE can check it. A success is mapped to a
// notConnected error, so a test that expects some other error fails visibly instead of calling
// error() on a value.
DriveUploadService::Error folderError(const tl::expected<QString, DriveUploadService::Error> &r) {
    return r ? DriveUploadService::Error{DriveError::of(DriveError::Code::notConnected)}
             : r.error();
}

} // namespace

// Each private slot is one Qt Test function and builds its own rig, so no state carries from one
// test to the next. Data functions ending in _data feed rows to the test of the same name.
class TestDriveUploadService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before any test function, so the secret-service precondition gates the whole class
    // rather than each test.
    void initTestCase() { KILAPO_REQUIRE_SECRET_SERVICE(); }

    // The whole way of a session's files

    void uploadsEveryFileIntoASharedSessionFolder() {
        // Connected, with nothing remembered on the account, so this run has to find or create the
        // root folder itself.
        DriveUploadRig rig;
        rig.connect();
        // The creation time is fixed here because the expected folder name is later rebuilt from
        // the same name and timestamp with DriveUploadService::folderName.
        const QDateTime created = QDateTime::currentDateTimeUtc().addSecs(-600);
        const QString session = rig.addSession(QStringLiteral("Ayu Lestari"), created);
        // Three different sizes (120 000, 50 000 and 900 000 bytes) mean that content landing
        // under the wrong name fails the comparison.
        const QByteArray composite = randomBytes(120'000);
        const QByteArray photo = randomBytes(50'000);
        const QByteArray video = randomBytes(900'000);
        const qint64 compositeId =
            rig.addFile(session, QStringLiteral("frame-composite.jpg"), composite, Kind::composite);
        const qint64 photoId = rig.addFile(session, QStringLiteral("photo-1.jpg"), photo);
        const qint64 videoId =
            rig.addFile(session, QStringLiteral("slideshow.mp4"), video, Kind::slideshow);
        // Expects exactly two emissions for one session: one when it joins the active list and one
        // when it leaves.
        QSignalSpy activeChanges(rig.service.get(), &DriveUploadService::activeSessionsChanged);

        // upload returns at once with the session already listed as active, before any request has
        // been answered.
        rig.service->upload(session);
        QCOMPARE(rig.service->activeSessionList(), QStringList(session));
        // waitUntilIdle returns false when the service is still busy at its timeout, hence
        // QVERIFY.
        QVERIFY(rig.waitUntilIdle());
        QCOMPARE(activeChanges.size(), 2);

        // The root folder was made in My Drive's root and remembered with the account.
        const auto roots = rig.drive.itemsNamed(QStringLiteral("Kilapo"));
        QCOMPARE(roots.size(), 1);
        QCOMPARE(roots.first().parents, QStringList(QStringLiteral("root")));
        QVERIFY(roots.first().permissions.isEmpty());
        // The new root's id is stored on the connected account, so later runs can check it instead
        // of searching.
        QCOMPARE(rig.auth.account()->rootFolderId, std::optional<QString>(roots.first().id));

        // One session folder inside it, shared with anyone who has the link.
        const auto folders = rig.drive.childrenOf(roots.first().id);
        QCOMPARE(folders.size(), 1);
        const auto folder = folders.first();
        QCOMPARE(folder.name,
                 DriveUploadService::folderName(QStringLiteral("Ayu Lestari"), created));
        // Exactly one permission, reader for anyone, is the share that lets a customer open the
        // folder by link.
        QCOMPARE(folder.permissions, QList<FakeDriveServer::Permission>(
                                         {{QStringLiteral("reader"), QStringLiteral("anyone")}}));
        QCOMPARE(rig.driveFolderOf(session), std::optional<QString>(folder.id));

        // Each file arrived whole with its type, and its row says so.
        const auto uploaded = rig.drive.childrenOf(folder.id);
        // Index i is compared with the i-th addFile call, so this expects the files to arrive in
        // the order their rows were added: composite, photo, video.
        QCOMPARE(uploaded.size(), 3);
        const QList<std::tuple<qint64, QString, QByteArray, QString>> expected{
            {compositeId, QStringLiteral("frame-composite.jpg"), composite,
             QStringLiteral("image/jpeg")},
            {photoId, QStringLiteral("photo-1.jpg"), photo, QStringLiteral("image/jpeg")},
            {videoId, QStringLiteral("slideshow.mp4"), video, QStringLiteral("video/mp4")}};
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const auto &[id, name, bytes, mimeType] = expected.at(i);
            QCOMPARE(uploaded.at(i).name, name);
            QCOMPARE(uploaded.at(i).mimeType, mimeType);
            QVERIFY(uploaded.at(i).content == bytes);
            const SessionFileRecord row = rig.file(id);
            QCOMPARE(row.uploadStatus, Status::uploaded);
            // One attempt, no error and no pauses below: nothing on the happy path was retried.
            QCOMPARE(row.uploadAttempts, 1);
            QCOMPARE(row.lastError, std::nullopt);
            // The link is the Drive view URL built from the uploaded file's own id.
            QCOMPARE(row.driveUrl,
                     std::optional<QString>(
                         QStringLiteral("https://drive.google.com/file/d/%1/view?usp=drivesdk")
                             .arg(uploaded.at(i).id)));
            QVERIFY(row.uploadedAt.has_value());
        }
        QVERIFY(rig.pauses().empty());

        // With the root confirmed, the next session's folder costs a creation and a share.
        const QString next = rig.addSession(QStringLiteral("Budi"));
        rig.addFile(next, QStringLiteral("photo-1.jpg"), photo);
        rig.drive.clearRequests();
        rig.service->upload(next);
        QVERIFY(rig.waitUntilIdle());
        QCOMPARE(rig.drive.requestCount(), 4);
        QVERIFY(isFolderCreation(rig.drive.requests().at(0)));
        QVERIFY(rig.drive.requests().at(1).path.endsWith(QLatin1String("/permissions")));
        QVERIFY(isUploadStart(rig.drive.requests().at(2)));
        QVERIFY(rig.drive.isUploadRequest(rig.drive.requests().at(3)));
    }

    // A session with no files and a session whose only file is already uploaded both need no work.
    // Neither should cause a request or get a folder id.
    void sessionWithNothingToUploadMakesNoFolder() {
        DriveUploadRig rig;
        rig.connect();
        const QString empty = rig.addSession();
        const QString done = rig.addSession(QStringLiteral("Budi"));
        const qint64 file = rig.addFile(done, QStringLiteral("photo-1.jpg"), "jpeg");
        rig.database.exec(
            QStringLiteral("UPDATE session_files SET upload_status = 'uploaded' WHERE id = %1")
                .arg(file));
        rig.service->upload(empty);
        rig.service->upload(done);
        QVERIFY(rig.waitUntilIdle());
        // A short extra wait gives any late request a chance to show up after the service first
        // reports idle.
        QTest::qWait(50);
        QCOMPARE(rig.drive.requestCount(), 0);
        QCOMPARE(rig.driveFolderOf(empty), std::nullopt);
        QCOMPARE(rig.driveFolderOf(done), std::nullopt);
    }

    // Without a connection, upload must not queue the session and sweep must do nothing. The file
    // row stays equal field by field to its earlier copy.
    void notConnectedLeavesNoTrace() {
        DriveUploadRig rig;
        const QString session = rig.addSession();
        const qint64 file = rig.addFile(session, QStringLiteral("photo-1.jpg"), "jpeg");
        const SessionFileRecord before = rig.file(file);
        QSignalSpy activeChanges(rig.service.get(), &DriveUploadService::activeSessionsChanged);

        rig.service->upload(session);
        QVERIFY(rig.service->activeSessions().isEmpty());
        // sweep returns something awaitable. Waiting on it proves the sweep itself finished
        // without touching the row.
        await(rig.service->sweep());
        QTest::qWait(100);
        QCOMPARE(activeChanges.size(), 0);
        QCOMPARE(rig.file(file), before);
        QCOMPARE(rig.drive.requestCount(), 0);

        // Connecting starts nothing by itself; the next request for the session does.
        rig.connect();
        QTest::qWait(100);
        QCOMPARE(rig.drive.requestCount(), 0);
        rig.service->upload(session);
        QVERIFY(rig.waitUntilIdle());
        QCOMPARE(rig.file(file).uploadStatus, Status::uploaded);
    }

    // Root folder

    void rootFolder_data() {
        // remembered is the root id stored on the account before the run. Empty means none. "live"
        // is an existing folder. "gone" is an id the server answers with 404. "trashed" is an
        // existing folder that sits in the trash.
        QTest::addColumn<QString>("remembered"); // "", "live", "gone", "trashed"
        QTest::addColumn<bool>("matchInRoot");
        QTest::addColumn<bool>("searches");
        QTest::addColumn<bool>("createsRoot");
        // Worked row: "a match after two empty pages" expects 2 + 1 = 3 search requests, no root
        // creation and no id check, because nothing was remembered.
        QTest::addColumn<int>("emptyPages"); // empty search pages before the matches
        QTest::newRow("remembered and live") << "live" << false << false << false << 0;
        QTest::newRow("remembered but 404, a match in My Drive")
            << "gone" << true << true << false << 0;
        QTest::newRow("remembered but trashed, no match")
            << "trashed" << false << true << true << 0;
        QTest::newRow("nothing remembered, a match") << "" << true << true << false << 0;
        QTest::newRow("nothing remembered, no match") << "" << false << true << true << 0;
        QTest::newRow("a match after two empty pages") << "" << true << true << false << 2;
        QTest::newRow("two empty pages, no match") << "" << false << true << true << 2;
    }

    void rootFolder() {
        QFETCH(QString, remembered);
        QFETCH(bool, matchInRoot);
        QFETCH(bool, searches);
        QFETCH(bool, createsRoot);
        QFETCH(int, emptyPages);
        DriveUploadRig rig;
        // Makes the first N pages of search results empty, so a match is found only if the service
        // follows the following pages.
        rig.drive.setEmptyFirstPages(emptyPages);
        std::optional<QString> rememberedId;
        // A real but trashed folder named Kilapo is added in root for "trashed". The search
        // expected in that row must not take it as a match.
        if (remembered == QLatin1String("live"))
            rememberedId = rig.drive.addFolder(QStringLiteral("Kilapo"));
        else if (remembered == QLatin1String("gone"))
            rememberedId = QStringLiteral("folder-deleted");
        else if (remembered == QLatin1String("trashed"))
            rememberedId =
                rig.drive.addFolder(QStringLiteral("Kilapo"), QStringLiteral("root"), true);
        // The match is a second, untrashed Kilapo in root. When matchInRoot is false, no usable
        // folder of that name exists.
        const QString match =
            matchInRoot ? rig.drive.addFolder(QStringLiteral("Kilapo")) : QString();
        // The remembered id, if any, is stored on the account at connect time, as a previous run
        // would have left it.
        rig.connect(rememberedId);
        const QString session = rig.addSession();

        // folder() creates the session's folder and, through that, resolves the root folder first.
        const auto folder = await(rig.service->folder(session));
        QVERIFY(folder.has_value());

        // The expected root is the remembered live folder, else the match found by search, else
        // the Kilapo the service created. The created one is last among items of that name because
        // it was added after any trashed one. If none was created, root stays empty and the
        // QVERIFY fails.
        QString root;
        if (remembered == QLatin1String("live"))
            root = *rememberedId;
        else if (matchInRoot)
            root = match;
        else
            root = createdFolderNames(rig.drive).contains(QStringLiteral("Kilapo"))
                       ? rig.drive.itemsNamed(QStringLiteral("Kilapo")).last().id
                       : QString();
        QVERIFY(!root.isEmpty());
        QCOMPARE(rig.drive.item(*folder)->parents, QStringList(root));
        QCOMPARE(rig.auth.account()->rootFolderId, std::optional<QString>(root));

        // A request with a q query item is one search page. Expected: every empty page plus the
        // one page that ends the search, or zero when no search should happen.
        int searched = 0;
        for (const Request &request : rig.drive.requests())
            searched += request.query.hasQueryItem(QStringLiteral("q")) ? 1 : 0;
        QCOMPARE(searched, searches ? emptyPages + 1 : 0);
        QCOMPARE(createdFolderNames(rig.drive).contains(QStringLiteral("Kilapo")), createsRoot);
        // GETs under /drive/v3/files/ check a remembered id. There is exactly one when an id was
        // remembered, whether it turns out live, gone or trashed.
        const int checks = rig.drive.requests("GET", QStringLiteral("/drive/v3/files/")).size();
        QCOMPARE(checks, remembered.isEmpty() ? 0 : 1);

        // Confirmed once for the run: the next session goes straight to its own folder.
        rig.drive.clearRequests();
        QVERIFY(await(rig.service->folder(rig.addSession(QStringLiteral("Budi")))).has_value());
        QCOMPARE(rig.drive.requestCount(), 2);
    }

    // A Workspace may forbid sharing with anyone who has the link: the folder is kept, its link
    // is not given out, and the share alone is tried again until it holds.
    void refusedShareKeepsTheFolderUntilTheShareHolds() {
        // Connected with an existing root already remembered, so the only requests are for the
        // session folder, its share and the uploads.
        DriveUploadRig rig;
        rig.connect(rig.drive.addFolder(QStringLiteral("Kilapo")));
        // The flag is shared with the script's copy, so switching it off later changes the
        // server's answers without replacing the script.
        auto refuse = std::make_shared<bool>(true);
        // A script returning nullopt lets the fake server answer as usual. Returning an Answer
        // overrides the answer to that request.
        rig.drive.setScript([refuse](const Request &request) -> std::optional<Answer> {
            if (*refuse && request.path.endsWith(QLatin1String("/permissions")))
                return Answer::error(403, QStringLiteral("The user does not have sufficient "
                                                         "permissions for this file."));
            return std::nullopt;
        });
        const QString session = rig.addSession();
        const QList<qint64> files{rig.addFile(session, QStringLiteral("frame-composite.jpg"), "a"),
                                  rig.addFile(session, QStringLiteral("photo-1.jpg"), "b")};

        rig.service->upload(session);
        QVERIFY(rig.waitUntilIdle());
        // Expected error form: "Drive refused the request (HTTP <status>): <server message>",
        // written onto every waiting file.
        const QString refusal = QStringLiteral(
            "Drive refused the request (HTTP 403): The user does not have sufficient permissions "
            "for this file.");
        for (const qint64 file : files) {
            QCOMPARE(rig.file(file).uploadStatus, Status::failed);
            QCOMPARE(rig.file(file).lastError, std::optional<QString>(refusal));
        }
        const std::optional<QString> folder = rig.driveFolderOf(session);
        QVERIFY(folder);
        // The folder is stored for the session but has no permission, because the share was
        // refused.
        QVERIFY(rig.drive.item(*folder)->permissions.isEmpty());
        // Remembered with the session, beyond this run and this sign-in.
        QCOMPARE(SessionRows::must(rig.sessions.driveFolder(session)),
                 std::optional<SessionDriveFolder>(
                     SessionDriveFolder{folder, QStringLiteral("booth@example.com"), true}));
        // The customer's link is not handed out while the share fails.
        QVERIFY(!await(rig.service->folder(session)));

        *refuse = false;
        // On the second pass the existing folder is reused and only its share is retried, then the
        // files upload.
        rig.service->upload(session);
        QVERIFY(rig.waitUntilIdle());
        // One folder made over both passes: the second one only shared it.
        QCOMPARE(createdFolderNames(rig.drive).size(), 1);
        QCOMPARE(rig.driveFolderOf(session), folder);
        QCOMPARE(rig.drive.item(*folder)->permissions,
                 QList<FakeDriveServer::Permission>(
                     {{QStringLiteral("reader"), QStringLiteral("anyone")}}));
        // Both files now sit in the same folder, and the pending-share mark stored with the
        // session is cleared.
        QCOMPARE(rig.drive.childrenOf(*folder).size(), 2);
        for (const qint64 file : files)
            QCOMPARE(rig.file(file).uploadStatus, Status::uploaded);
        QVERIFY(!SessionRows::must(rig.sessions.driveFolder(session))->sharePending);

        // Shared now: the link costs no request.
        rig.drive.clearRequests();
        // Once shared, folder() returns the stored id without asking the server.
        QCOMPARE(await(rig.service->folder(session)),
                 (tl::expected<QString, DriveUploadService::Error>(*folder)));
        QCOMPARE(rig.drive.requestCount(), 0);
    }

    // Every request is answered with a dropped connection. folder() must report offline after only
    // the GET that checks the remembered root, without ever sending a search with q.
    void unreachableDriveStopsBeforeTheSearch() {
        DriveUploadRig rig;
        rig.connect(rig.drive.addFolder(QStringLiteral("Kilapo")));
        rig.drive.setScript([](const Request &) { return Answer::cut(); });
        const auto folder = await(rig.service->folder(rig.addSession()));
        QVERIFY(!folder);
        QCOMPARE(std::get<DriveError>(folder.error()), DriveError::of(DriveError::Code::offline));
        for (const Request &request : rig.drive.requests()) {
            QCOMPARE(request.method, QByteArray("GET"));
            QVERIFY(!request.query.hasQueryItem(QStringLiteral("q")));
        }
    }

    // Three sessions start together with no root remembered. Exactly one Kilapo must exist
    // afterwards, with all three session folders in it, so the root lookup is shared rather than
    // run once per session.
    void concurrentSessionsShareOneRootLookup() {
        DriveUploadRig rig;
        rig.connect();
        QStringList sessions;
        for (const QString &name :
             {QStringLiteral("Ayu"), QStringLiteral("Budi"), QStringLiteral("Citra")}) {
            sessions.append(rig.addSession(name));
            rig.addFile(sessions.last(), QStringLiteral("photo-1.jpg"), "jpeg");
        }
        for (const QString &session : sessions)
            rig.service->upload(session);
        QVERIFY(rig.waitUntilIdle());
        QCOMPARE(rig.drive.itemsNamed(QStringLiteral("Kilapo")).size(), 1);
        QCOMPARE(
            rig.drive.childrenOf(rig.drive.itemsNamed(QStringLiteral("Kilapo")).first().id).size(),
            3);
    }

    // Session folders

    void storedFolderNeedsNoRequest() {
        // A stored folder id is returned even without a connection, and no request is made.
        DriveUploadRig rig; // not connected
        const QString session = rig.addSession();
        rig.setDriveFolder(session, QStringLiteral("folder-made-earlier"));
        const auto folder = await(rig.service->folder(session));
        QCOMPARE(folder, (tl::expected<QString, DriveUploadService::Error>(
                             QStringLiteral("folder-made-earlier"))));
        QCOMPARE(rig.drive.requestCount(), 0);
    }

    // An unknown session id is reported as missingFile, not as a Drive error.
    void missingSessionIsAMissingFile() {
        DriveUploadRig rig;
        rig.connect();
        const auto folder = await(rig.service->folder(QStringLiteral("no-such-session")));
        QCOMPARE(folderError(folder),
                 DriveUploadService::Error{DriveError::of(DriveError::Code::missingFile)});
    }

    // Creation is slowed by 200 ms, so the second call arrives while the first is still in flight.
    // Both must get the same id, from one creation and one share.
    void overlappingFolderCallsMakeOneFolder() {
        DriveUploadRig rig;
        rig.connect(rig.drive.addFolder(QStringLiteral("Kilapo")));
        rig.drive.setScript([](const Request &request) -> std::optional<Answer> {
            if (isFolderCreation(request))
                return Answer::slow(200ms);
            return std::nullopt;
        });
        const QString session = rig.addSession();
        auto first = rig.service->folder(session);
        auto second = rig.service->folder(session);
        const auto a = await(std::move(first));
        const auto b = await(std::move(second));
        QVERIFY(a.has_value());
        QCOMPARE(a, b);
        QCOMPARE(createdFolderNames(rig.drive).size(), 1);
        QCOMPARE(rig.drive.item(*a)->permissions.size(), 1);
        QCOMPARE(rig.driveFolderOf(session), std::optional<QString>(*a));

        // Later calls read the stored id.
        rig.drive.clearRequests();
        QCOMPARE(await(rig.service->folder(session)), a);
        QCOMPARE(rig.drive.requestCount(), 0);
    }

    // Only the first creation fails, with a 500 after 200 ms. Both overlapping calls must receive
    // that same failure from a single creation request.
    void overlappingFolderCallsShareTheFailure() {
        DriveUploadRig rig;
        rig.connect(rig.drive.addFolder(QStringLiteral("Kilapo")));
        auto failed = std::make_shared<bool>(false);
        rig.drive.setScript([failed](const Request &request) -> std::optional<Answer> {
            if (!isFolderCreation(request) || *failed)
                return std::nullopt;
            *failed = true;
            Answer answer = Answer::error(500, QStringLiteral("Backend Error"));
            answer.delay = 200ms;
            return answer;
        });
        const QString session = rig.addSession();
        auto first = rig.service->folder(session);
        auto second = rig.service->folder(session);
        const auto a = await(std::move(first));
        const auto b = await(std::move(second));
        const DriveUploadService::Error refused{
            DriveError::rejected(500, QStringLiteral("Backend Error"))};
        QCOMPARE(folderError(a), refused);
        QCOMPARE(folderError(b), refused);
        QCOMPARE(createdFolderNames(rig.drive).size(), 1);
        // The failure is not stored, so the third call sends a second creation and succeeds, and
        // its id is then stored.
        QCOMPARE(rig.driveFolderOf(session), std::nullopt);

        const auto third = await(rig.service->folder(session));
        QVERIFY(third.has_value());
        QCOMPARE(createdFolderNames(rig.drive).size(), 2);
        QCOMPARE(rig.driveFolderOf(session), std::optional<QString>(*third));
    }

    // When the folder can't be made, every file still waiting (pending or failed) gets the folder
    // error. Attempts stay at 0 and 2, so a folder failure does not count as an upload try. An
    // already uploaded row is left exactly as it was.
    void folderFailureIsRecordedOnEveryWaitingFile() {
        DriveUploadRig rig;
        rig.connect(rig.drive.addFolder(QStringLiteral("Kilapo")));
        rig.drive.setScript([](const Request &request) -> std::optional<Answer> {
            if (isFolderCreation(request))
                return Answer::error(403, QStringLiteral("Insufficient permissions"));
            return std::nullopt;
        });
        const QString session = rig.addSession();
        const qint64 pending = rig.addFile(session, QStringLiteral("frame-composite.jpg"), "a");
        const qint64 failed = rig.addFile(session, QStringLiteral("photo-1.jpg"), "b");
        const qint64 uploaded = rig.addFile(session, QStringLiteral("photo-2.jpg"), "c");
        rig.database.exec(
            QStringLiteral("UPDATE session_files SET upload_status = 'failed', "
                           "upload_attempts = 2, last_error = 'Earlier' WHERE id = %1")
                .arg(failed));
        rig.database.exec(QStringLiteral("UPDATE session_files SET upload_status = 'uploaded', "
                                         "upload_attempts = 1 WHERE id = %1")
                              .arg(uploaded));
        const SessionFileRecord uploadedBefore = rig.file(uploaded);

        rig.service->upload(session);
        QVERIFY(rig.waitUntilIdle());
        const QString text =
            QStringLiteral("Drive refused the request (HTTP 403): Insufficient permissions");
        for (const auto &[id, attempts] : {std::pair{pending, 0}, std::pair{failed, 2}}) {
            const SessionFileRecord row = rig.file(id);
            QCOMPARE(row.uploadStatus, Status::failed);
            QCOMPARE(row.lastError, std::optional<QString>(text));
            QCOMPARE(row.uploadAttempts, attempts);
        }
        QCOMPARE(rig.file(uploaded), uploadedBefore);
        // No upload is started without a folder.
        QVERIFY(matching(rig.drive, isUploadStart).isEmpty());
    }

    // Files and their tries

    void missingFileTakesOneTry_data() {
        // Each path is checked against the storage root. The rows are a file removed from the
        // device, a path leading above the root, and one that climbs above it through a subfolder.
        QTest::addColumn<QString>("localPath"); // relative to the storage root
        QTest::addColumn<bool>("existsOutside");
        QTest::newRow("deleted from the device") << "sessions/x/photo-1.jpg" << false;
        QTest::newRow("outside the storage root") << "../outside.jpg" << true;
        QTest::newRow("climbing out of a subfolder") << "sessions/../../outside.jpg" << true;
    }

    void missingFileTakesOneTry() {
        QFETCH(QString, localPath);
        QFETCH(bool, existsOutside);
        DriveUploadRig rig;
        rig.connect();
        // For the escaping rows a real file with content is written, so the expected failure can't
        // come from the file simply being absent.
        if (existsOutside) {
            QFile outside(rig.storage.filePath(QStringLiteral("outside.jpg")));
            QVERIFY(outside.open(QIODevice::WriteOnly));
            outside.write("not the booth's to share");
        }
        const QString session = rig.addSession();
        rig.setDriveFolder(session, rig.drive.addFolder(QStringLiteral("Ayu")));
        // recordFile stores a row pointing at localPath as given, without writing any content
        // there.
        const qint64 file = rig.recordFile(session, QStringLiteral("photo-1.jpg"), localPath);

        rig.service->upload(session);
        QVERIFY(rig.waitUntilIdle());
        const SessionFileRecord row = rig.file(file);
        // A file that can't be read fails after one try, with no pause and no request to Drive.
        QCOMPARE(row.uploadStatus, Status::failed);
        QCOMPARE(row.uploadAttempts, 1);
        QCOMPARE(row.lastError, std::optional<QString>(missingText));
        QCOMPARE(rig.drive.requestCount(), 0);
        QVERIFY(rig.pauses().empty());
    }

    // Every upload start fails with a 500. The file gets three tries, with pauses of 1000 ms and
    // then 2000 ms between them, so the pause doubles after each failed try.
    void serverErrorsGetThreeTries() {
        DriveUploadRig rig;
        rig.connect();
        rig.drive.setScript([](const Request &request) -> std::optional<Answer> {
            if (isUploadStart(request))
                return Answer::error(500, QStringLiteral("Backend Error"));
            return std::nullopt;
        });
        const QString session = rig.addSession();
        rig.setDriveFolder(session, rig.drive.addFolder(QStringLiteral("Ayu")));
        // The row's kind is liveComposite, yet the upload's content type is taken as video/mp4, as
        // checked on every start below.
        const qint64 file =
            rig.addFile(session, QStringLiteral("live-photo.mp4"), "mp4", Kind::liveComposite);

        rig.service->upload(session);
        QVERIFY(rig.waitUntilIdle());
        const SessionFileRecord row = rig.file(file);
        QCOMPARE(row.uploadStatus, Status::failed);
        QCOMPARE(row.uploadAttempts, 3);
        QCOMPARE(row.lastError, std::optional<QString>(QStringLiteral(
                                    "Drive refused the request (HTTP 500): Backend Error")));
        QCOMPARE(rig.pauses(), std::vector<std::chrono::milliseconds>({1000ms, 2000ms}));
        QCOMPARE(matching(rig.drive, isUploadStart).size(), 3);
        for (const Request &start : matching(rig.drive, isUploadStart))
            QCOMPARE(start.header("X-Upload-Content-Type"), QByteArray("video/mp4"));
    }

    // Only the first start gets a 503 HTML page. The second try succeeds after a single 1000 ms
    // pause, and the earlier error is cleared from the row.
    void aFailedTryIsFollowedByASuccessfulOne() {
        DriveUploadRig rig;
        rig.connect();
        auto starts = std::make_shared<int>(0);
        rig.drive.setScript([starts](const Request &request) -> std::optional<Answer> {
            if (isUploadStart(request) && ++*starts == 1)
                return Answer::html(503, "<html>Service Unavailable</html>");
            return std::nullopt;
        });
        const QString session = rig.addSession();
        rig.setDriveFolder(session, rig.drive.addFolder(QStringLiteral("Ayu")));
        const qint64 file = rig.addFile(session, QStringLiteral("photo-1.jpg"), "jpeg bytes");
        rig.service->upload(session);
        QVERIFY(rig.waitUntilIdle());
        const SessionFileRecord row = rig.file(file);
        QCOMPARE(row.uploadStatus, Status::uploaded);
        QCOMPARE(row.uploadAttempts, 2);
        QCOMPARE(row.lastError, std::nullopt);
        QCOMPARE(rig.pauses(), std::vector<std::chrono::milliseconds>({1000ms}));
    }

    void refusedRefreshEndsEachFileAfterOneTry() {
        DriveUploadRig rig;
        // No root is remembered. The token request is made to fail with invalid_grant, so the
        // first Drive request needs a refresh that Google refuses.
        rig.connect(std::nullopt, 30s);
        rig.google.queue(QString::fromLatin1(FakeGoogleOAuth::tokenPath),
                         FakeGoogleOAuth::errorAnswer(400, QStringLiteral("invalid_grant")));
        const QString session = rig.addSession();
        rig.setDriveFolder(session, QStringLiteral("folder-made-earlier"));
        QList<qint64> files;
        for (const QString &name : {QStringLiteral("frame-composite.jpg"),
                                    QStringLiteral("photo-1.jpg"), QStringLiteral("photo-2.jpg")})
            files.append(rig.addFile(session, name, "jpeg"));
        QSignalSpy connectedChanges(rig.service.get(), &DriveUploadService::connectedChanged);

        rig.service->upload(session);
        QVERIFY(rig.waitUntilIdle());
        // The first file carries the sign-out text and the files after it carry the not-connected
        // text. Each ends after one try with no pause, and no request reaches Drive.
        const QStringList texts{QStringLiteral("Google signed this device out. Connect again."),
                                QStringLiteral("Google Drive isn't connected."),
                                QStringLiteral("Google Drive isn't connected.")};
        for (qsizetype i = 0; i < files.size(); ++i) {
            const SessionFileRecord row = rig.file(files.at(i));
            QCOMPARE(row.uploadStatus, Status::failed);
            QCOMPARE(row.uploadAttempts, 1);
            QCOMPARE(row.lastError, std::optional<QString>(texts.at(i)));
        }
        QCOMPARE(rig.drive.requestCount(), 0);
        QVERIFY(rig.pauses().empty());
        QVERIFY(!rig.service->isConnected());
        // Losing the sign-in emits connectedChanged once, and afterwards upload queues nothing.
        QCOMPARE(connectedChanges.size(), 1);

        // No new work until Drive is connected again.
        rig.service->upload(session);
        QVERIFY(rig.service->activeSessions().isEmpty());
    }

    // The queue

    void uploadCallsDuringAPassGiveOneMorePass() {
        DriveUploadRig rig;
        rig.connect();
        rig.drive.setScript([](const Request &request) -> std::optional<Answer> {
            if (isUploadStart(request))
                return Answer::error(500, QStringLiteral("Backend Error"));
            return std::nullopt;
        });
        const QString session = rig.addSession();
        rig.setDriveFolder(session, rig.drive.addFolder(QStringLiteral("Ayu")));
        const qint64 file = rig.addFile(session, QStringLiteral("photo-1.jpg"), "jpeg");

        rig.service->upload(session);
        // Waiting for the first request makes sure the pass has begun before the repeat calls
        // arrive.
        QVERIFY(rig.drive.waitForRequests(1));
        QCOMPARE(rig.service->activeSessionList(), QStringList(session));
        rig.service->upload(session);
        rig.service->upload(session);
        rig.service->upload(session);
        QVERIFY(rig.waitUntilIdle());
        // Each pass gives the file three tries.
        QCOMPARE(rig.file(file).uploadAttempts, 6);
        QCOMPARE(matching(rig.drive, isUploadStart).size(), 6);
        QCOMPARE(rig.pauses(),
                 std::vector<std::chrono::milliseconds>({1000ms, 2000ms, 1000ms, 2000ms}));
    }

    // Sessions are created out of age order, at 60, 3600, 600 and 7200 seconds ago. The sweep must
    // queue those with work oldest first: 3600, then 600, then 60. The 7200-second session is
    // skipped because all its files are uploaded.
    void sweepQueuesSessionsOldestFirst() {
        DriveUploadRig rig;
        rig.connect();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QString newest = rig.addSession(QStringLiteral("Citra"), now.addSecs(-60));
        const QString oldest = rig.addSession(QStringLiteral("Ayu"), now.addSecs(-3600));
        const QString middle = rig.addSession(QStringLiteral("Budi"), now.addSecs(-600));
        const QString finished = rig.addSession(QStringLiteral("Dewi"), now.addSecs(-7200));
        for (const QString &session : {newest, oldest, middle, finished})
            rig.addFile(session, QStringLiteral("photo-1.jpg"), "jpeg");
        rig.database.exec(QStringLiteral("UPDATE session_files SET upload_status = 'uploaded' "
                                         "WHERE session_id = '%1'")
                              .arg(finished));
        QStringList queued;
        // Records each session id the first time it appears in the active list, which gives the
        // order of queuing across all emissions.
        QObject::connect(rig.service.get(), &DriveUploadService::activeSessionsChanged,
                         rig.service.get(), [&] {
                             for (const QString &id : rig.service->activeSessions()) {
                                 if (!queued.contains(id))
                                     queued.append(id);
                             }
                         });

        await(rig.service->sweep());
        QCOMPARE(queued, QStringList({oldest, middle, newest}));
        QVERIFY(rig.waitUntilIdle());
        for (const QString &session : {newest, oldest, middle})
            QCOMPARE(rig.files(session).front().uploadStatus, Status::uploaded);
        QCOMPARE(rig.driveFolderOf(finished), std::nullopt);
    }

    // Start and stop

    void firstStartResetsUploadsLeftByAnEarlierRun() {
        // A row left 'uploading' by an earlier run is turned to failed. Its attempts and lastError
        // stay as they were, and start reports sweeping at once.
        DriveUploadRig rig; // not connected: the reset does not need Drive
        const QString session = rig.addSession();
        const qint64 file = rig.addFile(session, QStringLiteral("photo-1.jpg"), "jpeg");
        rig.database.exec(
            QStringLiteral("UPDATE session_files SET upload_status = 'uploading', "
                           "upload_attempts = 2, last_error = 'Earlier' WHERE id = %1")
                .arg(file));
        rig.service->start();
        QVERIFY(rig.service->isSweeping());
        QTRY_COMPARE(rig.file(file).uploadStatus, Status::failed);
        QCOMPARE(rig.file(file).uploadAttempts, 2);
        QCOMPARE(rig.file(file).lastError, std::optional<QString>(QStringLiteral("Earlier")));
    }

    // Start runs once before any upload, so a later stop/start pair comes second. Sending the
    // bytes is slowed to 800 ms, so the upload is still running when stop and start happen.
    void laterStartsLeaveRunningUploadsAlone() {
        DriveUploadRig rig;
        rig.connect();
        rig.service->start();
        const QString session = rig.addSession();
        rig.setDriveFolder(session, rig.drive.addFolder(QStringLiteral("Ayu")));
        rig.drive.setScript([](const Request &request) -> std::optional<Answer> {
            if (request.method == "PUT")
                return Answer::slow(800ms);
            return std::nullopt;
        });
        const qint64 file = rig.addFile(session, QStringLiteral("photo-1.jpg"), randomBytes(4096));
        rig.service->upload(session);
        QTRY_COMPARE(rig.file(file).uploadStatus, Status::uploading);

        // The app became active again (on X11 after any focus change).
        rig.service->stop();
        rig.service->start();
        // After 300 ms the row is still 'uploading': this later start did not reset it. The upload
        // then finishes with a single attempt and a single file in the folder.
        QTest::qWait(300);
        QCOMPARE(rig.file(file).uploadStatus, Status::uploading);
        QVERIFY(rig.waitUntilIdle());
        QCOMPARE(rig.file(file).uploadStatus, Status::uploaded);
        QCOMPARE(rig.file(file).uploadAttempts, 1);
        QCOMPARE(rig.drive.childrenOf(*rig.driveFolderOf(session)).size(), 1);
    }

    void stopEndsTheSweepsAndStartSweepsAtOnce() {
        // The rig is built with a 100 ms sweep interval, so work added while sweeping is found
        // within a short QTRY wait.
        DriveUploadRig rig(100ms);
        rig.connect();
        const QString first = rig.addSession();
        const qint64 early = rig.addFile(first, QStringLiteral("photo-1.jpg"), "jpeg");
        rig.service->start();
        QTRY_COMPARE(rig.file(early).uploadStatus, Status::uploaded);

        // While sweeping, new work is picked up within an interval.
        const QString second = rig.addSession(QStringLiteral("Budi"));
        const qint64 later = rig.addFile(second, QStringLiteral("photo-1.jpg"), "jpeg");
        QTRY_COMPARE(rig.file(later).uploadStatus, Status::uploaded);

        rig.service->stop();
        QVERIFY(!rig.service->isSweeping());
        const QString third = rig.addSession(QStringLiteral("Citra"));
        const qint64 waiting = rig.addFile(third, QStringLiteral("photo-1.jpg"), "jpeg");
        rig.drive.clearRequests();
        // After stop, 600 ms (six intervals) pass with no request, and the new file stays pending.
        QTest::qWait(600);
        QCOMPARE(rig.drive.requestCount(), 0);
        QCOMPARE(rig.file(waiting).uploadStatus, Status::pending);

        // Start sweeps at once. A repeated start still ends with the waiting file uploaded.
        rig.service->start();
        rig.service->start();
        QTRY_COMPARE(rig.file(waiting).uploadStatus, Status::uploaded);
    }

    void startSweepsAtOnceAfterALongInterval() {
        // With a 300 s interval, the file can only be uploaded within QTRY's default wait if start
        // sweeps immediately, both the first time and after stop.
        DriveUploadRig rig; // 300 s between sweeps
        rig.connect();
        const QString session = rig.addSession();
        const qint64 file = rig.addFile(session, QStringLiteral("photo-1.jpg"), "jpeg");
        rig.service->start();
        QTRY_COMPARE(rig.file(file).uploadStatus, Status::uploaded);
        rig.service->stop();
        const qint64 next = rig.addFile(session, QStringLiteral("photo-2.jpg"), "jpeg");
        rig.service->start();
        QTRY_COMPARE(rig.file(next).uploadStatus, Status::uploaded);
    }

    // Texts

    void messages_data() {
        // Each row wraps a different alternative of the Error type and gives the text message()
        // must return for it. The database row expects the error's own text to be returned
        // unchanged.
        QTest::addColumn<DriveUploadService::Error>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("Drive") << DriveUploadService::Error{DriveError::rejected(
                                      404, QStringLiteral("Not here"))}
                               << QStringLiteral("Drive refused the request (HTTP 404): Not here");
        QTest::newRow("sign-in")
            << DriveUploadService::Error{GoogleDriveAuthError::of(
                   GoogleDriveAuthError::Code::offline)}
            << QStringLiteral("Can't reach Google. Check the internet connection and try again.");
        QTest::newRow("secret store")
            << DriveUploadService::Error{KeychainStore::Failure{2}}
            << QStringLiteral("The secret store couldn't be used (error 2).");
        QTest::newRow("database") << DriveUploadService::Error{DatabaseError{
                                         8, 8, QStringLiteral("readonly")}}
                                  << QStringLiteral("readonly");
    }

    void messages() {
        QFETCH(DriveUploadService::Error, error);
        QFETCH(QString, text);
        QCOMPARE(DriveUploadService::message(error), text);
    }
};

// Runs the tests without a GUI. The .moc include is needed because the Q_OBJECT class is defined
// in this .cpp file.
QTEST_GUILESS_MAIN(TestDriveUploadService)
#include "tst_DriveUploadService.moc"
