/*
 * Exercises SessionRepository against a fresh TestDatabase in every test: creating a session on
 * payment, the single-purpose updates a session goes through, deletion and plain reads. Each test
 * builds the SessionRecord it expects, usually starting from freshRecord, and compares it whole
 * with what find returns, so any column a write touches without need shows up as a mismatch.
 * Repository calls return awaitable results that await resolves; has_value marks success, and a
 * failure carries an error that can be asked, for example, whether it is a constraint violation.
 * Some tests also read raw columns through db.text and db.scalar to pin down how values are
 * encoded in storage.
 */
#include "Repositories/SessionRepository.h"
#include "support/RecordStrings.h"
#include "support/SessionRows.h"
#include "support/TestDatabase.h"

#include <QTest>
#include <QTimeZone>

using namespace SessionRows;

namespace {
// Fixed UTC payment time with non-zero milliseconds, so the tests can show that milliseconds
// survive the round trip through storage.
const QDateTime paidAt(QDate(2024, 5, 1), QTime(14, 30, 15, 123), Qt::UTC);

// Builds the record find is expected to return right after createOnPayment: only the fields set
// here hold values, and frame, filter, folders, extra prints, rating and completion keep their
// defaults. mirrored is true, so a new session is expected to start mirrored whatever the caller
// passes. The name and e-mail here must match the ones the tests pass to createOnPayment.
SessionRecord freshRecord(const QString &id, const SessionConfigSnapshot &package, qint64 basePaid,
                          bool skipped) {
    SessionRecord record;
    record.id = id;
    record.name = QStringLiteral("Ayu");
    record.email = QStringLiteral("ayu@example.com");
    record.sessionConfigId = package.id;
    record.sessionConfigLabel = package.label;
    record.mirrored = true;
    record.basePaid = basePaid;
    record.paymentSkipped = skipped;
    record.createdAt = paidAt;
    return record;
}
} // namespace

