/*
 * Tests AdminStorageViewModel without a window. StorageFixture builds a migrated temporary
 * database whose directory is the storage root, a SessionRepository and a FileStore over it, and
 * the model under test. Sessions are seeded with addSession or addStored, then each test awaits
 * model.load() before reading rows(), the totals, the text properties and the StorageListModel
 * roles. Deletion goes either through trash then confirmDelete, which returns at once and is
 * checked with QTRY, or through an awaited remove(row). The cases cover how folders are measured,
 * ordering and totals, replacing the rows in one step, load failures, the delete message, folder
 * names refused for deletion, and a deletion during an upload to a fake Drive server.
 */
#include "Features/AdminStorage/AdminStorageViewModel.h"
#include "Services/Storage/FileStore.h"
#include "Shared/Formatting.h"
#include "support/DriveUploadRig.h"
#include "support/SecretServicePrecondition.h"
#include "support/SessionRows.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;
using SessionRows::must;

namespace {

using Files = QList<QPair<QString, int>>; // relative path under the session folder, size

// Makes parent directories, then writes `size` bytes; a failed open or a short write stops the run
// with qFatal, since later checks rely on exact sizes.
void writeFile(const QString &path, int size) {
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(QByteArray(size, 'x')) != size)
        qFatal("cannot write %s", qPrintable(path));
}

// Every path under `root`, hidden ones included, links not followed.
QStringList tree(const QString &root) {
    // Used as a before-and-after snapshot to prove that a refused deletion changed nothing on
    // disk.
    QStringList paths;
    // Hidden and System widen the listing to dot entries and special files; NoDotAndDotDot keeps
    // "." and ".." out.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << QDir(root).relativeFilePath(it.next());
    // Sorted so two snapshots compare equal whatever order the iterator walked in.
    paths.sort();
    return paths;
}

// A migrated database whose folder is also the storage root, as on the booth: the database
// file lies beside "sessions".
struct StorageFixture {
    // Declaration order matters: db exists before the repository takes its pool and the FileStore
    // its directory, and the model takes pointers to both.
    TestDatabase db;
    SessionRepository sessions{db.pool()};
    FileStore files{db.dir()};
    AdminStorageViewModel model{&sessions, &files};
    SessionConfigSnapshot package = SessionRows::addPackage(db, QStringLiteral("Basic"));

    // A session created `minutesAgo` minutes ago whose storage folder is `folder` (none
    // when null); answers its id.
    QString addSession(const QString &name, int minutesAgo,
                       const std::optional<QString> &folder = std::nullopt) {
        // createdAt lies `minutesAgo` minutes in the past, so a smaller value is a newer session
        // and sorts first.
        const QString id = SessionRows::addSession(
            sessions, package, QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo), name);
        // Without `folder` no storage folder is recorded, and such a session is not listed at all.
        if (folder && !await(sessions.setStorageFolder(id, *folder)))
            qFatal("cannot set the storage folder");
        return id;
    }
    // A session whose folder is named after its id, holding `content`.
    QString addStored(const QString &name, int minutesAgo, const Files &content) {
        // Passes an empty name first; it is overwritten with the id just below, so the stored
        // folder ends up being the id.
        const QString id = addSession(name, minutesAgo, QString());
        if (!await(sessions.setStorageFolder(id, id)))
            qFatal("cannot set the storage folder");
        // The folder is created even for empty content, unlike a session that only has a folder
        // name recorded.
        QDir().mkpath(folderOf(id));
        for (const auto &[path, size] : content)
            writeFile(folderOf(id) + QLatin1Char('/') + path, size);
        return id;
    }
    [[nodiscard]] QString folderOf(const QString &id) const { return files.sessionFolder(id); }
    // The table name is spliced into the SQL, so only fixed table names are passed.
    [[nodiscard]] qint64 count(const char *table) const {
        return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table)));
    }
    [[nodiscard]] QStringList names() const {
        QStringList names;
        // Names in the model's row order, for order checks.
        for (const StorageRow &row : model.rows())
            names << row.session.name;
        return names;
    }
    [[nodiscard]] QString cell(int row, int role) const {
        // Reads a role from the list model the page binds to, as a string.
        const StorageListModel *list = model.rowList();
        return list->data(list->index(row), role).toString();
    }
};

} // namespace

