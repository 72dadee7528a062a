#include "Database/AppDatabase.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <sqlite3.h>

namespace {
// Reads every recorded migration identifier, sorted. A failed read yields the one-item list
// "<error>" rather than an empty list, so a broken read can never match an expected list of
// identifiers.
QStringList recordedMigrations(const std::shared_ptr<DatabasePool> &pool) {
    auto rows = pool->readSync([](SQLite::Database &db) {
        QStringList names;
        SQLite::Statement query(db, "SELECT identifier FROM kilapo_migrations ORDER BY identifier");
        while (query.executeStep())
            names << QString::fromStdString(query.getColumn(0).getString());
        return names;
    });
    return rows.value_or(QStringList{QStringLiteral("<error>")});
}

bool hasColumn(const std::shared_ptr<DatabasePool> &pool, const char *table, const char *column) {
    auto found = pool->readSync([&](SQLite::Database &db) {
        SQLite::Statement query(db, std::string("SELECT 1 FROM pragma_table_info('") + table +
                                        "') WHERE name = ?");
        query.bind(1, column);
        return query.executeStep();
    });
    return found.value_or(false);
}

// Looks the index up by name in sqlite_master; a failed read counts as no such index.
bool hasIndex(const std::shared_ptr<DatabasePool> &pool, const char *name) {
    auto found = pool->readSync([&](SQLite::Database &db) {
        SQLite::Statement query(db,
                                "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?");
        query.bind(1, name);
        return query.executeStep();
    });
    return found.value_or(false);
}
} // namespace

