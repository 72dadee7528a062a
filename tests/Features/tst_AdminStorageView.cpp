/*
 * Drives the Storage page in a real QML window over a temporary database whose directory is also
 * the storage root, and checks the stat cards, the table rows, the empty state and deletion
 * through the alert. StoragePage bundles the database, repository, FileStore, view model and
 * scene. Tests seed sessions with addStored before open(), because the page runs its first load on
 * its own once created, and data added later only shows after Refresh. Items are then looked up by
 * object name from the window root. Waits use QTRY_ because loading and deleting finish
 * asynchronously, and some tests save screenshots through scene.grab.
 */
#include "Features/AdminStorage/AdminStorageViewModel.h"
#include "Services/Storage/FileStore.h"
#include "Shared/Formatting.h"
#include "support/ObjectNames.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickScene.h"
#include "support/SessionRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QTest>

namespace {
namespace Names = ObjectNames::AdminStorage;
namespace Kit = ObjectNames::AdminShell;

// Instantiates the view with no properties of its own; open() hands over the model through the
// property map given to scene.load.
const QByteArray pageQml = R"QML(
import QtQuick
import Kilapo.Features.AdminStorage
AdminStorageView {}
)QML";

// Per-row items are named by a prefix followed by the session id, so a row's cells are found by
// session rather than by position in the table.
QString id(const char *prefix, const QString &sessionId) {
    return QLatin1String(prefix) + sessionId;
}

// Parent directories are made first so nested paths work. A failed open or a short write stops the
// whole run with qFatal, because later checks rely on the file existing with exactly `size` bytes.
void writeFile(const QString &path, int size) {
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(QByteArray(size, 'x')) != size)
        qFatal("cannot write %s", qPrintable(path));
}

// The page over a temporary database whose folder is also the storage root, in a 1366x1024
// window. The alert opens in the window's overlay, so items are looked up from its root.
struct StoragePage {
    // Members are built in declaration order: db exists before the repository takes its pool and
    // the FileStore its directory, and the model receives pointers to both. Destruction runs in
    // reverse, so the model goes first.
    TestDatabase db;
    SessionRepository sessions{db.pool()};
    FileStore files{db.dir()};
    AdminStorageViewModel model{&sessions, &files};
    QuickScene scene;
    // Every seeded session is created against this one package row.
    SessionConfigSnapshot package = SessionRows::addPackage(db, QStringLiteral("Basic"));

    // A session with `fileSizes` in a folder named after its id, or in `folder` when given.
    QString addStored(const QString &name, const QDateTime &createdAt, const QList<int> &fileSizes,
                      const std::optional<QString> &folder = std::nullopt) {
        const QString sessionId = SessionRows::addSession(sessions, package, createdAt, name);
        // Without `folder` the stored folder name is the session id itself; the refused-folder
        // test passes ".." instead.
        if (!await(sessions.setStorageFolder(sessionId, folder.value_or(sessionId))))
            qFatal("cannot set the storage folder");
        // Files are named photo-0.jpg, photo-1.jpg and so on, one per entry; an empty list writes
        // nothing and so creates no folder on disk, which the table shows as zero files.
        for (qsizetype i = 0; i < fileSizes.size(); ++i)
            writeFile(files.sessionFolder(sessionId) + QStringLiteral("/photo-%1.jpg").arg(i),
                      fileSizes[i]);
        return sessionId;
    }
    // True when the root item was created; callers print scene.errorString() otherwise.
    bool open() { return scene.load(pageQml, {{"model", QVariant::fromValue(&model)}}) != nullptr; }
    QQuickItem *find(const QString &name) const { return scene.findInWindow(name); }
    // The char* overloads let tests pass the ObjectNames constants directly.
    QQuickItem *find(const char *name) const { return find(QLatin1String(name)); }
    bool shown(const QString &name) const { return scene.isShownInWindow(name); }
    bool shown(const char *name) const { return shown(QLatin1String(name)); }
    void click(QQuickItem *item) { scene.clickItem(item); }
    void click(const QString &name) { click(find(name)); }
    void click(const char *name) { click(find(name)); }
    // find() answers null for an absent name, so this is only called once the item is known to
    // exist.
    QString text(const QString &name) const { return find(name)->property("text").toString(); }
    QString text(const char *name) const { return text(QLatin1String(name)); }
    // The card's "value" property already holds the formatted string, such as "3" or a formatted
    // size.
    QString cardValue(const char *card) const { return find(card)->property("value").toString(); }
    QString pageError() const {
        // The error item keeps its text in a child named errorText, so the child is found first
        // and its text read.
        return findVisual(find(Names::storageError), QStringLiteral("errorText"))
            ->property("text")
            .toString();
    }
    // The alert lives in the window overlay; it counts as open while its title is shown.
    bool alertOpen() const { return shown(Kit::alertTitle); }
    // Counts session records directly in the database, independently of what the page displays.
    qint64 stored() const { return db.scalar(QStringLiteral("SELECT count(*) FROM sessions")); }
};