class TestSessionLife : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Two rows: a paid session, and one whose payment staff skipped, which is stored with zero
    // paid and the skipped flag set.
    void createOnPaymentWritesTheRow_data() {
        QTest::addColumn<qint64>("basePaid");
        QTest::addColumn<bool>("skipped");
        QTest::newRow("paid") << qint64(35000) << false;
        QTest::newRow("skipped by staff") << qint64(0) << true;
    }

    void createOnPaymentWritesTheRow() {
        QFETCH(qint64, basePaid);
        QFETCH(bool, skipped);
        TestDatabase db;
        SessionRepository sessions(db.pool());
        const auto package = addPackage(db, QStringLiteral("Paket 5 menit"));
        const QString id = Sql::newId();
        QVERIFY(await(sessions.createOnPayment(id, QStringLiteral("Ayu"),
                                               QStringLiteral("ayu@example.com"), package, basePaid,
                                               skipped, paidAt))
                    .has_value());
        // The whole record must match, so createOnPayment may set no column beyond those
        // freshRecord fills.
        QCOMPARE(await(sessions.find(id)).value(), freshRecord(id, package, basePaid, skipped));
        // Stored in the shared encodings: UTC text with milliseconds, booleans as 0/1.
        QCOMPARE(db.text(QStringLiteral("SELECT created_at FROM sessions")),
                 QStringLiteral("2024-05-01 14:30:15.123"));
        // The flag is read back as an integer, 1 for the skipped row and 0 for the paid one.
        QCOMPARE(db.scalar(QStringLiteral("SELECT payment_skipped FROM sessions")),
                 skipped ? 1 : 0);
        // mirrored is 1 in both rows, because a new session starts mirrored.
        QCOMPARE(db.scalar(QStringLiteral("SELECT mirrored FROM sessions")), 1);
    }

    void createdTimeIsStoredInUtc() {
        TestDatabase db;
        SessionRepository sessions(db.pool());
        const auto package = addPackage(db, QStringLiteral("Paket"));
        // Jakarta is seven hours ahead of UTC, so 07:00:00.005 there is stored as 00:00:00.005 UTC
        // on the same day, milliseconds included.
        const QDateTime jakarta(QDate(2024, 5, 1), QTime(7, 0, 0, 5),
                                QTimeZone(QByteArrayLiteral("Asia/Jakarta")));
        const QString id = addSession(sessions, package, jakarta);
        QCOMPARE(db.text(QStringLiteral("SELECT created_at FROM sessions")),
                 QStringLiteral("2024-05-01 00:00:00.005"));
        // QDateTime equality compares instants, so the value read back matches the Jakarta time
        // even though it may carry another zone.
        QCOMPARE(await(sessions.find(id)).value()->createdAt, jakarta);
    }

    void createOnPaymentTwiceOverwritesEveryColumn() {
        TestDatabase db;
        SessionRepository sessions(db.pool());
        const auto package = addPackage(db, QStringLiteral("Paket"));
        const QString frame = addFrame(db, QStringLiteral("Retro"));
        // Created a minute before paidAt and then given a frame, two extra prints and a
        // completion, so almost every column differs from a fresh row before the second
        // createOnPayment.
        const QString id = addSession(sessions, package, paidAt.addSecs(-60));
        QVERIFY(await(sessions.setFrame(id, frame, QStringLiteral("Retro"))).has_value());
        QVERIFY(await(sessions.addExtraPrint(id, 2, 30000)).has_value());
        QVERIFY(await(sessions.complete(id, 5, paidAt)).has_value());
        // Calling createOnPayment again with the same id replaces the row instead of failing or
        // merging: afterwards the record equals a fresh one with the new amount and skipped flag,
        // and the table still holds a single row.
        QVERIFY(await(sessions.createOnPayment(id, QStringLiteral("Ayu"),
                                               QStringLiteral("ayu@example.com"), package, 0, true,
                                               paidAt))
                    .has_value());
        QCOMPARE(await(sessions.find(id)).value(), freshRecord(id, package, 0, true));
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM sessions")), 1);
    }

    void createOnPaymentKeepsTheSessionOfADeletedPackage() {
        TestDatabase db;
        SessionRepository sessions(db.pool());
        const auto package = addPackage(db, QStringLiteral("Paket hemat"));
        // The package row is removed before the session is written, so the package id no longer
        // refers to anything.
        db.exec(QStringLiteral("DELETE FROM session_configs"));
        const QString id = Sql::newId();
        QVERIFY(await(sessions.createOnPayment(id, QStringLiteral("Ayu"),
                                               QStringLiteral("ayu@example.com"), package, 35000,
                                               false, paidAt))
                    .has_value());
        auto expected = freshRecord(id, package, 35000, false);
        // The session is still created; only its package id is left empty, while the label copied
        // from the snapshot is kept.
        expected.sessionConfigId.reset();
        QCOMPARE(await(sessions.find(id)).value(), expected);
        QCOMPARE(await(sessions.find(id)).value()->sessionConfigLabel,
                 std::optional<QString>(QStringLiteral("Paket hemat")));
    }

    void lifeOfOneSession() {
        TestDatabase db;
        SessionRepository sessions(db.pool());
        const auto package = addPackage(db, QStringLiteral("Paket"));
        const QString frame = addFrame(db, QStringLiteral("Retro"));
        const QString id = Sql::newId();
        // expected follows every change; after each step find must return exactly it, so each
        // update may change only its own columns.
        auto expected = freshRecord(id, package, 35000, false);

        QVERIFY(await(sessions.createOnPayment(id, expected.name, expected.email, package, 35000,
                                               false, paidAt))
                    .has_value());
        QCOMPARE(await(sessions.find(id)).value(), expected);

        QVERIFY(await(sessions.setFrame(id, frame, QStringLiteral("Retro"))).has_value());
        expected.frameId = frame;
        expected.frameName = QStringLiteral("Retro");
        QCOMPARE(await(sessions.find(id)).value(), expected);

        QVERIFY(await(sessions.setStorageFolder(id, id)).has_value());
        expected.storageFolder = id;
        QCOMPARE(await(sessions.find(id)).value(), expected);

        // setFilter sets the filter and the mirrored flag together; passing false turns off the
        // mirroring a new session starts with.
        QVERIFY(await(sessions.setFilter(id, QStringLiteral("sepia"), false)).has_value());
        expected.filterId = QStringLiteral("sepia");
        expected.mirrored = false;
        QCOMPARE(await(sessions.find(id)).value(), expected);

        // Counts add up across calls (1 + 2 = 3) and so do the amounts (15000 + 0 = 15000), so
        // extra prints accumulate rather than replace.
        QVERIFY(await(sessions.addExtraPrint(id, 1, 15000)).has_value());
        QVERIFY(await(sessions.addExtraPrint(id, 2, 0)).has_value());
        expected.extraPrintCount = 3;
        expected.extraPrintPaid = 15000;
        QCOMPARE(await(sessions.find(id)).value(), expected);
        // The total is the base plus the extra prints: 35000 + 15000 = 50000.
        QCOMPARE(expected.totalPaid(), qint64(50000));

        const QDateTime ratedAt = paidAt.addSecs(420);
        // complete stores the rating together with the given time as completedAt.
        QVERIFY(await(sessions.complete(id, 4, ratedAt)).has_value());
        expected.rating = 4;
        expected.completedAt = ratedAt;
        QCOMPARE(await(sessions.find(id)).value(), expected);

        QVERIFY(await(sessions.setDriveFolder(id, QStringLiteral("drive-folder-1"))).has_value());
        expected.driveFolderId = QStringLiteral("drive-folder-1");
        QCOMPARE(await(sessions.find(id)).value(), expected);
    }

    void setFrameKeepsTheNameOfADeletedFrame() {
        TestDatabase db;
        SessionRepository sessions(db.pool());
        const auto package = addPackage(db, QStringLiteral("Paket"));
        const QString frame = addFrame(db, QStringLiteral("Retro"));
        const QString id = addSession(sessions, package, paidAt);
        // The frame row is deleted before setFrame runs, so the frame id passed in refers to
        // nothing.
        db.exec(QStringLiteral("DELETE FROM frames"));
        QVERIFY(await(sessions.setFrame(id, frame, QStringLiteral("Retro"))).has_value());
        const auto stored = await(sessions.find(id)).value();
        // The frame id ends up empty, while the name given to setFrame is still stored.
        QCOMPARE(stored->frameId, std::nullopt);
        QCOMPARE(stored->frameName, std::optional<QString>(QStringLiteral("Retro")));
    }

    // The integer picks which update the test below runs; each row is named after its method.
    void updatesOfAnUnknownSessionChangeNothing_data() {
        QTest::addColumn<int>("operation");
        QTest::newRow("setFrame") << 0;
        QTest::newRow("setStorageFolder") << 1;
        QTest::newRow("setFilter") << 2;
        QTest::newRow("addExtraPrint") << 3;
        QTest::newRow("complete") << 4;
        QTest::newRow("setDriveFolder") << 5;
    }

    void updatesOfAnUnknownSessionChangeNothing() {
        QFETCH(int, operation);
        TestDatabase db;
        SessionRepository sessions(db.pool());
        const auto package = addPackage(db, QStringLiteral("Paket"));
        const QString frame = addFrame(db, QStringLiteral("Retro"));
        const QString id = addSession(sessions, package, paidAt);
        const auto before = await(sessions.find(id)).value();
        const QString unknown = Sql::newId();
        // Each update is aimed at an id that has no row; it must still succeed, and the checks
        // below show it changed the existing session in no way and created no row.
        DbResult<void> done;
        switch (operation) {
        case 0:
            done = await(sessions.setFrame(unknown, frame, QStringLiteral("Retro")));
            break;
        case 1:
            done = await(sessions.setStorageFolder(unknown, unknown));
            break;
        case 2:
            done = await(sessions.setFilter(unknown, QStringLiteral("sepia"), false));
            break;
        case 3:
            done = await(sessions.addExtraPrint(unknown, 1, 15000));
            break;
        case 4:
            done = await(sessions.complete(unknown, 5, paidAt));
            break;
        case 5:
            done = await(sessions.setDriveFolder(unknown, QStringLiteral("folder")));
            break;
        }
        QVERIFY(done.has_value());
        QCOMPARE(await(sessions.find(id)).value(), before);
        QCOMPARE(await(sessions.find(unknown)).value(), std::nullopt);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM sessions")), 1);
    }

    // Ratings from 1 to 5 are accepted; 0, 6 and -1 must fail with a constraint error.
    void ratingBounds_data() {
        QTest::addColumn<int>("rating");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0") << 0 << false;
        QTest::newRow("1") << 1 << true;
        QTest::newRow("5") << 5 << true;
        QTest::newRow("6") << 6 << false;
        QTest::newRow("-1") << -1 << false;
    }

    void ratingBounds() {
        QFETCH(int, rating);
        QFETCH(bool, accepted);
        TestDatabase db;
        SessionRepository sessions(db.pool());
        const auto package = addPackage(db, QStringLiteral("Paket"));
        const QString id = addSession(sessions, package, paidAt);
        // A first valid completion gives the session a rating and a time that the rejected cases
        // must leave as they are.
        QVERIFY(await(sessions.complete(id, 3, paidAt.addSecs(60))).has_value());
        const auto before = await(sessions.find(id)).value();

        const QDateTime later = paidAt.addSecs(120);
        // A second complete, when accepted, overwrites both the earlier rating and its time.
        const auto done = await(sessions.complete(id, rating, later));
        QCOMPARE(done.has_value(), accepted);
        const auto after = await(sessions.find(id)).value();
        if (accepted) {
            QCOMPARE(after->rating, std::optional<qint64>(rating));
            QCOMPARE(after->completedAt, std::optional<QDateTime>(later));
        } else {
            // A rejected rating comes back as a constraint error, and the stored record equals the
            // one read before the call.
            QVERIFY(done.error().isConstraint());
            QCOMPARE(after, before);
        }
    }

    void deleteTakesTheFileRowsAlong() {
        TestDatabase db;
        SessionRepository sessions(db.pool());
        const auto package = addPackage(db, QStringLiteral("Paket"));
        const QString id = addSession(sessions, package, paidAt);
        const QString other = addSession(sessions, package, paidAt);
        // Two files for one session and one for another, to show that deletion takes only the
        // deleted session's files.
        recordFile(sessions, id, QStringLiteral("photo-1.jpg"));
        recordFile(sessions, id, QStringLiteral("frame-composite.jpg"),
                   SessionFileRecord::Kind::composite);
        recordFile(sessions, other, QStringLiteral("photo-1.jpg"));

        // deleteById reports true when a row was removed and false on the second call, when none
        // is left.
        QCOMPARE(await(sessions.deleteById(id)).value(), true);
        QCOMPARE(await(sessions.find(id)).value(), std::nullopt);
        QCOMPARE(await(sessions.files(id)).value().size(), size_t(0));
        QCOMPARE(await(sessions.files(other)).value().size(), size_t(1));
        QVERIFY(await(sessions.find(other)).value().has_value());
        QCOMPARE(await(sessions.deleteById(id)).value(), false);
    }

    // An id with no row is a successful read holding an empty optional, not an error.
    void findOfAnUnknownIdIsAbsent() {
        TestDatabase db;
        SessionRepository sessions(db.pool());
        const auto found = await(sessions.find(Sql::newId()));
        QVERIFY(found.has_value());
        QCOMPARE(*found, std::nullopt);
    }

    void readErrorsReachTheCaller() {
        TestDatabase db;
        SessionRepository sessions(db.pool());
        // Dropping the tables makes every statement fail, and both the read and the write must
        // report that as an error result rather than as a missing session.
        db.exec(QStringLiteral("DROP TABLE session_files"));
        db.exec(QStringLiteral("DROP TABLE sessions"));
        QVERIFY(!await(sessions.find(Sql::newId())).has_value());
        QVERIFY(
            !await(sessions.setFrame(Sql::newId(), Sql::newId(), QStringLiteral("x"))).has_value());
    }
};

// Builds a main function that runs the suite under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestSessionLife)
#include "tst_SessionLife.moc"