class TestAppDatabase : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row names the migrations an older file already has. Every list runs in order from v1
    // with none skipped, so the rows cover a new file (nothing), every step in between, and a file
    // with all eight.
    void migrationMatrix_data() {
        QTest::addColumn<QStringList>("alreadyRecorded");
        QTest::newRow("new file") << QStringList{};
        QTest::newRow("only v1 recorded") << QStringList{QStringLiteral("v1_initial")};
        QTest::newRow("both recorded")
            << QStringList{QStringLiteral("v1_initial"), QStringLiteral("v2_category_archive")};
        QTest::newRow("up to v3 recorded")
            << QStringList{QStringLiteral("v1_initial"), QStringLiteral("v2_category_archive"),
                           QStringLiteral("v3_session_files_not_uploaded")};
        QTest::newRow("up to v4 recorded")
            << QStringList{QStringLiteral("v1_initial"), QStringLiteral("v2_category_archive"),
                           QStringLiteral("v3_session_files_not_uploaded"),
                           QStringLiteral("v4_session_drive_folder_share")};
        QTest::newRow("up to v5 recorded")
            << QStringList{QStringLiteral("v1_initial"), QStringLiteral("v2_category_archive"),
                           QStringLiteral("v3_session_files_not_uploaded"),
                           QStringLiteral("v4_session_drive_folder_share"),
                           QStringLiteral("v5_session_drive_link_owed")};
        QTest::newRow("up to v6 recorded")
            << QStringList{QStringLiteral("v1_initial"),
                           QStringLiteral("v2_category_archive"),
                           QStringLiteral("v3_session_files_not_uploaded"),
                           QStringLiteral("v4_session_drive_folder_share"),
                           QStringLiteral("v5_session_drive_link_owed"),
                           QStringLiteral("v6_session_file_upload_session")};
        QTest::newRow("up to v7 recorded")
            << QStringList{QStringLiteral("v1_initial"),
                           QStringLiteral("v2_category_archive"),
                           QStringLiteral("v3_session_files_not_uploaded"),
                           QStringLiteral("v4_session_drive_folder_share"),
                           QStringLiteral("v5_session_drive_link_owed"),
                           QStringLiteral("v6_session_file_upload_session"),
                           QStringLiteral("v7_session_file_upload_size")};
        QTest::newRow("all recorded")
            << QStringList{QStringLiteral("v1_initial"),
                           QStringLiteral("v2_category_archive"),
                           QStringLiteral("v3_session_files_not_uploaded"),
                           QStringLiteral("v4_session_drive_folder_share"),
                           QStringLiteral("v5_session_drive_link_owed"),
                           QStringLiteral("v6_session_file_upload_session"),
                           QStringLiteral("v7_session_file_upload_size"),
                           QStringLiteral("v8_session_drive_folder_asked")};
    }

    void migrationMatrix() {
        QFETCH(QStringList, alreadyRecorded);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kilapo.sqlite"));
        {
            // Arrange a file as an older build would have left it.
            auto pool = *DatabasePool::open(path);
            // Builds the migrations table by hand, then walks the migrator's own list and runs
            // only the recorded migrations, recording each. Migrations therefore run in the
            // migrator's order whatever the order of the row's list.
            auto arranged = pool->onWriterSync([&](SQLite::Database &db) {
                db.exec("CREATE TABLE kilapo_migrations (identifier TEXT NOT NULL PRIMARY KEY)");
                for (const Migration &m : AppDatabase::migrator()) {
                    if (!alreadyRecorded.contains(m.identifier))
                        continue;
                    db.exec(m.sql.toStdString());
                    SQLite::Statement rec(db, "INSERT INTO kilapo_migrations VALUES (?)");
                    rec.bind(1, m.identifier.toStdString());
                    rec.exec();
                }
                // A marker row proves nothing was rebuilt.
                if (!alreadyRecorded.isEmpty())
                    db.exec("INSERT INTO settings VALUES ('marker', 'kept')");
                // A session whose Drive folder was made before anything was kept of its link.
                if (alreadyRecorded.contains(QStringLiteral("v4_session_drive_folder_share")))
                    db.exec("INSERT INTO sessions (id, name, email, drive_folder_id, "
                            "drive_folder_account, created_at) VALUES ('s-1', 'Ayu', "
                            "'ayu@example.com', 'folder-1', 'booth@example.com', "
                            "'2024-01-01 00:00:00.000')");
            });
            QVERIFY(arranged);
        }
        // The arranging pool's scope has ended, so this is a separate pool opened on the same
        // file. init must apply only the migrations the file lacks.
        auto pool = *DatabasePool::open(path);
        auto database = AppDatabase::init(pool);
        QVERIFY(database.has_value());
        // Whatever the starting row, init must leave all eight identifiers recorded. This is the
        // same list whether it applied eight migrations or none.
        QCOMPARE(recordedMigrations(pool),
                 (QStringList{QStringLiteral("v1_initial"), QStringLiteral("v2_category_archive"),
                              QStringLiteral("v3_session_files_not_uploaded"),
                              QStringLiteral("v4_session_drive_folder_share"),
                              QStringLiteral("v5_session_drive_link_owed"),
                              QStringLiteral("v6_session_file_upload_session"),
                              QStringLiteral("v7_session_file_upload_size"),
                              QStringLiteral("v8_session_drive_folder_asked")}));
        // The columns and the index come from different migrations. Checking them all proves each
        // migration's change is present, whether the arranging step or init made it.
        QVERIFY(hasColumn(pool, "categories", "archived_at"));
        QVERIFY(hasColumn(pool, "session_files", "drive_upload_session"));
        QVERIFY(hasColumn(pool, "session_files", "drive_upload_folder"));
        QVERIFY(hasColumn(pool, "session_files", "drive_upload_size"));
        QVERIFY(hasColumn(pool, "sessions", "drive_folder_account"));
        QVERIFY(hasColumn(pool, "sessions", "drive_share_pending"));
        QVERIFY(hasColumn(pool, "sessions", "drive_link_owed"));
        QVERIFY(hasColumn(pool, "sessions", "drive_folder_asked_account"));
        QVERIFY(hasColumn(pool, "sessions", "drive_folder_asked_parent"));
        QVERIFY(hasIndex(pool, "idx_session_files_not_uploaded"));
        if (!alreadyRecorded.isEmpty()) {
            auto marker = pool->readSync([](SQLite::Database &db) {
                SQLite::Statement q(db, "SELECT value FROM settings WHERE key = 'marker'");
                return q.executeStep();
            });
            QVERIFY(marker.value_or(false));
        }
        if (alreadyRecorded.contains(QStringLiteral("v4_session_drive_folder_share"))) {
            auto session = pool->readSync([](SQLite::Database &db) {
                // In SQLite, || with a NULL operand gives NULL. The expected "folder-1 0 none"
                // therefore also proves drive_link_owed holds 0 for the old row. Both asked
                // columns are NULL, so coalesce falls through to 'none'.
                SQLite::Statement q(db, "SELECT drive_folder_id || ' ' || drive_link_owed || ' ' "
                                        "|| coalesce(drive_folder_asked_account, "
                                        "drive_folder_asked_parent, 'none') "
                                        "FROM sessions WHERE id = 's-1'");
                return q.executeStep() ? q.getColumn(0).getString() : std::string();
            });
            // Nothing was asked of Drive that went unanswered.
            QCOMPARE(session.value_or(std::string()), std::string("folder-1 0 none"));
        }
        // Opening again applies nothing and fails on nothing.
        QVERIFY(AppDatabase::init(pool).has_value());
    }

    // Counts the seven named tables in one query, so exactly seven means each one exists. The loop
    // then checks each listed index exists once.
    void schemaHasSevenTablesAndWal() {
        TestDatabase db;
        QCOMPARE(db.scalar(QStringLiteral(
                     "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                     "('settings','categories','frames','frame_slots','session_configs',"
                     "'sessions','session_files')")),
                 7);
        QCOMPARE(db.text(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
        // foreign_keys is a per-connection setting in SQLite. This shows only that the connection
        // answering the query has it on.
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA foreign_keys")), 1);
        for (const char *index :
             {"idx_frames_category", "idx_frame_slots_frame", "idx_frame_slots_parent",
              "idx_sessions_created", "idx_session_files_status", "idx_session_files_not_uploaded"})
            QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = "
                                              "'index' AND name = '%1'")
                                   .arg(QLatin1String(index))),
                     1);
    }

    // Pointing XDG_DATA_HOME at a temporary folder makes openOnDisk create Kilapo/kilapo.sqlite
    // there. The new file must come back with all eight migrations recorded. The variable stays
    // set for the rest of the process, so later tests set their own.
    void openOnDiskCreatesFolderAndFile() {
        QTemporaryDir dir;
        qputenv("XDG_DATA_HOME", dir.path().toUtf8());
        auto first = AppDatabase::openOnDisk();
        QVERIFY(first.has_value());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Kilapo/kilapo.sqlite"))));
        QCOMPARE(recordedMigrations(first->pool()).size(), 8);
    }

    // Four kilobytes of 'x' lack the header that every SQLite file begins with. Opening must fail
    // with SQLITE_NOTADB and a message, and must not overwrite or rebuild the file.
    void openOnDiskRefusesWhatIsNotADatabase() {
        QTemporaryDir dir;
        qputenv("XDG_DATA_HOME", dir.path().toUtf8());
        QDir().mkpath(dir.filePath(QStringLiteral("Kilapo")));
        QFile junk(dir.filePath(QStringLiteral("Kilapo/kilapo.sqlite")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        auto opened = AppDatabase::openOnDisk();
        QVERIFY(!opened.has_value());
        QCOMPARE(opened.error().code, SQLITE_NOTADB);
        QVERIFY(!opened.error().message.isEmpty());
    }

    // XDG_DATA_HOME names a plain file, so the Kilapo folder cannot be made beneath it. Only a
    // non-empty message is required here, not a particular code.
    void openOnDiskReportsAFolderThatCannotBeMade() {
        QTemporaryDir dir;
        // A plain file where the data folder should be.
        QFile blocker(dir.filePath(QStringLiteral("data")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("XDG_DATA_HOME", blocker.fileName().toUtf8());
        auto opened = AppDatabase::openOnDisk();
        QVERIFY(!opened.has_value());
        QVERIFY(!opened.error().message.isEmpty());
    }

    // Deletes and what they take with them.
    void deleteRules_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("check");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("frame takes slots and clones")
            << "DELETE FROM frames WHERE id = 'f1'" << true << "SELECT count(*) FROM frame_slots"
            << qint64(0);
        // Slot 2 has parent_slot_id 1, so deleting slot 1 takes slot 2 with it. Of the three slots
        // only slot 3 remains, hence the expected count of 1.
        QTest::newRow("slot takes its clones") << "DELETE FROM frame_slots WHERE id = 1" << true
                                               << "SELECT count(*) FROM frame_slots" << qint64(1);
        QTest::newRow("frame deletion keeps session's frame name")
            << "DELETE FROM frames WHERE id = 'f1'" << true
            << "SELECT count(*) FROM sessions WHERE frame_id IS NULL AND frame_name = 'Hearts'"
            << qint64(1);
        QTest::newRow("package deletion keeps session and label")
            << "DELETE FROM session_configs WHERE id = 'p1'" << true
            << "SELECT count(*) FROM sessions WHERE session_config_id IS NULL AND "
               "session_config_label = 'Basic'"
            << qint64(1);
        // Category c1 still holds frame f1, so the delete is refused and the category count stays
        // at 1.
        QTest::newRow("category with frames is refused")
            << "DELETE FROM categories WHERE id = 'c1'" << false
            << "SELECT count(*) FROM categories" << qint64(1);
        QTest::newRow("session takes its files")
            << "DELETE FROM sessions WHERE id = 's1'" << true
            << "SELECT count(*) FROM session_files" << qint64(0);
    }

    void deleteRules() {
        QFETCH(QString, statement);
        QFETCH(bool, succeeds);
        QFETCH(QString, check);
        QFETCH(qint64, expected);
        TestDatabase db;
        // Shared fixture for every row: one category with frame f1, whose slots 1 and 3 are
        // top-level and slot 2 hangs under slot 1. There is also one package, one session pointing
        // at both the frame and the package, and one file of that session.
        db.exec(QStringLiteral(
            "INSERT INTO categories (id, name) VALUES ('c1', 'Wedding');"
            "INSERT INTO frames VALUES ('f1', 'Hearts', 'c1', 1200, 1800, NULL, 'a', 'a');"
            "INSERT INTO frame_slots (id, frame_id, parent_slot_id, position, x, y, width, height)"
            "  VALUES (1, 'f1', NULL, 0, 0, 0, 0.5, 0.5), (2, 'f1', 1, 1, 0.5, 0, 0.5, 0.5),"
            "         (3, 'f1', NULL, 2, 0, 0.5, 0.5, 0.5);"
            "INSERT INTO session_configs VALUES ('p1', 'Basic', 300, 25000, 10000);"
            "INSERT INTO sessions (id, name, email, session_config_id, session_config_label,"
            "  frame_id, frame_name, created_at) VALUES ('s1', 'Ana', 'a@b.co', 'p1', 'Basic',"
            "  'f1', 'Hearts', '2026-01-01 00:00:00.000');"
            "INSERT INTO session_files (session_id, file_name, kind, local_path, created_at)"
            "  VALUES ('s1', 'photo-1.jpg', 'photo', 'sessions/s1/photo-1.jpg', 'a');"));
        auto done =
            db.pool()->writeSync([&](SQLite::Database &d) { d.exec(statement.toStdString()); });
        // A refused delete must fail specifically as a foreign-key error, not through any other
        // failure.
        QCOMPARE(done.has_value(), succeeds);
        if (!succeeds)
            QVERIFY(done.error().isForeignKey());
        QCOMPARE(db.scalar(check), expected);
    }

    void constraintRefusals_data() {
        QTest::addColumn<QString>("statement");
        // %1 is the rating. Rows substitute 0 and 6, and both must be refused.
        const QString session = QStringLiteral("INSERT INTO sessions (id, name, email, rating, "
                                               "created_at) VALUES ('s2', 'B', 'b', %1, 'a')");
        QTest::newRow("duplicate file name")
            << "INSERT INTO session_files (session_id, file_name, kind, local_path, created_at)"
               " VALUES ('s1', 'photo-1.jpg', 'photo', 'x', 'a')";
        QTest::newRow("rating 0") << session.arg(0);
        QTest::newRow("rating 6") << session.arg(6);
        QTest::newRow("unknown kind")
            << "INSERT INTO session_files (session_id, file_name, kind, local_path, created_at)"
               " VALUES ('s1', 'x.gif', 'gif', 'x', 'a')";
        QTest::newRow("unknown upload status")
            << "INSERT INTO session_files (session_id, file_name, kind, local_path, upload_status,"
               " created_at) VALUES ('s1', 'y.jpg', 'photo', 'x', 'lost', 'a')";
        QTest::newRow("zero duration")
            << "INSERT INTO session_configs VALUES ('p2', 'Zero', 0, 0, 0)";
        QTest::newRow("negative base price")
            << "INSERT INTO session_configs VALUES ('p2', 'Neg', 60, -1, 0)";
        QTest::newRow("negative extra price")
            << "INSERT INTO session_configs VALUES ('p2', 'Neg', 60, 0, -5)";
        QTest::newRow("missing name")
            << "INSERT INTO sessions (id, email, created_at) VALUES ('s3', 'e', 'a')";
        QTest::newRow("file of unknown session")
            << "INSERT INTO session_files (session_id, file_name, kind, local_path, created_at)"
               " VALUES ('nope', 'a.jpg', 'photo', 'x', 'a')";
        QTest::newRow("zero frame width")
            << "INSERT INTO frames VALUES ('f9', 'W', 'c1', 0, 10, NULL, 'a', 'a')";
        QTest::newRow("same category name")
            << "INSERT INTO categories (id, name) VALUES ('c2', 'Wedding')";
    }

    void constraintRefusals() {
        QFETCH(QString, statement);
        TestDatabase db;
        db.exec(QStringLiteral(
            "INSERT INTO categories (id, name) VALUES ('c1', 'Wedding');"
            "INSERT INTO sessions (id, name, email, created_at) VALUES ('s1', 'A', 'a', 'a');"
            "INSERT INTO session_files (session_id, file_name, kind, local_path, created_at)"
            "  VALUES ('s1', 'photo-1.jpg', 'photo', 'x', 'a');"));
        // Sums the rows of five tables into one number, so a row slipping into any of them would
        // change it. settings and frame_slots are not counted.
        const qint64 before = db.scalar(QStringLiteral(
            "SELECT (SELECT count(*) FROM sessions) + (SELECT count(*) FROM session_files) +"
            " (SELECT count(*) FROM session_configs) + (SELECT count(*) FROM frames) +"
            " (SELECT count(*) FROM categories)"));
        auto done =
            db.pool()->writeSync([&](SQLite::Database &d) { d.exec(statement.toStdString()); });
        // Every row must fail as a constraint error, and the unchanged sum afterwards shows the
        // failed statement left no row behind.
        QVERIFY(!done.has_value());
        QVERIFY(done.error().isConstraint());
        QCOMPARE(
            db.scalar(QStringLiteral(
                "SELECT (SELECT count(*) FROM sessions) + (SELECT count(*) FROM session_files) +"
                " (SELECT count(*) FROM session_configs) + (SELECT count(*) FROM frames) +"
                " (SELECT count(*) FROM categories)")),
            before);
    }

    // Together with the "same category name" row, this shows name uniqueness is case-sensitive:
    // 'Wedding' twice is refused, 'Wedding' and 'wedding' are both kept.
    void categoryNamesDifferingInCaseAreBothAccepted() {
        TestDatabase db;
        db.exec(QStringLiteral(
            "INSERT INTO categories (id, name) VALUES ('a', 'Wedding'), ('b', 'wedding')"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM categories")), 2);
    }

    void failingWriteBlockRollsBack() {
        TestDatabase db;
        // The second insert reuses key 'a' and throws. The whole block must roll back, leaving 0
        // rows rather than 1.
        auto done = await(db.pool()->write([](SQLite::Database &d) {
            d.exec("INSERT INTO settings VALUES ('a', '1')");
            d.exec("INSERT INTO settings VALUES ('a', '2')"); // primary key clash
        }));
        QVERIFY(!done.has_value());
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM settings")), 0);

        // A block reporting its own failure rolls back too.
        auto refused =
            await(db.pool()->write([](SQLite::Database &d) -> tl::expected<int, QString> {
                d.exec("INSERT INTO settings VALUES ('b', '1')");
                return tl::unexpected(QStringLiteral("no"));
            }));
        QVERIFY(refused.has_value());
        QVERIFY(!refused->has_value());
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM settings")), 0);
    }

    void readRunsBesideAnOpenWriteAndSeesLastCommit() {
        TestDatabase db;
        db.exec(QStringLiteral("INSERT INTO settings VALUES ('k', 'committed')"));
        // writeOpen tells the reader the update has run but is not yet committed. readDone holds
        // the write open until the read is done. Both waits are bounded at 5 s, so a stuck side
        // cannot hang the test forever.
        QSemaphore writeOpen, readDone;
        auto write = db.pool()->write([&](SQLite::Database &d) {
            d.exec("UPDATE settings SET value = 'uncommitted' WHERE key = 'k'");
            writeOpen.release();
            // Hold the transaction open until the read has finished.
            readDone.tryAcquire(1, 5000);
        });
        QVERIFY(writeOpen.tryAcquire(1, 5000));
        // The read runs while the write transaction is still open. It must neither block nor see
        // the uncommitted value: it reads the last committed 'committed'.
        auto seen = db.pool()->readSync([](SQLite::Database &d) {
            SQLite::Statement q(d, "SELECT value FROM settings WHERE key = 'k'");
            q.executeStep();
            return QString::fromStdString(q.getColumn(0).getString());
        });
        readDone.release();
        QVERIFY(seen.has_value());
        QCOMPARE(*seen, QStringLiteral("committed"));
        // Only after the write block returns and commits does the update become visible to a new
        // read.
        QVERIFY(await(std::move(write)).has_value());
        QCOMPARE(db.text(QStringLiteral("SELECT value FROM settings WHERE key = 'k'")),
                 QStringLiteral("uncommitted"));
    }

    // A read block's connection must refuse writes. The insert throws, readSync reports the
    // failure, and settings stays empty.
    void readersAreReadOnly() {
        TestDatabase db;
        auto done = db.pool()->readSync(
            [](SQLite::Database &d) { d.exec("INSERT INTO settings VALUES ('x', 'y')"); });
        QVERIFY(!done.has_value());
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM settings")), 0);
    }
};

QTEST_GUILESS_MAIN(TestAppDatabase)
#include "tst_AppDatabase.moc"