// A fixed local time at quarter past `hour` on `day` of one month, so a larger day is always the
// newer session: 14 before 12 before 9.
QDateTime at(int day, int hour) {
    return QDateTime(QDate(2024, 3, day), QTime(hour, 15), Qt::LocalTime);
}

} // namespace

// The Storage page on screen: the totals and the table, the empty state, and deletion
// through the alert, driven through the window.
class TestAdminStorageView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each test function gets its own QmlWarningGuard; cleanup hands it to finish, so the guard
    // spans exactly one test.
    void init() { m_warnings = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_warnings); }

    void tableAndTotals() {
        StoragePage p;
        // Ayu holds 2400000 + 1800000 + 350000 = 4550000 bytes in 3 files, Budi 1200000 in 1,
        // Citra nothing, so the cards should read 3 sessions, 4 files and 5750000 bytes.
        const QString ayu =
            p.addStored(QStringLiteral("Ayu Lestari"), at(14, 16), {2400000, 1800000, 350000});
        const QString budi = p.addStored(QStringLiteral("Budi"), at(12, 10), {1200000});
        const QString citra = p.addStored(QStringLiteral("Citra"), at(9, 9), {});
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        // Waits for the first load to end, since the table card only appears then.
        QTRY_VERIFY(p.shown(Names::storageCard));
        QCOMPARE(p.text(Kit::adminPageTitle), QStringLiteral("Storage"));
        QCOMPARE(p.text(Kit::adminPageSubtitle),
                 QStringLiteral("Session photos and videos kept on this device."));
        QCOMPARE(p.text(Names::storageRefreshButton), QStringLiteral("Refresh"));
        QVERIFY(!p.shown(Names::storageError));
        QVERIFY(!p.shown(Names::storageEmptyState));
        QCOMPARE(p.cardValue(Names::storageSessionsCard), QStringLiteral("3"));
        QCOMPARE(p.cardValue(Names::storageFilesCard), QStringLiteral("4"));
        QCOMPARE(p.cardValue(Names::storageSizeCard), formatFileSize(5750000));
        QCOMPARE(p.find(Names::storageSizeCard)->property("title").toString(),
                 QStringLiteral("Size"));
        QCOMPARE(p.find(Names::storageSizeCard)->property("symbol").toString(),
                 QStringLiteral("internaldrive"));
        // The cards sit on one line, in order, above the table.
        p.scene.grab();
        // Left edges in scene coordinates; strictly increasing x means sessions, files and size
        // run left to right.
        const qreal sessionsX = p.find(Names::storageSessionsCard)->mapToScene({0, 0}).x();
        const qreal filesX = p.find(Names::storageFilesCard)->mapToScene({0, 0}).x();
        const qreal sizeX = p.find(Names::storageSizeCard)->mapToScene({0, 0}).x();
        QVERIFY(sessionsX < filesX && filesX < sizeX);
        QVERIFY(p.find(Names::storageSizeCard)->width() >= 220);
        // The top of the stat-card row is above the top of the table card.
        QVERIFY(p.find(Names::storageStatCards)->mapToScene({0, 0}).y() <
                p.find(Names::storageCard)->mapToScene({0, 0}).y());

        QList<QQuickItem *> names;
        // Asked for newest first: Ayu (day 14), Budi (day 12), Citra (day 9). Each name item must
        // exist before the order check.
        for (const QString &sessionId : {ayu, budi, citra}) {
            names << p.find(id(Names::storageNamePrefix, sessionId));
            QVERIFY(names.last());
        }
        // stacksTopToBottom checks that the items, in the given order, sit one below the other.
        QTRY_VERIFY(QuickScene::stacksTopToBottom(names));
        QCOMPARE(p.text(id(Names::storageNamePrefix, ayu)), QStringLiteral("Ayu Lestari"));
        QCOMPARE(p.text(id(Names::storageDatePrefix, ayu)), formatAbbreviatedDateTime(at(14, 16)));
        QCOMPARE(p.text(id(Names::storageFilesPrefix, ayu)), QStringLiteral("3"));
        QCOMPARE(p.text(id(Names::storageSizePrefix, ayu)), formatFileSize(4550000));
        // Citra's empty session shows a zero count and the zero size as the formatter renders it.
        QCOMPARE(p.text(id(Names::storageFilesPrefix, citra)), QStringLiteral("0"));
        QCOMPARE(p.text(id(Names::storageSizePrefix, citra)), formatFileSize(0));
        // The delete button carries a per-row label naming the customer.
        QCOMPARE(p.find(id(Names::deleteStoragePrefix, budi))->property("label").toString(),
                 QStringLiteral("Delete Budi's files"));
        // Saves an image of the filled table under this file name.
        p.scene.grab(QStringLiteral("admin-storage-table.png"));
    }

    void nothingStoredShowsTheEmptyStateUnderZeroCards() {
        StoragePage p;
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        // Until the first load ends, neither the table nor the empty state.
        QVERIFY(!p.shown(Names::storageEmptyState));
        QVERIFY(!p.shown(Names::storageCard));
        // Once the load ends with no rows, the empty state appears while the table stays hidden.
        QTRY_VERIFY(p.shown(Names::storageEmptyState));
        QVERIFY(!p.shown(Names::storageCard));
        QVERIFY(!p.shown(Names::storageError));
        QCOMPARE(p.cardValue(Names::storageSessionsCard), QStringLiteral("0"));
        QCOMPARE(p.cardValue(Names::storageFilesCard), QStringLiteral("0"));
        // The zero size is compared through formatFileSize(0) and not a literal, since the model
        // renders it as a word.
        QCOMPARE(p.cardValue(Names::storageSizeCard), formatFileSize(0));
        QQuickItem *empty = p.find(Names::storageEmptyState);
        QCOMPARE(findVisual(empty, QLatin1String(Kit::emptyStateTitle))->property("text"),
                 QStringLiteral("Nothing stored yet"));
        QCOMPARE(findVisual(empty, QLatin1String(Kit::emptyStateMessage))->property("text"),
                 QStringLiteral("Each finished session saves its photos and videos here."));
        QCOMPARE(findVisual(empty, QLatin1String(Kit::emptyStateSymbol))->property("name"),
                 QStringLiteral("internaldrive"));
        // The shared empty state has an action button, which this page leaves hidden.
        QVERIFY(!findVisual(empty, QLatin1String(Kit::emptyStateAction))->isVisible());
        p.scene.grab(QStringLiteral("admin-storage-empty.png"));
    }

    void refreshShowsWhatChangedOnDisk() {
        StoragePage p;
        const QString ayu = p.addStored(QStringLiteral("Ayu"), at(14, 16), {1000});
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        QTRY_VERIFY(p.shown(Names::storageCard));
        // Written after the first load and inside a subfolder, so it only counts after Refresh: 2
        // files and 1000 + 2000 = 3000 bytes.
        writeFile(p.files.sessionFolder(ayu) + QStringLiteral("/extra/clip.mp4"), 2000);
        p.click(Names::storageRefreshButton);
        // Refresh reloads asynchronously, hence the retrying comparison.
        QTRY_COMPARE(p.text(id(Names::storageFilesPrefix, ayu)), QStringLiteral("2"));
        QCOMPARE(p.cardValue(Names::storageSizeCard), formatFileSize(3000));
    }

    // One row clicks Cancel, the other Delete, on the same alert.
    void deleteThroughTheAlert_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("cancel keeps everything") << false;
        QTest::newRow("delete removes files and record") << true;
    }

    void deleteThroughTheAlert() {
        QFETCH(bool, confirm);
        StoragePage p;
        // Ayu's 1200000 + 800000 = 2000000 bytes over 2 files are what the alert reports; Budi
        // stays to show that only Ayu's folder goes.
        const QString ayu = p.addStored(QStringLiteral("Ayu"), at(14, 16), {1200000, 800000});
        const QString budi = p.addStored(QStringLiteral("Budi"), at(12, 10), {500});
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        QTRY_VERIFY(p.shown(Names::storageCard));
        p.click(id(Names::deleteStoragePrefix, ayu));
        QTRY_VERIFY(p.alertOpen());
        QCOMPARE(p.text(Kit::alertTitle), QStringLiteral("Delete session files?"));
        QCOMPARE(p.text(Kit::alertMessage),
                 QStringLiteral("2 files (%1) from Ayu's session and its record are removed "
                                "from this device. Copies already on Google Drive stay. This "
                                "can't be undone.")
                     .arg(formatFileSize(2000000)));
        QCOMPARE(p.text(Names::confirmDeleteStorageButton), QStringLiteral("Delete"));
        QCOMPARE(p.text(Names::cancelDeleteStorageButton), QStringLiteral("Cancel"));
        // The screenshot is taken only once, in the confirming row.
        if (confirm)
            p.scene.grab(QStringLiteral("admin-storage-delete-alert.png"));
        p.click(confirm ? Names::confirmDeleteStorageButton : Names::cancelDeleteStorageButton);
        QTRY_VERIFY(!p.alertOpen());
        // The model's waiting deletion is cleared whichever button closed the alert.
        QVERIFY(!p.model.isConfirmingDelete());
        if (!confirm) {
            // A retrying check cannot wait for nothing to happen, so a short fixed wait gives any
            // stray deletion time before the checks.
            QTest::qWait(50);
            QCOMPARE(p.stored(), 2);
            QVERIFY(QFileInfo::exists(p.files.sessionFolder(ayu)));
            QVERIFY(p.find(id(Names::storageNamePrefix, ayu)));
            return;
        }
        // The row disappears once the deletion has finished; only then are the database and the
        // disk checked.
        QTRY_VERIFY(!p.find(id(Names::storageNamePrefix, ayu)));
        QCOMPARE(p.stored(), 1);
        QVERIFY(!QFileInfo::exists(p.files.sessionFolder(ayu)));
        QVERIFY(QFileInfo::exists(p.files.sessionFolder(budi)));
        // The cards recount over what is left: one session and Budi's single file.
        QCOMPARE(p.cardValue(Names::storageSessionsCard), QStringLiteral("1"));
        QCOMPARE(p.cardValue(Names::storageFilesCard), QStringLiteral("1"));
        QVERIFY(!p.shown(Names::storageError));
    }

    // A stored folder name that is no session folder is refused: the line names the
    // customer, the row and the record stay.
    void aRefusedFolderShowsTheLineAndKeepsTheRow() {
        StoragePage p;
        // ".." is stored as the folder name, so the deletion must be refused.
        const QString odd = p.addStored(QStringLiteral("Dewi"), at(14, 16), {}, QString(".."));
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        QTRY_VERIFY(p.shown(Names::storageCard));
        p.click(id(Names::deleteStoragePrefix, odd));
        QTRY_VERIFY(p.alertOpen());
        p.click(Names::confirmDeleteStorageButton);
        QTRY_VERIFY(p.shown(Names::storageError));
        QCOMPARE(p.pageError(), QStringLiteral("Couldn't delete Dewi's files."));
        QVERIFY(p.shown(id(Names::storageNamePrefix, odd)));
        QCOMPARE(p.stored(), 1);
        // The database file beside the sessions folder still exists, so nothing above the session
        // folders was removed.
        QVERIFY(QFileInfo::exists(p.db.path()));
        p.scene.grab();
        // The error line sits above the stat cards.
        QVERIFY(p.find(Names::storageError)->mapToScene({0, 0}).y() <
                p.find(Names::storageStatCards)->mapToScene({0, 0}).y());
        p.scene.grab(QStringLiteral("admin-storage-delete-refused.png"));
    }

    void namesShowAsTyped() {
        StoragePage p;
        // A name containing markup and an ampersand, to check that it is shown literally.
        const QString marked = p.addStored(QStringLiteral("<b>Eka</b> & co"), at(14, 16), {10});
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        QTRY_VERIFY(p.shown(Names::storageCard));
        QQuickItem *name = p.find(id(Names::storageNamePrefix, marked));
        QCOMPARE(name->property("text").toString(), QStringLiteral("<b>Eka</b> & co"));
        // Plain text format keeps the tags visible instead of rendering bold.
        QCOMPARE(name->property("textFormat").toInt(), int(Qt::PlainText));
        p.click(id(Names::deleteStoragePrefix, marked));
        QTRY_VERIFY(p.alertOpen());
        // The alert message is plain text too and embeds the name unchanged.
        QCOMPARE(p.find(Kit::alertMessage)->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(p.text(Kit::alertMessage).contains(QStringLiteral("<b>Eka</b> & co's session")));
    }

private:
    // Recreated in init and handed to finish in cleanup for every test function.
    std::unique_ptr<QmlWarningGuard> m_warnings;
};

// A GUI test application, since the page is shown in a real window.
QTEST_MAIN(TestAdminStorageView)
#include "tst_AdminStorageView.moc"