// The Storage page's model over a temporary database and storage root: what each folder
// counts, the totals, the one replacement of the rows per load, and deletion with the
// refusals it meets.
class TestAdminStorageViewModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void folderMeasures_data() {
        QTest::addColumn<Files>("content");
        // Links made inside the folder: (link name, target under the test's own folder).
        QTest::addColumn<QStringList>("links");
        // "folder", "missing", or "link": a link to a folder outside in its place.
        QTest::addColumn<QString>("kind");
        // Expected file count and byte total for the single row and for the totals.
        QTest::addColumn<qint64>("files");
        QTest::addColumn<qint64>("bytes");
        // Two files: 100 + 250 = 350 bytes.
        QTest::newRow("two files") << Files{{"photo-1.jpg", 100}, {"slideshow.mp4", 250}}
                                   << QStringList() << "folder" << qint64(2) << qint64(350);
        // Files at any depth count: 10 + 20 + 5 = 35 bytes.
        QTest::newRow("nested folders")
            << Files{{"a/b/c/deep.jpg", 10}, {"a/mid.jpg", 20}, {"top.jpg", 5}} << QStringList()
            << "folder" << qint64(3) << qint64(35);
        // Hidden files and files in hidden folders count: 7 + 3 + 1 = 11 bytes.
        QTest::newRow("hidden files and folders")
            << Files{{".thumb", 7}, {".cache/x.jpg", 3}, {"photo.jpg", 1}} << QStringList()
            << "folder" << qint64(3) << qint64(11);
        // A zero-byte file still counts as a file.
        QTest::newRow("empty files count") << Files{{"empty.jpg", 0}, {"photo.jpg", 9}}
                                           << QStringList() << "folder" << qint64(2) << qint64(9);
        QTest::newRow("empty folder")
            << Files{} << QStringList() << "folder" << qint64(0) << qint64(0);
        // A recorded folder that is gone is still listed, with zeros.
        QTest::newRow("missing folder")
            << Files{} << QStringList() << "missing" << qint64(0) << qint64(0);
        // The 5000-byte big.bin reached through a link adds neither a file nor bytes; only
        // photo.jpg's 10 bytes count.
        QTest::newRow("link to a file outside")
            << Files{{"photo.jpg", 10}} << QStringList{"linked.bin", "big.bin"} << "folder"
            << qint64(1) << qint64(10);
        // A link to the whole outside folder is not walked into, so its big.bin is not counted.
        QTest::newRow("link to a folder outside")
            << Files{{"photo.jpg", 10}} << QStringList{"linked", "."} << "folder" << qint64(1)
            << qint64(10);
        // A link in place of the session folder measures nothing, even though its target holds
        // big.bin.
        QTest::newRow("folder itself a link")
            << Files{} << QStringList() << "link" << qint64(0) << qint64(0);
    }

    void folderMeasures() {
        QFETCH(Files, content);
        QFETCH(QStringList, links);
        QFETCH(QString, kind);
        QFETCH(qint64, files);
        QFETCH(qint64, bytes);
        StorageFixture f;
        // A folder outside the storage root with a 5000-byte file that no count may include.
        QTemporaryDir elsewhere;
        writeFile(elsewhere.filePath(QStringLiteral("big.bin")), 5000);
        const QString id = f.addStored(QStringLiteral("Ayu"), 1, content);
        // `links` is read in pairs: the link's name inside the session folder, then its target
        // under `elsewhere`.
        for (qsizetype i = 0; i + 1 < links.size(); i += 2)
            QVERIFY(QFile::link(elsewhere.filePath(links[i + 1]),
                                f.folderOf(id) + QLatin1Char('/') + links[i]));
        // For "missing" and "link" the folder is removed; "link" then puts a link to `elsewhere`
        // in its place.
        if (kind != "folder")
            QVERIFY(QDir(f.folderOf(id)).removeRecursively());
        if (kind == "link")
            QVERIFY(QFile::link(elsewhere.path(), f.folderOf(id)));
        await(f.model.load());
        QCOMPARE(f.model.rows().size(), std::size_t(1));
        const StorageRow &row = f.model.rows().front();
        QCOMPARE(row.session.id, id);
        // addStored recorded the id as the folder name.
        QCOMPARE(row.session.storageFolder, id);
        QCOMPARE(row.files, files);
        QCOMPARE(row.bytes, bytes);
        QCOMPARE(f.model.totalFiles(), files);
        QCOMPARE(f.model.totalBytes(), bytes);
        // The text roles show the plain count and the formatted size.
        QCOMPARE(f.cell(0, StorageListModel::FilesTextRole), QString::number(files));
        QCOMPARE(f.cell(0, StorageListModel::SizeTextRole), formatFileSize(bytes));
        // Nothing outside was touched by measuring.
        QVERIFY(QFileInfo::exists(elsewhere.filePath(QStringLiteral("big.bin"))));
    }

    void rowsListStoredSessionsNewestFirstWithTotals() {
        StorageFixture f;
        // Ayu (1 minute ago), Not stored (5, no folder, unlisted), Citra (10, folder "x" missing)
        // and Budi (30) give the order Ayu, Citra, Budi, with 3 files and 2000 + 500 + 1500 = 4000
        // bytes.
        const QString older = f.addStored(QStringLiteral("Budi"), 30, {{"a.jpg", 1500}});
        const QString newest =
            f.addStored(QStringLiteral("Ayu"), 1, {{"a.jpg", 2000}, {"b.jpg", 500}});
        f.addSession(QStringLiteral("Not stored"), 5);
        // A recorded folder that is missing on disk is listed with nothing in it.
        const QString missing = f.addSession(QStringLiteral("Citra"), 10, QStringLiteral("x"));
        // Before the first load neither the table nor the empty state shows, and the count reads
        // "0".
        QVERIFY(!f.model.isLoaded());
        QVERIFY(!f.model.showsTable());
        QVERIFY(!f.model.showsEmptyState());
        QCOMPARE(f.model.sessionCountText(), QStringLiteral("0"));
        await(f.model.load());
        QVERIFY(f.model.isLoaded());
        QCOMPARE(f.names(), (QStringList{"Ayu", "Citra", "Budi"}));
        QCOMPARE(f.model.rows()[1].session.id, missing);
        QCOMPARE(f.model.rows()[1].files, 0);
        QCOMPARE(f.model.rows()[0].session.id, newest);
        QCOMPARE(f.model.rows()[2].session.id, older);
        QCOMPARE(f.model.totalFiles(), 3);
        QCOMPARE(f.model.totalBytes(), 4000);
        QCOMPARE(f.model.sessionCountText(), QStringLiteral("3"));
        QCOMPARE(f.model.totalFilesText(), QStringLiteral("3"));
        QCOMPARE(f.model.totalSizeText(), formatFileSize(4000));
        // Pins the formatter's output for this case: 4000 bytes read as "4 KB".
        QCOMPARE(f.model.totalSizeText(), QStringLiteral("4 KB"));
        QVERIFY(f.model.showsTable());
        QVERIFY(!f.model.showsEmptyState());
        QCOMPARE(f.cell(0, StorageListModel::SessionIdRole), newest);
        QCOMPARE(f.cell(0, StorageListModel::NameRole), QStringLiteral("Ayu"));
        QCOMPARE(f.cell(0, StorageListModel::DateTextRole),
                 formatAbbreviatedDateTime(f.model.rows()[0].session.createdAt));
        // The delete label names the customer of the row.
        QCOMPARE(f.cell(0, StorageListModel::DeleteLabelRole),
                 QStringLiteral("Delete Ayu's files"));
    }

    void plainNumbersHaveNoGrouping() {
        StorageFixture f;
        Files many;
        // 1200 one-byte files; the count texts must read "1200" with no digit grouping.
        for (int i = 0; i < 1200; ++i)
            many.append({QStringLiteral("f%1").arg(i), 1});
        f.addStored(QStringLiteral("Ayu"), 1, many);
        await(f.model.load());
        QCOMPARE(f.model.totalFilesText(), QStringLiteral("1200"));
        QCOMPARE(f.cell(0, StorageListModel::FilesTextRole), QStringLiteral("1200"));
    }

    void nothingStoredShowsZerosAndTheEmptyState() {
        StorageFixture f;
        // A session without a storage folder is not listed, so the list is empty and the empty
        // state shows.
        f.addSession(QStringLiteral("Not stored"), 1);
        await(f.model.load());
        QVERIFY(f.model.rows().empty());
        QVERIFY(f.model.showsEmptyState());
        QVERIFY(!f.model.showsTable());
        QCOMPARE(f.model.sessionCountText(), QStringLiteral("0"));
        QCOMPARE(f.model.totalFilesText(), QStringLiteral("0"));
        // The zero size is a word, not the digit.
        QCOMPARE(f.model.totalSizeText(), formatFileSize(0));
        QVERIFY(!f.model.totalSizeText().contains(QLatin1Char('0')));
    }

    // The rows are replaced once, after the last folder is measured: no turn of the event
    // loop sees some of them.
    void rowsChangeOncePerLoad() {
        // Four sessions S0 to S3, 1 to 4 minutes old with 10 to 40 bytes, listed S0, S1, S2, S3.
        StorageFixture f;
        for (int i = 0; i < 4; ++i)
            f.addStored(QStringLiteral("S%1").arg(i), i + 1, {{"a.jpg", 10 * (i + 1)}});
        QSignalSpy changed(&f.model, &AdminStorageViewModel::rowsChanged);
        QSignalSpy inserted(f.model.rowList(), &QAbstractItemModel::rowsInserted);
        QSignalSpy updated(f.model.rowList(), &QAbstractItemModel::dataChanged);
        QList<std::size_t> seen;
        // A zero-interval timer fires on each idle turn of the event loop while the load is
        // awaited, sampling how many rows are visible.
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] { seen.append(f.model.rows().size()); });
        watch.start();
        await(f.model.load());
        watch.stop();
        QCOMPARE(changed.count(), 1);
        // All four rows arrive in a single insertion.
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(f.model.rows().size(), std::size_t(4));
        // At least one sample was taken, and each saw either no rows or all four.
        QVERIFY(!seen.isEmpty());
        for (std::size_t size : seen)
            QVERIFY2(size == 0 || size == 4, qPrintable(QString::number(size)));

        // A second load with one folder grown changes the one row, again in one step.
        writeFile(f.folderOf(f.model.rows()[2].session.id) + QStringLiteral("/b.jpg"), 5);
        await(f.model.load());
        QCOMPARE(changed.count(), 2);
        QCOMPARE(inserted.count(), 1);
        // The second load emits no further insertion and a single dataChanged for the grown row.
        QCOMPARE(updated.count(), 1);
        QCOMPARE(f.model.rows()[2].files, 2);
    }

    void failedLoadKeepsRowsUntilALoadSucceeds() {
        StorageFixture f;
        f.addStored(QStringLiteral("Ayu"), 1, {{"a.jpg", 10}});
        await(f.model.load());
        QSignalSpy changed(&f.model, &AdminStorageViewModel::rowsChanged);
        // Renaming the table makes the load's query fail; the rows already shown stay and no
        // rowsChanged is emitted.
        f.db.exec(QStringLiteral("ALTER TABLE sessions RENAME TO hidden"));
        await(f.model.load());
        QCOMPARE(f.model.errorMessage(), QStringLiteral("Couldn't read stored sessions."));
        QCOMPARE(f.names(), QStringList{"Ayu"});
        QCOMPARE(changed.count(), 0);
        // Restores the table so the next load succeeds.
        f.db.exec(QStringLiteral("ALTER TABLE hidden RENAME TO sessions"));
        await(f.model.load());
        QVERIFY(!f.model.hasError());
        // A successful load clears the error line and replaces the rows once.
        QCOMPARE(changed.count(), 1);
    }

    void failedFirstLoadShowsTheLineAndTheEmptyState() {
        StorageFixture f;
        f.db.exec(QStringLiteral("ALTER TABLE sessions RENAME TO hidden"));
        // A failed first load still counts as loaded, so the page leaves its waiting state and
        // shows the empty state under the error line.
        await(f.model.load());
        QVERIFY(f.model.isLoaded());
        QCOMPARE(f.model.errorMessage(), QStringLiteral("Couldn't read stored sessions."));
        QVERIFY(f.model.showsEmptyState());
    }

    void deleteMessageNamesTheRow() {
        StorageFixture f;
        const QString id =
            f.addStored(QStringLiteral("Ayu"), 1, {{"a.jpg", 1000}, {"b.jpg", 1500}, {".c", 0}});
        await(f.model.load());
        QVERIFY(!f.model.isConfirmingDelete());
        // With nothing waiting, the message is empty.
        QCOMPARE(f.model.deleteMessage(), QString());
        // An id that is not listed is ignored, and no confirmation starts.
        f.model.trash(QStringLiteral("not listed"));
        QVERIFY(!f.model.isConfirmingDelete());
        f.model.trash(id);
        QVERIFY(f.model.isConfirmingDelete());
        QCOMPARE(f.model.deleteMessage(),
                 QStringLiteral("3 files (%1) from Ayu's session and its record are removed from "
                                "this device. Copies already on Google Drive stay. This can't be "
                                "undone.")
                     .arg(formatFileSize(2500)));
    }

    void cancelChangesNothing() {
        StorageFixture f;
        const QString id = f.addStored(QStringLiteral("Ayu"), 1, {{"a.jpg", 10}});
        await(f.model.load());
        f.model.trash(id);
        // Cancelling clears the waiting row without starting anything.
        f.model.cancelDelete();
        QVERIFY(!f.model.isConfirmingDelete());
        // A short fixed wait gives any stray deletion time before checking that folder, record and
        // row remain.
        QTest::qWait(50);
        QVERIFY(QFileInfo::exists(f.folderOf(id)));
        QCOMPARE(f.count("sessions"), 1);
        QCOMPARE(f.names(), QStringList{"Ayu"});
    }

    void deleteOutcomes_data() {
        // "<id>" stands for the session's own id and "<ID>" for it in upper case; other values are
        // stored as written.
        QTest::addColumn<QString>("folder"); // "<id>": the session's own
        // onDisk writes a file under sessions/<stored>; recordRefused adds a trigger that aborts
        // deletes on sessions.
        QTest::addColumn<bool>("onDisk");
        QTest::addColumn<bool>("recordRefused");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("folderGone");
        QTest::newRow("own folder") << "<id>" << true << false << true << true;
        QTest::newRow("folder missing on disk") << "<id>" << false << false << true << true;
        // The files are gone even though the record delete is refused, and the row stays with an
        // error line.
        QTest::newRow("record refused") << "<id>" << true << true << false << true;
        // Stored names that are no session folder reach nothing on disk.
        QTest::newRow("dot dot") << ".." << false << false << false << false;
        QTest::newRow("empty name") << "" << false << false << false << false;
        QTest::newRow("dot") << "." << false << false << false << false;
        QTest::newRow("climbing path") << "../sessions" << false << false << false << false;
        // A folder with this name exists on disk but is not the session folder, so it is refused
        // and left alone.
        QTest::newRow("upper-case id") << "<ID>" << true << false << false << false;
    }

    void deleteOutcomes() {
        QFETCH(QString, folder);
        QFETCH(bool, onDisk);
        QFETCH(bool, recordRefused);
        QFETCH(bool, deleted);
        QFETCH(bool, folderGone);
        StorageFixture f;
        // Budi's folder and file must survive every case.
        const QString other = f.addStored(QStringLiteral("Budi"), 5, {{"keep.jpg", 10}});
        const QString id = f.addSession(QStringLiteral("Ayu"), 1);
        const QString stored = folder == "<id>" ? id : folder == "<ID>" ? id.toUpper() : folder;
        QVERIFY(await(f.sessions.setStorageFolder(id, stored)));
        // Built by hand from the database directory, not through FileStore, so the check does not
        // share the code under test.
        const QString onDiskFolder = f.db.dir() + QStringLiteral("/sessions/") + stored;
        if (onDisk)
            writeFile(onDiskFolder + QStringLiteral("/photo-1.jpg"), 40);
        // One session_files row, so that table shows whether the record's file entries went with
        // it.
        SessionRows::recordFile(f.sessions, id, QStringLiteral("photo-1.jpg"));
        await(f.model.load());
        // Ayu is newest (1 minute ago) and so is the first row.
        QCOMPARE(f.names(), (QStringList{"Ayu", "Budi"}));
        const StorageRow before = f.model.rows().front();
        // The trigger makes any delete on sessions abort.
        if (recordRefused)
            f.db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON sessions BEGIN "
                                     "SELECT RAISE(ABORT, 'no'); END"));
        // Snapshot taken after all setup, just before the deletion.
        const QStringList treeBefore = tree(f.db.dir());

        await(f.model.remove(before));

        // The session record and its file entry go only on success.
        QCOMPARE(f.count("sessions"), deleted ? 1 : 2);
        QCOMPARE(f.count("session_files"), deleted ? 0 : 1);
        // Skipped when there was no folder and none should go: for "..", the hand-built path
        // resolves to the database directory, which exists anyway.
        if (onDisk || folderGone)
            QCOMPARE(QFileInfo::exists(onDiskFolder), !folderGone);
        // The other session, the database and the root are as they were.
        QVERIFY(QFileInfo::exists(f.folderOf(other) + QStringLiteral("/keep.jpg")));
        QVERIFY(QFileInfo::exists(f.db.path()));
        // When nothing should be removed, every path under the database directory is unchanged.
        if (!folderGone)
            QCOMPARE(tree(f.db.dir()), treeBefore);
        if (deleted) {
            QVERIFY(!f.model.hasError());
            QCOMPARE(f.names(), QStringList{"Budi"});
            QCOMPARE(f.model.totalFiles(), 1);
            return;
        }
        QCOMPARE(f.model.errorMessage(), QStringLiteral("Couldn't delete Ayu's files."));
        // Not reloaded: the row keeps its numbers until the next load.
        QCOMPARE(f.names(), (QStringList{"Ayu", "Budi"}));
        // The failed row keeps the numbers it had before the attempt.
        QCOMPARE(f.model.rows().front(), before);
        // After a reload the error is gone and Ayu lists zero files in every failing case.
        await(f.model.load());
        QVERIFY(!f.model.hasError());
        QCOMPARE(f.names(), (QStringList{"Ayu", "Budi"}));
        QCOMPARE(f.model.rows().front().files, 0);
    }

    // A link in place of a session folder goes, the folder it points to stays.
    void deletingALinkedFolderLeavesItsTarget() {
        StorageFixture f;
        QTemporaryDir elsewhere;
        writeFile(elsewhere.filePath(QStringLiteral("keep.jpg")), 30);
        const QString id = f.addStored(QStringLiteral("Ayu"), 1, {});
        QVERIFY(QDir(f.folderOf(id)).removeRecursively());
        QVERIFY(QFile::link(elsewhere.path(), f.folderOf(id)));
        await(f.model.load());
        // The linked folder measures zero although its target holds a file.
        QCOMPARE(f.model.rows().front().files, 0);
        await(f.model.remove(f.model.rows().front()));
        QVERIFY(!f.model.hasError());
        // The link itself is removed and does not remain dangling; the target's file stays.
        QVERIFY(!QFileInfo(f.folderOf(id)).isSymLink());
        QVERIFY(!QFileInfo::exists(f.folderOf(id)));
        QVERIFY(QFileInfo::exists(elsewhere.filePath(QStringLiteral("keep.jpg"))));
        QCOMPARE(f.count("sessions"), 0);
        QVERIFY(f.model.rows().empty());
    }

    // Confirming hands the row to the deletion and clears the waiting row at once; the
    // deletion ends even when the page and its model go away meanwhile.
    void aConfirmedDeletionOutlivesThePage() {
        StorageFixture f;
        const QString id = f.addStored(QStringLiteral("Ayu"), 1, {{"a.jpg", 10}});
        // Held in a unique_ptr so the model can be destroyed while the deletion is still running.
        auto model = std::make_unique<AdminStorageViewModel>(&f.sessions, &f.files);
        await(model->load());
        model->trash(id);
        // Starts the deletion and returns without waiting for it.
        model->confirmDelete();
        QVERIFY(!model->isConfirmingDelete());
        // Destroys the model before the deletion has finished.
        model.reset();
        // The deletion still completes and removes the record and the folder.
        QTRY_COMPARE(f.count("sessions"), 0);
        QVERIFY(!QFileInfo::exists(f.folderOf(id)));
    }

    void aSuccessfulDeletionClearsAnEarlierLine() {
        StorageFixture f;
        const QString good = f.addStored(QStringLiteral("Ayu"), 1, {{"a.jpg", 10}});
        // Budi is stored with ".." and is the second row (2 minutes old), so removing it is
        // refused and sets the error line.
        f.addSession(QStringLiteral("Budi"), 2, QStringLiteral(".."));
        await(f.model.load());
        await(f.model.remove(f.model.rows()[1]));
        QCOMPARE(f.model.errorMessage(), QStringLiteral("Couldn't delete Budi's files."));
        f.model.trash(good);
        // The error line stays until this later deletion succeeds, which clears it.
        f.model.confirmDelete();
        QTRY_COMPARE(f.names(), QStringList{"Budi"});
        QTRY_VERIFY(!f.model.hasError());
    }

    // Files deleted while the session is being uploaded: the deletion succeeds, the upload
    // ends, and neither the row nor the folder comes back.
    void deletingMidUploadEndsCleanly() {
        // Checks the secret-service precondition before the upload rig is built.
        KILAPO_REQUIRE_SECRET_SERVICE();
        DriveUploadRig rig;
        rig.connect();
        const QString id = rig.addSession(QStringLiteral("Ayu"));
        rig.setDriveFolder(id, rig.drive.addFolder(QStringLiteral("Ayu")));
        QVERIFY(await(rig.sessions.setStorageFolder(id, id)));
        const qint64 first = rig.addFile(id, QStringLiteral("photo-1.jpg"), QByteArray(4096, 'a'));
        rig.addFile(id, QStringLiteral("photo-2.jpg"), QByteArray(4096, 'b'));
        // Every upload request is answered only after 800 ms, holding the upload open while the
        // deletion runs; other requests get the fake server's usual answers.
        rig.drive.setScript([&rig](const FakeDriveServer::Request &request)
                                -> std::optional<FakeDriveServer::Answer> {
            if (rig.drive.isUploadRequest(request))
                return FakeDriveServer::Answer::slow(800ms);
            return std::nullopt;
        });
        AdminStorageViewModel model(&rig.sessions, &rig.fileStore);
        await(model.load());
        QCOMPARE(model.rows().size(), std::size_t(1));
        QCOMPARE(model.rows().front().files, 2);

        rig.service->upload(id);
        // Waits until the first file is marked uploading and a PUT has reached the server, so the
        // deletion lands in the middle of the upload.
        QTRY_COMPARE(rig.file(first).uploadStatus, SessionFileRecord::UploadStatus::uploading);
        QTRY_VERIFY(!rig.drive.requests("PUT", QString()).isEmpty());
        model.trash(id);
        model.confirmDelete();
        // The row goes without an error, and the record is already gone from the database.
        QTRY_VERIFY(model.rows().empty());
        QVERIFY(!model.hasError());
        QCOMPARE(rig.database.scalar(QStringLiteral("SELECT count(*) FROM sessions")), 0);

        // After the upload service is idle plus a short wait, any late write-back has had its
        // chance to recreate the folder or the rows.
        QVERIFY(rig.waitUntilIdle());
        QTest::qWait(100);
        const QString folder = rig.fileStore.sessionFolder(id);
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(rig.database.scalar(QStringLiteral("SELECT count(*) FROM sessions")), 0);
        QCOMPARE(rig.database.scalar(QStringLiteral("SELECT count(*) FROM session_files")), 0);
        // A fresh load confirms that nothing came back.
        await(model.load());
        QVERIFY(model.rows().empty());
    }
};

// Runs without a GUI application, since no window is shown.
QTEST_GUILESS_MAIN(TestAdminStorageViewModel)
#include "tst_AdminStorageViewModel.moc"
