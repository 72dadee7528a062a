/*
 * Exercises SessionRepository's bookkeeping of session files and their Drive uploads against a
 * test database. It covers recording files, the upload status machine (pending, uploading,
 * uploaded, failed), which files and sessions wait to go up, and each session's Drive folder,
 * folder request, kept upload session and owed link. Each test builds a fresh Fixture, which adds
 * one package and one session, records files and moves them into a starting status the way the
 * upload queue would. The test then calls one repository operation and reads rows back through
 * files(), driveFolder() and similar calls, or through raw SQL. Data-driven slots name the
 * starting state and the operation as strings, and the test slot dispatches on those strings.
 */
#include "Repositories/SessionRepository.h"
#include "support/RecordStrings.h"
#include "support/SessionRows.h"
#include "support/TestDatabase.h"

#include <QTest>

using namespace SessionRows;
using Kind = SessionFileRecord::Kind;
using Status = SessionFileRecord::UploadStatus;

namespace {
// Both instants carry milliseconds, so the comparisons against stored createdAt and uploadedAt
// also fail if sub-second precision is lost in storage.
const QDateTime recordedAt(QDate(2024, 5, 1), QTime(10, 0, 0, 250), Qt::UTC);
// Five minutes after recordedAt. transitions() adds another 60 s so that a fresh markUploaded time
// differs from the one bringTo("uploaded") stored.
const QDateTime uploadedAt(QDate(2024, 5, 1), QTime(10, 5, 0, 500), Qt::UTC);

// Owns the test database, a repository over its pool, one package and one session created at
// recordedAt. The session's id is the default owner for record() and the only session file()
// searches.
class Fixture {
public:
    // sessions is built from db.pool() in the init list, which works only because db is declared,
    // and so constructed, first.
    Fixture() : sessions(db.pool()) {
        package = addPackage(db, QStringLiteral("Paket"));
        // File rows must hang off an existing session; recordFileForAnUnknownSessionFails shows a
        // foreign-key error otherwise.
        sessionId = addSession(sessions, package, recordedAt);
    }

    // Records a 2048-byte photo under sessions/<owner>/<fileName> and returns its row id by
    // looking it up by name afterwards. An empty sessionOf means the fixture's own session.
    // Recording a name already present in that session reuses the row, so the same id comes back.
    qint64 record(const QString &fileName, const QString &sessionOf = {}) const {
        const QString owner = sessionOf.isEmpty() ? sessionId : sessionOf;
        const auto done = await(sessions.recordFile(
            owner, fileName, Kind::photo, QStringLiteral("sessions/%1/%2").arg(owner, fileName),
            2048, recordedAt));
        // QVERIFY can't be used here: it returns without a value, which this qint64 function can't
        // do, so a failed recording ends the run through qFatal.
        if (!done)
            qFatal("recordFile failed");
        return fileIdOf(owner, fileName);
    }

    // Linear scan of the owner's files by name. It returns -1 when nothing matches, which record()
    // would then hand back unchecked.
    qint64 fileIdOf(const QString &owner, const QString &fileName) const {
        for (const auto &file : must(sessions.files(owner))) {
            if (file.fileName == fileName)
                return *file.id;
        }
        return -1;
    }

    // Searches only the fixture's own session, so a file recorded for another session is not found
    // and ends the run through qFatal.
    SessionFileRecord file(qint64 id) const {
        for (const auto &file : must(sessions.files(sessionId))) {
            // file.id is an optional; comparing it to a plain id is false when it is empty.
            if (file.id == id)
                return file;
        }
        qFatal("no file %lld", id);
        return {};
    }

    // Moves a freshly recorded file into a status the way the upload queue does.
    void bringTo(qint64 id, const QString &status) const {
        // "pending" is the state recordFile leaves, so there is nothing to do. Every other status
        // starts with markUploading, which counts a try, so attempts end at 1, or 2 for "failed,
        // then uploading".
        if (status == QStringLiteral("pending"))
            return;
        // QVERIFY inside this helper only returns from bringTo; a failed step is recorded, but the
        // calling test carries on from a half-moved row.
        QVERIFY(await(sessions.markUploading(id)).has_value());
        // The link and time stored here are what transitions_data calls "old" and what an uploaded
        // start's hasUploadTime relies on. Any text not matched below is not rejected and leaves
        // the file uploading, which is how "uploading" itself is reached.
        if (status == QStringLiteral("uploaded"))
            QVERIFY(await(sessions.markUploaded(id, QStringLiteral("https://drive.example/old"),
                                                uploadedAt))
                        .has_value());
        else if (status == QStringLiteral("failed"))
            QVERIFY(await(sessions.markFailed(id, QStringLiteral("Earlier failure"))).has_value());
        else if (status == QStringLiteral("failed, then uploading")) {
            // After failing and beginning again the row is uploading with 2 attempts, and the
            // earlier error is still set, as the transitions rows show.
            QVERIFY(await(sessions.markFailed(id, QStringLiteral("Earlier failure"))).has_value());
            QVERIFY(await(sessions.markUploading(id)).has_value());
        }
    }

    // Declared before sessions so that it exists when the constructor passes its pool.
    TestDatabase db;
    SessionRepository sessions;
    // Kept so tests can add more sessions under the same package through addSession.
    SessionConfigSnapshot package;
    QString sessionId;
};
} // namespace

// QTest runs each private slot as a test case. A slot ending in _data supplies the rows for the
// slot of the same name without the suffix, which then runs once per row.
class TestSessionUploads : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A new recording starts pending with 0 attempts and its three trailing optionals empty, and a
    // std::nullopt size is stored and read back as no size.
    void recordFileStoresAPendingRow() {
        Fixture f;
        QVERIFY(await(f.sessions.recordFile(
                          f.sessionId, QStringLiteral("slideshow.mp4"), Kind::slideshow,
                          QStringLiteral("sessions/x/slideshow.mp4"), std::nullopt, recordedAt))
                    .has_value());
        const auto files = await(f.sessions.files(f.sessionId)).value();
        QCOMPARE(files.size(), size_t(1));
        // expected borrows the stored id because the database assigns it. The id is checked
        // separately below, since comparing expected's id with itself would not catch an empty
        // one.
        const SessionFileRecord expected{files[0].id,
                                         f.sessionId,
                                         QStringLiteral("slideshow.mp4"),
                                         Kind::slideshow,
                                         QStringLiteral("sessions/x/slideshow.mp4"),
                                         std::nullopt,
                                         Status::pending,
                                         0,
                                         std::nullopt,
                                         std::nullopt,
                                         std::nullopt,
                                         recordedAt};
        QCOMPARE(files[0], expected);
        QVERIFY(files[0].id.has_value());
        // Reads the raw column to pin the text stored for Kind::slideshow, independent of how
        // files() maps it back.
        QCOMPARE(f.db.text(QStringLiteral("SELECT kind FROM session_files")),
                 QStringLiteral("slideshow"));
    }

    // Each row pairs a Kind, carried as int and cast back in the test, with the exact text it must
    // be stored as. Camel-case kinds are stored with underscores, e.g. liveClip as live_clip.
    void kindsAndStatusesKeepTheirStoredTexts_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("composite") << int(Kind::composite) << "composite";
        QTest::newRow("photo") << int(Kind::photo) << "photo";
        QTest::newRow("slideshow") << int(Kind::slideshow) << "slideshow";
        QTest::newRow("liveComposite") << int(Kind::liveComposite) << "live_composite";
        QTest::newRow("liveClip") << int(Kind::liveClip) << "live_clip";
    }

    // Checks the mapping in both directions, then that the database stores that text and files()
    // reads back the same kind.
    void kindsAndStatusesKeepTheirStoredTexts() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        Fixture f;
        QCOMPARE(SessionFileRecord::storedText(Kind(kind)), text);
        QCOMPARE(SessionFileRecord::kindFromText(text), std::optional<Kind>(Kind(kind)));
        // The table's own check accepts the text, and it reads back as the same kind.
        QVERIFY(await(f.sessions.recordFile(f.sessionId, QStringLiteral("f"), Kind(kind),
                                            QStringLiteral("p"), 1, recordedAt))
                    .has_value());
        QCOMPARE(f.db.text(QStringLiteral("SELECT kind FROM session_files")), text);
        QCOMPARE(await(f.sessions.files(f.sessionId)).value().at(0).kind, Kind(kind));
        // Text matching is exact: "Photo" with a capital gives nullopt rather than Kind::photo.
        // These last checks don't depend on the row and simply repeat for each one.
        QCOMPARE(SessionFileRecord::kindFromText(QStringLiteral("Photo")), std::nullopt);
        // An unknown status text likewise maps to nullopt, while a valid one such as "uploading"
        // maps to its status.
        QCOMPARE(SessionFileRecord::uploadStatusFromText(QStringLiteral("done")), std::nullopt);
        QCOMPARE(SessionFileRecord::uploadStatusFromText(QStringLiteral("uploading")),
                 std::optional<Status>(Status::uploading));
    }

    // Starting states fed to bringTo; each must be one of the texts bringTo matches for the row to
    // mean what its name says.
    void recordingAgainStartsOver_data() {
        QTest::addColumn<QString>("from");
        QTest::newRow("pending") << "pending";
        QTest::newRow("uploading") << "uploading";
        QTest::newRow("uploaded") << "uploaded";
        QTest::newRow("failed") << "failed";
    }

    // Re-recording the same name in the same session, from any status, updates the existing row
    // instead of adding one. Kind, path and size take the new values, and status returns to
    // pending with attempts, error, link and time cleared. The id and createdAt keep their first
    // values.
    void recordingAgainStartsOver() {
        QFETCH(QString, from);
        Fixture f;
        const qint64 id = f.record(QStringLiteral("photo-1.jpg"));
        f.bringTo(id, from);
        // An hour later, so a createdAt overwritten by the second call would differ from
        // recordedAt and fail the comparison.
        const QDateTime later = recordedAt.addSecs(3600);
        QVERIFY(
            await(f.sessions.recordFile(f.sessionId, QStringLiteral("photo-1.jpg"), Kind::composite,
                                        QStringLiteral("new/path.jpg"), 4096, later))
                .has_value());
        // Uses the first row's id, so a replacement row with a fresh id fails the comparison.
        const SessionFileRecord expected{id,
                                         f.sessionId,
                                         QStringLiteral("photo-1.jpg"),
                                         Kind::composite,
                                         QStringLiteral("new/path.jpg"),
                                         4096,
                                         Status::pending,
                                         0,
                                         std::nullopt,
                                         std::nullopt,
                                         std::nullopt,
                                         recordedAt};
        const auto files = await(f.sessions.files(f.sessionId)).value();
        // Exactly one row, since the second recordFile reused the first.
        QCOMPARE(files.size(), size_t(1));
        QCOMPARE(files[0], expected);
    }

    // Each row names a starting state for bringTo and one repository operation. It then gives the
    // status, attempt count, last error, link and presence of an upload time expected afterwards.
    void transitions_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<QString>("lastError"); // null: NULL
        QTest::addColumn<QString>("driveUrl");  // null: NULL
        QTest::addColumn<bool>("hasUploadTime");

        // A default-constructed QString is null, which the test turns into std::nullopt. An empty
        // but non-null text would instead expect an empty stored string.
        const QString none;
        const QString earlier = QStringLiteral("Earlier failure");
        const QString old = QStringLiteral("https://drive.example/old");
        const QString link = QStringLiteral("https://drive.example/new");
        // Starting an upload try.
        QTest::newRow("pending, try begins")
            << "pending"
            << "markUploading" << int(Status::uploading) << 1 << none << none << false;
        // markUploading counts a new try on top of earlier ones and keeps the previous error. The
        // error goes only on success or a staff retry, per the rows below.
        QTest::newRow("failed, try begins")
            << "failed"
            << "markUploading" << int(Status::uploading) << 2 << earlier << none << false;
        // Ending it.
        QTest::newRow("uploading, uploaded")
            << "uploading"
            << "markUploaded" << int(Status::uploaded) << 1 << none << link << true;
        // Success clears the earlier error but keeps the attempt count at 2.
        QTest::newRow("uploading after a failure, uploaded")
            << "failed, then uploading"
            << "markUploaded" << int(Status::uploaded) << 2 << none << link << true;
        // A null link is stored as no link, yet the upload time is still set.
        QTest::newRow("uploading, uploaded without a link")
            << "uploading"
            << "markUploadedWithoutLink" << int(Status::uploaded) << 1 << none << none << true;
        // markFailed adds no attempt; the count of 1 is the one markUploading added.
        QTest::newRow("uploading, failed")
            << "uploading"
            << "markFailed" << int(Status::failed) << 1 << "Network down" << none << false;
        // A session's Drive folder could not be made: waiting files fail without a try.
        QTest::newRow("pending, folder failed")
            << "pending"
            << "markFailedBeforeTry" << int(Status::failed) << 0 << "No folder" << none << false;
        // markFailedBeforeTry also applies to an already failed file, replacing its error and
        // leaving its attempt count at 1.
        QTest::newRow("failed, folder failed")
            << "failed"
            << "markFailedBeforeTry" << int(Status::failed) << 1 << "No folder" << none << false;
        // The app stopped during a try.
        QTest::newRow("uploading, reset at start")
            << "uploading"
            << "resetStaleUploads" << int(Status::failed) << 1 << none << none << false;
        // A reset turns a stale try failed without an error of its own, so the error of the
        // failure before it stays.
        QTest::newRow("uploading after a failure, reset at start")
            << "failed, then uploading"
            << "resetStaleUploads" << int(Status::failed) << 2 << earlier << none << false;
        // Staff retry.
        QTest::newRow("failed, retried")
            << "failed"
            << "retryUploads" << int(Status::pending) << 0 << none << none << false;
        // retryUploads leaves uploaded files alone, keeping their link and upload time.
        QTest::newRow("uploaded, retried")
            << "uploaded"
            << "retryUploads" << int(Status::uploaded) << 1 << none << old << true;
        // resetStaleUploads likewise changes only uploading rows.
        QTest::newRow("uploaded, reset at start")
            << "uploaded"
            << "resetStaleUploads" << int(Status::uploaded) << 1 << none << old << true;
        // The end of a try changes only a file that is still uploading.
        QTest::newRow("pending, late success")
            << "pending"
            << "markUploaded" << int(Status::pending) << 0 << none << none << false;
        QTest::newRow("pending, late failure")
            << "pending"
            << "markFailed" << int(Status::pending) << 0 << none << none << false;
        // A late success on a failed row keeps its earlier error and sets no link or time.
        QTest::newRow("failed, late success")
            << "failed"
            << "markUploaded" << int(Status::failed) << 1 << earlier << none << false;
        QTest::newRow("uploaded, late failure")
            << "uploaded"
            << "markFailed" << int(Status::uploaded) << 1 << none << old << true;
        // A try whose file went into Drive's trash with its folder: it waits to go up again.
        QTest::newRow("uploading, into the trash")
            << "uploading"
            << "requeueUpload" << int(Status::pending) << 1 << none << none << false;
        // requeueUpload sends an uploading file back to pending without resetting attempts or
        // clearing the earlier error. retryUploads, by contrast, zeros both.
        QTest::newRow("uploading after a failure, into the trash")
            << "failed, then uploading"
            << "requeueUpload" << int(Status::pending) << 2 << earlier << none << false;
        // Like the late ends of a try, requeueUpload leaves an uploaded row untouched.
        QTest::newRow("uploaded, late requeue")
            << "uploaded"
            << "requeueUpload" << int(Status::uploaded) << 1 << none << old << true;
    }

    // Reads the row before and after so that fields the operation does not name can be compared.
    // An operation text not handled below fails the row through QFAIL.
    void transitions() {
        QFETCH(QString, from);
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(int, attempts);
        QFETCH(QString, lastError);
        QFETCH(QString, driveUrl);
        QFETCH(bool, hasUploadTime);
        Fixture f;
        const qint64 id = f.record(QStringLiteral("photo-1.jpg"));
        f.bringTo(id, from);
        const auto before = f.file(id);

        // Only the operation the row names runs. markUploaded is given a time 60 s after the one
        // bringTo stored so the check below can tell the two apart.
        DbResult<void> done;
        if (operation == QStringLiteral("markUploading"))
            done = await(f.sessions.markUploading(id));
        else if (operation == QStringLiteral("markUploaded"))
            done = await(f.sessions.markUploaded(id, QStringLiteral("https://drive.example/new"),
                                                 uploadedAt.addSecs(60)));
        else if (operation == QStringLiteral("markUploadedWithoutLink"))
            done = await(f.sessions.markUploaded(id, std::nullopt, uploadedAt.addSecs(60)));
        else if (operation == QStringLiteral("markFailed"))
            done = await(f.sessions.markFailed(id, QStringLiteral("Network down")));
        else if (operation == QStringLiteral("markFailedBeforeTry"))
            done = await(f.sessions.markFailedBeforeTry(id, QStringLiteral("No folder")));
        else if (operation == QStringLiteral("resetStaleUploads"))
            done = await(f.sessions.resetStaleUploads());
        else if (operation == QStringLiteral("retryUploads"))
            done = await(f.sessions.retryUploads(f.sessionId));
        else if (operation == QStringLiteral("requeueUpload"))
            done = await(f.sessions.requeueUpload(id));
        else
            QFAIL("unknown operation");
        // A transition that changes nothing, such as a late success on a pending row, still
        // reports success; the state checks below show it left the row as it was.
        QVERIFY(done.has_value());

        const auto after = f.file(id);
        QCOMPARE(int(after.uploadStatus), status);
        QCOMPARE(after.uploadAttempts, qint64(attempts));
        // std::optional(lastError) deduces optional<QString>, and the nullopt arm converts to the
        // same type.
        QCOMPARE(after.lastError, lastError.isNull() ? std::nullopt : std::optional(lastError));
        QCOMPARE(after.driveUrl, driveUrl.isNull() ? std::nullopt : std::optional(driveUrl));
        QCOMPARE(after.uploadedAt.has_value(), hasUploadTime);
        // Only a fresh markUploaded pins the time. For an uploaded start, the time is the one
        // bringTo stored, and the row only requires it to exist.
        if (hasUploadTime && operation.startsWith(QStringLiteral("markUploaded")))
            QCOMPARE(*after.uploadedAt, uploadedAt.addSecs(60));
        // What a transition does not name stays as it was.
        QCOMPARE(after.localPath, before.localPath);
        QCOMPARE(after.createdAt, before.createdAt);
        QCOMPARE(after.fileSizeBytes, before.fileSizeBytes);
    }

    // Re-recording while a try runs resets the row to pending. The running try's end, success or
    // failure, then finds no uploading row and changes nothing, so the file stays queued once. The
    // new content's own try counts as attempt 1.
    void aTryOfEarlierContentCannotMarkTheNewOne() {
        Fixture f;
        const qint64 id = f.record(QStringLiteral("photo-1.jpg"));
        QVERIFY(await(f.sessions.markUploading(id)).has_value());
        // Rendered again while the first upload is still running.
        QCOMPARE(f.record(QStringLiteral("photo-1.jpg")), id);
        QVERIFY(await(f.sessions.markUploaded(id, QStringLiteral("https://drive.example/stale"),
                                              uploadedAt))
                    .has_value());
        QCOMPARE(f.file(id).uploadStatus, Status::pending);
        QCOMPARE(f.file(id).driveUrl, std::nullopt);
        QVERIFY(await(f.sessions.markFailed(id, QStringLiteral("Stale failure"))).has_value());
        QCOMPARE(f.file(id).uploadStatus, Status::pending);
        QCOMPARE(f.file(id).lastError, std::nullopt);
        // Still exactly one file queued: the stale ends neither removed nor duplicated it.
        QCOMPARE(await(f.sessions.filesToUpload(f.sessionId)).value().size(), size_t(1));
        // The new content's own try still ends as usual.
        QVERIFY(await(f.sessions.markUploading(id)).has_value());
        QVERIFY(await(f.sessions.markUploaded(id, QStringLiteral("https://drive.example/new"),
                                              uploadedAt))
                    .has_value());
        QCOMPARE(f.file(id).uploadStatus, Status::uploaded);
        // Attempts count from the re-recording, which reset them to 0, so the earlier try is not
        // counted.
        QCOMPARE(f.file(id).uploadAttempts, qint64(1));
    }

    // Three rounds of try-and-fail bring attempts to 3, with the last round's error kept. A failed
    // file stays in filesToUpload, and the next markUploading takes the count to 4.
    void failedTriesCountOnAcrossRuns() {
        Fixture f;
        const qint64 id = f.record(QStringLiteral("photo-1.jpg"));
        for (int attempt = 0; attempt < 3; ++attempt) {
            QVERIFY(await(f.sessions.markUploading(id)).has_value());
            QVERIFY(await(f.sessions.markFailed(id, QStringLiteral("Try %1").arg(attempt)))
                        .has_value());
        }
        QCOMPARE(f.file(id).uploadStatus, Status::failed);
        QCOMPARE(f.file(id).uploadAttempts, qint64(3));
        // attempt runs 0 to 2, so the last message stored is "Try 2".
        QCOMPARE(f.file(id).lastError, std::optional<QString>(QStringLiteral("Try 2")));
        QCOMPARE(await(f.sessions.filesToUpload(f.sessionId)).value().size(), size_t(1));
        QVERIFY(await(f.sessions.markUploading(id)).has_value());
        QCOMPARE(f.file(id).uploadAttempts, qint64(4));
    }

    // retryUploads for this session resets only its failed file. Its pending, uploading and
    // uploaded rows and the other session's failed file compare equal to their earlier reads.
    void retryTouchesOnlyThatSessionsFailedFiles() {
        Fixture f;
        const QString other = addSession(f.sessions, f.package, recordedAt);
        const qint64 failed = f.record(QStringLiteral("photo-1.jpg"));
        const qint64 pending = f.record(QStringLiteral("photo-2.jpg"));
        const qint64 uploading = f.record(QStringLiteral("photo-3.jpg"));
        const qint64 uploaded = f.record(QStringLiteral("photo-4.jpg"));
        // The same name in another session is a separate row, not a re-recording.
        const qint64 otherFailed = f.record(QStringLiteral("photo-1.jpg"), other);
        f.bringTo(failed, QStringLiteral("failed"));
        f.bringTo(uploading, QStringLiteral("uploading"));
        f.bringTo(uploaded, QStringLiteral("uploaded"));
        f.bringTo(otherFailed, QStringLiteral("failed"));
        const auto before = await(f.sessions.files(f.sessionId)).value();
        const auto otherBefore = await(f.sessions.files(other)).value();

        QVERIFY(await(f.sessions.retryUploads(f.sessionId)).has_value());

        const auto after = await(f.sessions.files(f.sessionId)).value();
        QCOMPARE(after.size(), size_t(4));
        // after[0] is the failed file because files() lists rows in recording order, as
        // filesToUploadAreThePendingAndFailedOnesInOrder checks.
        QCOMPARE(after[0].uploadStatus, Status::pending);
        QCOMPARE(after[0].uploadAttempts, qint64(0));
        QCOMPARE(after[0].lastError, std::nullopt);
        QCOMPARE(after[1], before[1]);
        QCOMPARE(after[2], before[2]);
        QCOMPARE(after[3], before[3]);
        QCOMPARE(await(f.sessions.files(other)).value(), otherBefore);
        // pending only names the second row; its position in the list is what the test relies on.
        Q_UNUSED(pending);
    }

    // a goes through failed and back to uploading, so the reset turns it failed while keeping its
    // 2 attempts and earlier error. b, still pending, and c, failed, must be untouched.
    void resetStaleUploadsTouchesOnlyUploadingFiles() {
        Fixture f;
        const qint64 a = f.record(QStringLiteral("photo-1.jpg"));
        const qint64 b = f.record(QStringLiteral("photo-2.jpg"));
        const qint64 c = f.record(QStringLiteral("photo-3.jpg"));
        f.bringTo(a, QStringLiteral("failed, then uploading"));
        f.bringTo(c, QStringLiteral("failed"));
        const auto before = await(f.sessions.files(f.sessionId)).value();
        QVERIFY(await(f.sessions.resetStaleUploads()).has_value());
        const auto after = await(f.sessions.files(f.sessionId)).value();
        QCOMPARE(after[0].uploadStatus, Status::failed);
        QCOMPARE(after[0].uploadAttempts, before[0].uploadAttempts);
        QCOMPARE(after[0].lastError, before[0].lastError);
        QCOMPARE(after[1], before[1]);
        QCOMPARE(after[2], before[2]);
        Q_UNUSED(b);
    }

    // filesToUpload returns pending and failed rows in recording order, leaving out uploading and
    // uploaded ones, while files() returns all four in the same order.
    void filesToUploadAreThePendingAndFailedOnesInOrder() {
        Fixture f;
        const qint64 a = f.record(QStringLiteral("photo-1.jpg"));
        const qint64 b = f.record(QStringLiteral("photo-2.jpg"));
        const qint64 c = f.record(QStringLiteral("photo-3.jpg"));
        const qint64 d = f.record(QStringLiteral("photo-4.jpg"));
        f.bringTo(a, QStringLiteral("failed"));
        f.bringTo(b, QStringLiteral("uploading"));
        f.bringTo(c, QStringLiteral("uploaded"));
        std::vector<qint64> ids;
        for (const auto &file : must(f.sessions.filesToUpload(f.sessionId)))
            ids.push_back(*file.id);
        // a was failed and d never left pending; b (uploading) and c (uploaded) are left out.
        QCOMPARE(ids, (std::vector<qint64>{a, d}));
        std::vector<qint64> all;
        for (const auto &file : must(f.sessions.files(f.sessionId)))
            all.push_back(*file.id);
        QCOMPARE(all, (std::vector<qint64>{a, b, c, d}));
    }

    void sessionsToUploadListsWaitingSessionsOnceOldestFirst() {
        Fixture f; // its session, created at recordedAt, has only uploaded files
        f.bringTo(f.record(QStringLiteral("photo-1.jpg")), QStringLiteral("uploaded"));
        // Session times are spread around recordedAt. busy is the oldest at -1200 s, so it would
        // lead the list if an uploading file counted as waiting.
        const QString newer = addSession(f.sessions, f.package, recordedAt.addSecs(600));
        const QString older = addSession(f.sessions, f.package, recordedAt.addSecs(-600));
        const QString busy = addSession(f.sessions, f.package, recordedAt.addSecs(-1200));
        // Five failed files in newer show that a session appears once, not once per file.
        for (int n = 1; n <= 5; ++n)
            f.bringTo(f.record(QStringLiteral("photo-%1.jpg").arg(n), newer),
                      QStringLiteral("failed"));
        // A single pending file is enough to list older.
        f.record(QStringLiteral("photo-1.jpg"), older);
        f.bringTo(f.record(QStringLiteral("photo-1.jpg"), busy), QStringLiteral("uploading"));
        // A session without files never appears, although it shares the fixture session's time.
        addSession(f.sessions, f.package, recordedAt); // no files at all

        QStringList ids;
        for (const auto &session : must(f.sessions.sessionsToUpload()))
            ids << session.id;
        QCOMPARE(ids, (QStringList{older, newer}));
    }

    // Each mark given an id no row has, and a retry given an unknown session id, reports success
    // and leaves the existing row as it was. Callers can't tell from the result that nothing
    // matched.
    void marksOfAMissingRowChangeNothing() {
        Fixture f;
        const qint64 id = f.record(QStringLiteral("photo-1.jpg"));
        const auto before = await(f.sessions.files(f.sessionId)).value();
        // The fixture holds only this one row, so id + 100 matches none.
        QVERIFY(await(f.sessions.markUploading(id + 100)).has_value());
        QVERIFY(await(f.sessions.markUploaded(id + 100, std::nullopt, uploadedAt)).has_value());
        QVERIFY(await(f.sessions.markFailed(id + 100, QStringLiteral("x"))).has_value());
        QVERIFY(await(f.sessions.markFailedBeforeTry(id + 100, QStringLiteral("x"))).has_value());
        QVERIFY(await(f.sessions.retryUploads(Sql::newId())).has_value());
        QCOMPARE(await(f.sessions.files(f.sessionId)).value(), before);
    }

    // A session's Drive folder keeps its account and share mark with it. A folder set the old
    // way means what it meant: no account, nothing to share.
    void driveFolderKeepsItsAccountAndShareMark() {
        Fixture f;
        using Folder = std::optional<SessionDriveFolder>;
        // A session with no folder set yields a default SessionDriveFolder, while an unknown
        // session yields no value. This lets callers tell the two apart.
        QCOMPARE(must(f.sessions.driveFolder(f.sessionId)), Folder(SessionDriveFolder{}));
        QCOMPARE(must(f.sessions.driveFolder(Sql::newId())), Folder());
        // setDriveFolder stores only the folder id: no account and no pending share.
        QVERIFY(await(f.sessions.setDriveFolder(f.sessionId, QStringLiteral("old"))).has_value());
        QCOMPARE(must(f.sessions.driveFolder(f.sessionId)),
                 Folder(SessionDriveFolder{QStringLiteral("old"), std::nullopt, false}));

        const QString a = QStringLiteral("a@example.com");
        // markDriveSharesPending takes a list of folder ids and an account. For a matching folder
        // with no account, it fills in the account and marks the share pending.
        QVERIFY(await(f.sessions.markDriveSharesPending({QStringLiteral("old")}, a)).has_value());
        QCOMPARE(must(f.sessions.driveFolder(f.sessionId)),
                 Folder(SessionDriveFolder{QStringLiteral("old"), a, true}));
        // Another folder's share changes nothing here.
        QVERIFY(await(f.sessions.markDriveFolderShared(f.sessionId, QStringLiteral("other")))
                    .has_value());
        // The share mark is cleared only when the folder id given matches the session's folder.
        QVERIFY(must(f.sessions.driveFolder(f.sessionId))->sharePending);
        QVERIFY(await(f.sessions.markDriveFolderShared(f.sessionId, QStringLiteral("old")))
                    .has_value());
        // Clearing the mark keeps the account.
        QCOMPARE(must(f.sessions.driveFolder(f.sessionId)),
                 Folder(SessionDriveFolder{QStringLiteral("old"), a, false}));
        // A pending mark of another account's list keeps the folder's own account.
        QVERIFY(await(f.sessions.markDriveSharesPending({QStringLiteral("old")},
                                                        QStringLiteral("b@example.com")))
                    .has_value());
        QCOMPARE(must(f.sessions.driveFolder(f.sessionId))->account, std::optional<QString>(a));
    }

    // A request to make the session's folder, which Drive may carry out unanswered, is kept
    // with the session for the account and parent it was asked in, until the folder is placed
    // or Drive refused that very request; a newer request takes its place.
    void anAskedFolderIsKeptUntilPlacedOrRefused() {
        Fixture f;
        using Asked = std::optional<AskedDriveFolder>;
        const QString account = QStringLiteral("a@example.com");
        // The same account with different parents, so the two requests differ only by parent, and
        // forgetting must match the parent too.
        const AskedDriveFolder first{account, QStringLiteral("root-1")};
        const AskedDriveFolder second{account, QStringLiteral("root-2")};
        const QString other = addSession(f.sessions, f.package, recordedAt);
        // A session with nothing asked reads as no value.
        QCOMPARE(must(f.sessions.askedDriveFolder(f.sessionId)), Asked());

        // The bool result tells whether a request was noted: true here, false for an unknown
        // session at the end.
        QVERIFY(must(f.sessions.noteDriveFolderAsked(f.sessionId, first)));
        QCOMPARE(must(f.sessions.askedDriveFolder(f.sessionId)), Asked(first));
        QCOMPARE(must(f.sessions.askedDriveFolder(other)), Asked());
        // A refusal of the older request leaves the newer one.
        QVERIFY(must(f.sessions.noteDriveFolderAsked(f.sessionId, second)));
        QVERIFY(await(f.sessions.forgetDriveFolderAsked(f.sessionId, first)).has_value());
        QCOMPARE(must(f.sessions.askedDriveFolder(f.sessionId)), Asked(second));
        // Forgetting the request that is stored clears it.
        QVERIFY(await(f.sessions.forgetDriveFolderAsked(f.sessionId, second)).has_value());
        QCOMPARE(must(f.sessions.askedDriveFolder(f.sessionId)), Asked());

        // The folder placed, the request is done with; another session's stays.
        QVERIFY(must(f.sessions.noteDriveFolderAsked(f.sessionId, first)));
        QVERIFY(must(f.sessions.noteDriveFolderAsked(other, second)));
        // placeDriveFolder sets the folder with its account and clears this session's request
        // only.
        QVERIFY(await(f.sessions.placeDriveFolder(f.sessionId, QStringLiteral("folder-1"), account))
                    .has_value());
        QCOMPARE(must(f.sessions.askedDriveFolder(f.sessionId)), Asked());
        QCOMPARE(must(f.sessions.askedDriveFolder(other)), Asked(second));
        QCOMPARE(must(f.sessions.driveFolder(f.sessionId))->folderId,
                 std::optional<QString>(QStringLiteral("folder-1")));

        // No such session: nothing is noted, and so nothing may be asked.
        QVERIFY(!must(f.sessions.noteDriveFolderAsked(Sql::newId(), first)));
    }

    // A new folder replacing another sends the files uploaded into the old one up again; the
    // first folder of a session, or the same one again, leaves every file as it is.
    void placingAFolderRequeuesWhatWentIntoAnother_data() {
        QTest::addColumn<QString>("before"); // the session's folder before, "" for none
        QTest::addColumn<bool>("requeues");
        // A null QString is empty, so this row skips setDriveFolder and the session has no folder
        // before placing.
        QTest::newRow("first folder") << QString() << false;
        QTest::newRow("same folder") << QStringLiteral("new") << false;
        QTest::newRow("replacing another") << QStringLiteral("old") << true;
    }

    // The other session shares the previous folder and has an uploaded file of its own. This shows
    // that placing a folder for one session leaves the other's files alone.
    void placingAFolderRequeuesWhatWentIntoAnother() {
        QFETCH(QString, before);
        QFETCH(bool, requeues);
        Fixture f;
        const QString other = addSession(f.sessions, f.package, recordedAt);
        if (!before.isEmpty()) {
            QVERIFY(await(f.sessions.setDriveFolder(f.sessionId, before)).has_value());
            QVERIFY(await(f.sessions.setDriveFolder(other, before)).has_value());
        }
        const qint64 uploaded = f.record(QStringLiteral("photo-1.jpg"));
        const qint64 failed = f.record(QStringLiteral("photo-2.jpg"));
        const qint64 uploading = f.record(QStringLiteral("slideshow.mp4"));
        const qint64 elsewhere = f.record(QStringLiteral("photo-1.jpg"), other);
        f.bringTo(uploaded, QStringLiteral("uploaded"));
        f.bringTo(failed, QStringLiteral("failed"));
        f.bringTo(uploading, QStringLiteral("uploading"));
        // The other session's file reaches uploaded with no link; the raw check at the end expects
        // it to stay so.
        QVERIFY(await(f.sessions.markUploading(elsewhere)).has_value());
        QVERIFY(await(f.sessions.markUploaded(elsewhere, std::nullopt, uploadedAt)).has_value());
        // Placing a folder leaves a failed row as it was; the whole record is compared below.
        const auto failedBefore = f.file(failed);

        QVERIFY(await(f.sessions.placeDriveFolder(f.sessionId, QStringLiteral("new"),
                                                  QStringLiteral("b@example.com")))
                    .has_value());
        // The placed folder takes the given account and a pending share, in every row.
        QCOMPARE(must(f.sessions.driveFolder(f.sessionId)),
                 std::optional<SessionDriveFolder>(SessionDriveFolder{
                     QStringLiteral("new"), QStringLiteral("b@example.com"), true}));
        const SessionFileRecord again = f.file(uploaded);
        QCOMPARE(again.uploadStatus, requeues ? Status::pending : Status::uploaded);
        // Requeued files start over at 0 attempts; kept ones still show the 1 from bringTo.
        QCOMPARE(again.uploadAttempts, requeues ? 0 : 1);
        // One still on its way into the old folder goes up again too; its try, ending later,
        // no longer marks it.
        QCOMPARE(f.file(uploading).uploadStatus, requeues ? Status::pending : Status::uploading);
        // After a requeue, the late end finds the file pending and leaves it; without one, it ends
        // the try normally.
        QVERIFY(await(f.sessions.markUploaded(uploading, QStringLiteral("https://drive.example/x"),
                                              uploadedAt))
                    .has_value());
        QCOMPARE(f.file(uploading).uploadStatus, requeues ? Status::pending : Status::uploaded);
        QCOMPARE(f.file(failed), failedBefore);
        // Raw SQL on the other session's row, since file() only searches the fixture's session.
        QCOMPARE(f.db.text(QStringLiteral("SELECT upload_status FROM session_files WHERE id = %1")
                               .arg(elsewhere)),
                 QStringLiteral("uploaded"));
    }

    // A try begins only into the session's folder: once another has replaced it, the old
    // pass leaves the file to the one that goes into the new folder.
    void aTryBeginsOnlyIntoTheSessionsFolder_data() {
        QTest::addColumn<QString>("folder"); // the session's folder, "" for none
        QTest::addColumn<bool>("begins");
        QTest::newRow("its folder") << QStringLiteral("folder-1") << true;
        QTest::newRow("replaced by another") << QStringLiteral("folder-2") << false;
        QTest::newRow("no folder") << QString() << false;
    }

    // markUploadingInto begins a try only when the given folder is the session's current one.
    // Otherwise it returns false and the row stays pending with no attempt counted.
    void aTryBeginsOnlyIntoTheSessionsFolder() {
        QFETCH(QString, folder);
        QFETCH(bool, begins);
        Fixture f;
        if (!folder.isEmpty())
            QVERIFY(await(f.sessions.setDriveFolder(f.sessionId, folder)).has_value());
        const qint64 id = f.record(QStringLiteral("photo-1.jpg"));
        // The result carries a bool besides success: has_value checks the database call, and
        // *begun checks the decision.
        const auto begun = await(f.sessions.markUploadingInto(id, QStringLiteral("folder-1")));
        QVERIFY(begun.has_value());
        QCOMPARE(*begun, begins);
        QCOMPARE(f.file(id).uploadStatus, begins ? Status::uploading : Status::pending);
        QCOMPARE(f.file(id).uploadAttempts, qint64(begins ? 1 : 0));
    }

    // A file's Drive upload session serves only its tries into the folder it was opened for,
    // and goes once the file went up or was recorded anew (other bytes: Drive's session is of
    // the old ones). A try that failed, a restart's reset or a staff retry keep it.
    void anUploadSessionIsKeptUntilTheFileWentUp_data() {
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("askedFolder");
        QTest::addColumn<bool>("kept");
        QTest::newRow("as kept") << QString() << QStringLiteral("folder-1") << true;
        QTest::newRow("asked for another folder")
            << QString() << QStringLiteral("folder-2") << false;
        QTest::newRow("a failed try")
            << QStringLiteral("markFailed") << QStringLiteral("folder-1") << true;
        QTest::newRow("a restart")
            << QStringLiteral("resetStaleUploads") << QStringLiteral("folder-1") << true;
        QTest::newRow("a staff retry")
            << QStringLiteral("retryUploads") << QStringLiteral("folder-1") << true;
        QTest::newRow("went up") << QStringLiteral("markUploaded") << QStringLiteral("folder-1")
                                 << false;
        QTest::newRow("recorded anew")
            << QStringLiteral("recordFile") << QStringLiteral("folder-1") << false;
        // forgetUploadSession is called while the try still runs, so it clears the session.
        QTest::newRow("forgotten")
            << QStringLiteral("forget") << QStringLiteral("folder-1") << false;
    }

    void anUploadSessionIsKeptUntilTheFileWentUp() {
        QFETCH(QString, after);
        QFETCH(QString, askedFolder);
        QFETCH(bool, kept);
        Fixture f;
        QVERIFY(
            await(f.sessions.setDriveFolder(f.sessionId, QStringLiteral("folder-1"))).has_value());
        const qint64 id = f.record(QStringLiteral("clip.mp4"));
        const qint64 other = f.record(QStringLiteral("photo-1.jpg"));
        // Kept during a try begun by markUploadingInto, since keepUploadSession writes only while
        // the try runs, as anUploadSessionIsKeptOnlyDuringATry checks.
        const KeptUploadSession upload{
            QStringLiteral("https://upload.example/upload/drive/v3/files?upload_id=abc"), 5000};
        QVERIFY(must(f.sessions.markUploadingInto(id, QStringLiteral("folder-1"))));
        QVERIFY(must(f.sessions.keepUploadSession(id, QStringLiteral("folder-1"), upload)));
        if (after == QLatin1String("markFailed")) {
            QVERIFY(await(f.sessions.markFailed(id, QStringLiteral("Can't reach Google Drive.")))
                        .has_value());
        } else if (after == QLatin1String("resetStaleUploads")) {
            QVERIFY(await(f.sessions.resetStaleUploads()).has_value());
        } else if (after == QLatin1String("retryUploads")) {
            // A retry acts on failed rows, so the try is failed first; the session survives both
            // steps.
            QVERIFY(await(f.sessions.markFailed(id, QStringLiteral("x"))).has_value());
            QVERIFY(await(f.sessions.retryUploads(f.sessionId)).has_value());
        } else if (after == QLatin1String("markUploaded")) {
            QVERIFY(await(f.sessions.markUploaded(id, QStringLiteral("https://drive.example/x"),
                                                  recordedAt))
                        .has_value());
        } else if (after == QLatin1String("recordFile")) {
            // Re-recording resets the row and drops the kept session with it.
            f.record(QStringLiteral("clip.mp4"));
        } else if (after == QLatin1String("forget")) {
            QVERIFY(await(f.sessions.forgetUploadSession(id)).has_value());
        }
        const auto stored = must(f.sessions.uploadSession(id, askedFolder));
        QCOMPARE(stored, kept ? std::optional(upload) : std::nullopt);
        // Another file of the session has none.
        QCOMPARE(must(f.sessions.uploadSession(other, QStringLiteral("folder-1"))),
                 std::optional<KeptUploadSession>());
    }

    // A session is kept only while a try of its file runs: one opened for bytes recorded anew
    // meanwhile (or for a try already over) is not put back on the row.
    void anUploadSessionIsKeptOnlyDuringATry_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("written");
        QTest::newRow("the try still runs") << QString() << true;
        QTest::newRow("recorded anew") << QStringLiteral("recordFile") << false;
        QTest::newRow("the try failed") << QStringLiteral("markFailed") << false;
        QTest::newRow("the file went up") << QStringLiteral("markUploaded") << false;
    }

    // Each meanwhile step ends the try begun here before keepUploadSession is called. In every
    // such case nothing is written, and the bool result says so.
    void anUploadSessionIsKeptOnlyDuringATry() {
        QFETCH(QString, meanwhile);
        QFETCH(bool, written);
        Fixture f;
        const QString folder = QStringLiteral("folder-1");
        QVERIFY(await(f.sessions.setDriveFolder(f.sessionId, folder)).has_value());
        const qint64 id = f.record(QStringLiteral("clip.mp4"));
        QVERIFY(must(f.sessions.markUploadingInto(id, folder)));
        if (meanwhile == QLatin1String("recordFile"))
            f.record(QStringLiteral("clip.mp4"));
        else if (meanwhile == QLatin1String("markFailed"))
            QVERIFY(await(f.sessions.markFailed(id, QStringLiteral("x"))).has_value());
        else if (meanwhile == QLatin1String("markUploaded"))
            QVERIFY(await(f.sessions.markUploaded(id, std::nullopt, recordedAt)).has_value());
        const KeptUploadSession upload{
            QStringLiteral("https://upload.example/upload/drive/v3/files?upload_id=abc"), 5000};

        QCOMPARE(must(f.sessions.keepUploadSession(id, folder, upload)), written);
        QCOMPARE(must(f.sessions.uploadSession(id, folder)),
                 written ? std::optional(upload) : std::nullopt);
    }

    // Letting a session go is a try's too: a row no try runs on keeps what it holds.
    void anUploadSessionIsLetGoOnlyDuringATry() {
        Fixture f;
        const QString folder = QStringLiteral("folder-1");
        QVERIFY(await(f.sessions.setDriveFolder(f.sessionId, folder)).has_value());
        const qint64 id = f.record(QStringLiteral("clip.mp4"));
        QVERIFY(must(f.sessions.markUploadingInto(id, folder)));
        const KeptUploadSession upload{
            QStringLiteral("https://upload.example/upload/drive/v3/files?upload_id=abc"), 5000};
        QVERIFY(must(f.sessions.keepUploadSession(id, folder, upload)));
        // The try fails, leaving the row failed with its session kept.
        QVERIFY(await(f.sessions.markFailed(id, QStringLiteral("x"))).has_value());

        // Forgetting on a failed row reports success but keeps the session.
        QVERIFY(await(f.sessions.forgetUploadSession(id)).has_value());
        QCOMPARE(must(f.sessions.uploadSession(id, folder)), std::optional(upload));

        // A new try into the same folder makes the row uploading again, and now forgetting removes
        // the session.
        QVERIFY(must(f.sessions.markUploadingInto(id, folder)));
        QVERIFY(await(f.sessions.forgetUploadSession(id)).has_value());
        QCOMPARE(must(f.sessions.uploadSession(id, folder)), std::optional<KeptUploadSession>());
    }

    // The new link a customer is owed stays owed until the e-mail of that very link is sent:
    // across further replacements, and whatever a stale send records.
    void owedLinkIsKeptUntilItsEmailIsSent() {
        Fixture f;
        const QString other = addSession(f.sessions, f.package, recordedAt.addSecs(60));
        const QString a = QStringLiteral("a@example.com");
        using Folder = std::optional<SessionDriveFolder>;
        using Owed = std::vector<OwedDriveLink>;
        QVERIFY(await(f.sessions.setDriveFolder(f.sessionId, QStringLiteral("old"))).has_value());
        // The other session gets a folder that is shared but not owed, so owedDriveLinks must list
        // only this session.
        QVERIFY(await(f.sessions.placeDriveFolder(other, QStringLiteral("first"), a)).has_value());
        QVERIFY(
            await(f.sessions.markDriveFolderShared(other, QStringLiteral("first"))).has_value());

        // The fourth argument marks the new link as owed; the folder shows this in its fourth
        // field, next to a pending share.
        QVERIFY(await(f.sessions.placeDriveFolder(f.sessionId, QStringLiteral("new"), a, true))
                    .has_value());
        QCOMPARE(must(f.sessions.driveFolder(f.sessionId)),
                 Folder(SessionDriveFolder{QStringLiteral("new"), a, true, true}));
        // Not shared yet: not to be sent.
        QCOMPARE(must(f.sessions.owedDriveLinks()), Owed());
        QVERIFY(await(f.sessions.markDriveFolderShared(f.sessionId, QStringLiteral("new")))
                    .has_value());
        const SessionDriveFolder shared{QStringLiteral("new"), a, false, true};
        // Once shared, the owed link is listed with its session id and the current folder.
        QCOMPARE(must(f.sessions.owedDriveLinks()), Owed({OwedDriveLink{f.sessionId, shared}}));
        // The old folder's link going out settles nothing.
        QVERIFY(
            await(f.sessions.markDriveLinkSent(f.sessionId, QStringLiteral("old"))).has_value());
        QCOMPARE(must(f.sessions.driveFolder(f.sessionId)), Folder(shared));

        // Replaced again before the e-mail went: still owed, now the newer link.
        QVERIFY(await(f.sessions.placeDriveFolder(f.sessionId, QStringLiteral("newer"), a, false))
                    .has_value());
        // The replacement was placed with false as the fourth argument, yet the link is still owed
        // afterwards: a replacement does not clear an owed link.
        QVERIFY(await(f.sessions.markDriveFolderShared(f.sessionId, QStringLiteral("newer")))
                    .has_value());
        // "new" is no longer the session's folder, so a send recorded for it settles nothing.
        QVERIFY(
            await(f.sessions.markDriveLinkSent(f.sessionId, QStringLiteral("new"))).has_value());
        QCOMPARE(must(f.sessions.owedDriveLinks()),
                 Owed({OwedDriveLink{
                     f.sessionId, SessionDriveFolder{QStringLiteral("newer"), a, false, true}}}));

        // Only the send for the current folder clears the owed link.
        QVERIFY(
            await(f.sessions.markDriveLinkSent(f.sessionId, QStringLiteral("newer"))).has_value());
        QCOMPARE(must(f.sessions.owedDriveLinks()), Owed());
        QVERIFY(!must(f.sessions.driveFolder(f.sessionId))->linkOwed);
        // The other session never owed a link, and none of these calls gave it one.
        QVERIFY(!must(f.sessions.driveFolder(other))->linkOwed);
    }

    // An unknown session id fails with a foreign-key error, and no row is written.
    void recordFileForAnUnknownSessionFails() {
        Fixture f;
        const auto done =
            await(f.sessions.recordFile(Sql::newId(), QStringLiteral("photo-1.jpg"), Kind::photo,
                                        QStringLiteral("p"), 1, recordedAt));
        QVERIFY(!done.has_value());
        QVERIFY(done.error().isForeignKey());
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM session_files")), 0);
    }
};

// Runs the test object under a non-GUI application object.
QTEST_GUILESS_MAIN(TestSessionUploads)
#include "tst_SessionUploads.moc"
