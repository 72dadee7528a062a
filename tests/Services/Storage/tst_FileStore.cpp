/*
 * Tests FileStore, which lays out files under one root: session folders named by stored ids hold
 * slot photos, clips and rendered outputs, and a frames folder holds one PNG overlay per frame id.
 * The path builders are checked as pure string functions against a fixed root. The save, stage,
 * commit, remove and usage tests work in temporary folders and plant files, folders and symbolic
 * links, to check that names which are not ids, and links, never lead outside the root. Staging
 * writes a separate file, which commitFrameImage later moves onto the overlay name.
 */
#include "Database/Sql.h"
#include "Services/Storage/FileStore.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {
// A lowercase hyphenated UUID without braces, the form isStoredId accepts, as
// onlySessionIdsNameAFolder asserts.
const QString sessionId = QStringLiteral("3f2b8c1e-9a4d-4e6f-8b7a-1c2d3e4f5a6b");

// Creates missing parent folders first and aborts the whole run if the file cannot be opened, so a
// setup failure is never mistaken for a FileStore result.
void writeFile(const QString &path, qint64 size) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(QByteArray(size, 'x'));
}

// Returns an empty array when the file cannot be opened, so a missing file compares unequal to any
// non-empty expected content.
QByteArray readFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
} // namespace

class TestFileStore : public QObject {
    Q_OBJECT

    // Stored folder names that must never be joined onto the root.
    static void addNamesThatAreNoSessionId() {
        QTest::newRow("empty") << "";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("dot") << ".";
        QTest::newRow("two components") << "a/b";
        QTest::newRow("sessions parent") << "../sessions";
    }

private Q_SLOTS:
    // Slot numbers start at zero but file names count from one: slot 9 gives raw-photo-10.jpg and
    // live-photo-10.mp4.
    void slotFilesAreNamedFromOne_data() {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("photo");
        QTest::addColumn<QString>("clip");
        QTest::newRow("slot 0") << 0 << "raw-photo-1.jpg"
                                << "live-photo-1.mp4";
        QTest::newRow("slot 3") << 3 << "raw-photo-4.jpg"
                                << "live-photo-4.mp4";
        QTest::newRow("slot 9") << 9 << "raw-photo-10.jpg"
                                << "live-photo-10.mp4";
    }

    void slotFilesAreNamedFromOne() {
        QFETCH(int, slot);
        QFETCH(QString, photo);
        QFETCH(QString, clip);
        // The path builders only join strings here; nothing is created under this fixed root.
        const FileStore store(QStringLiteral("/data/Kilapo"));
        const QString folder = QStringLiteral("/data/Kilapo/sessions/") + sessionId;
        QCOMPARE(store.sessionFolder(sessionId), folder);
        QCOMPARE(store.rawPhotoPath(sessionId, slot), folder + QLatin1Char('/') + photo);
        QCOMPARE(store.liveClipPath(sessionId, slot), folder + QLatin1Char('/') + clip);
        // relativePath strips the root and its slash, leaving a path that starts at sessions/.
        QCOMPARE(store.relativePath(store.rawPhotoPath(sessionId, slot)),
                 QStringLiteral("sessions/") + sessionId + QLatin1Char('/') + photo);
    }

    void renderedFilesSitInTheSessionFolder_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        // Paths are built while the table is filled, so each row compares a ready path with the
        // expected file name.
        const FileStore store(QStringLiteral("/data/Kilapo"));
        QTest::newRow("composite") << store.compositePath(sessionId) << "frame-composite.jpg";
        QTest::newRow("photo of slot 0") << store.photoPath(sessionId, 0) << "photo-1.jpg";
        QTest::newRow("photo of slot 4") << store.photoPath(sessionId, 4) << "photo-5.jpg";
        QTest::newRow("slideshow") << store.slideshowPath(sessionId) << "slideshow.mp4";
        QTest::newRow("live photo") << store.liveCompositePath(sessionId) << "live-photo.mp4";
    }

    void renderedFilesSitInTheSessionFolder() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(path,
                 QStringLiteral("/data/Kilapo/sessions/") + sessionId + QLatin1Char('/') + name);
    }

    void onlySessionIdsNameAFolder_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("two components") << "a/b";
        QTest::newRow("escaping id") << "../3f2b8c1e-9a4d-4e6f-8b7a-1c2d3e4f5a6b";
        // The same id in upper case, in braces or with a trailing slash is still refused; only the
        // exact lowercase hyphenated form counts.
        QTest::newRow("upper case") << "3F2B8C1E-9A4D-4E6F-8B7A-1C2D3E4F5A6B";
        QTest::newRow("braces") << "{3f2b8c1e-9a4d-4e6f-8b7a-1c2d3e4f5a6b}";
        QTest::newRow("trailing slash") << "3f2b8c1e-9a4d-4e6f-8b7a-1c2d3e4f5a6b/";
        QTest::newRow("short") << "abc";
    }

    void onlySessionIdsNameAFolder() {
        QFETCH(QString, name);
        const FileStore store(QStringLiteral("/data/Kilapo"));
        QVERIFY(!FileStore::isStoredId(name));
        // Every path builder returns an empty string for a name that is not a stored id, instead
        // of a path under the root.
        QCOMPARE(store.sessionFolder(name), QString());
        QCOMPARE(store.rawPhotoPath(name, 0), QString());
        QCOMPARE(store.liveClipPath(name, 0), QString());
        QCOMPARE(store.compositePath(name), QString());
        QCOMPARE(store.photoPath(name, 0), QString());
        QCOMPARE(store.slideshowPath(name), QString());
        QCOMPARE(store.liveCompositePath(name), QString());
        QVERIFY(FileStore::isStoredId(sessionId));
        // Ids from Sql::newId must pass the same check, so fresh database ids can name folders.
        QVERIFY(FileStore::isStoredId(Sql::newId()));
    }

    void relativePaths_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("expected");
        QTest::newRow("file inside") << "/data/Kilapo/sessions/abc/photo-1.jpg"
                                     << "sessions/abc/photo-1.jpg";
        QTest::newRow("folder with slash") << "/data/Kilapo/sessions/abc/"
                                           << "sessions/abc";
        QTest::newRow("doubled slashes") << "/data/Kilapo//sessions//abc"
                                         << "sessions/abc";
        // The root itself maps to an empty relative path.
        QTest::newRow("the root") << "/data/Kilapo"
                                  << "";
        QTest::newRow("outside") << "/tmp/photo.jpg"
                                 << "/tmp/photo.jpg";
        // The root prefix counts only on a folder boundary, so a sibling folder that shares the
        // prefix stays absolute.
        QTest::newRow("sibling with the same prefix") << "/data/KilapoX/sessions/abc"
                                                      << "/data/KilapoX/sessions/abc";
        QTest::newRow("parent") << "/data"
                                << "/data";
        // A path that climbs out through ".." is returned as given, while doubled slashes inside
        // the root are cleaned away.
        QTest::newRow("leaving through dot dot") << "/data/Kilapo/../other/f.jpg"
                                                 << "/data/Kilapo/../other/f.jpg";
        // A location that is not absolute is returned unchanged.
        QTest::newRow("relative location") << "data/Kilapo/f.jpg"
                                           << "data/Kilapo/f.jpg";
    }

    void relativePaths() {
        QFETCH(QString, location);
        QFETCH(QString, expected);
        QCOMPARE(FileStore(QStringLiteral("/data/Kilapo")).relativePath(location), expected);
        // A trailing slash on the root must not change any result.
        QCOMPARE(FileStore(QStringLiteral("/data/Kilapo/")).relativePath(location), expected);
    }

    void defaultRootIsKilapoUnderTheDataLocation() {
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("share"));
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        // The variable is changed only around construction and restored before any check, so a
        // failing QCOMPARE cannot leave it set for later tests; the root is therefore fixed when
        // the store is built.
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
        const FileStore store;
        qputenv("XDG_DATA_HOME", saved);
        QCOMPARE(store.root(), data + QStringLiteral("/Kilapo"));
        QCOMPARE(FileStore(QStringLiteral("/given/root")).root(), QStringLiteral("/given/root"));
        // The data location must exist afterwards but the root folder under it must not, so
        // building a store creates no root.
        QVERIFY(QFileInfo(data).isDir());
        QVERIFY(!QFileInfo::exists(store.root()));
    }

    void saveFrameImageWritesAndReplaces() {
        QTemporaryDir dir;
        const FileStore store(dir.path());
        const QString frameId = Sql::newId();
        const auto first = await(store.saveFrameImage(QByteArrayLiteral("first"), frameId));
        QVERIFY(first.has_value());
        // The result is relative to the root, as frames/<frameId>.png.
        QCOMPARE(*first, QStringLiteral("frames/") + frameId + QStringLiteral(".png"));
        QCOMPARE(readFile(dir.filePath(*first)), QByteArrayLiteral("first"));
        const auto second = await(store.saveFrameImage(QByteArrayLiteral("second!"), frameId));
        QVERIFY(second.has_value());
        // A second save of the same frame returns the same path and overwrites the content.
        QCOMPARE(*second, *first);
        QCOMPARE(readFile(dir.filePath(*first)), QByteArrayLiteral("second!"));
        // Nothing but the overlay is left behind.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("frames")))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{frameId + QStringLiteral(".png")});
    }

    void saveFrameImageFailures_data() {
        QTest::addColumn<QString>("frameId");
        QTest::addColumn<QString>("obstacle"); // what is in the way under the root
        QTest::addColumn<int>("failure");
        const QString id = QStringLiteral("0b7e6f3c-2d1a-4c5b-9e8f-7a6b5c4d3e2f");
        // Both invalid names must fail before anything is written, which the evil.png and
        // frames/.png checks at the end confirm.
        QTest::newRow("escaping name") << "../evil"
                                       << "" << int(FileStore::Failure::invalidName);
        QTest::newRow("empty name") << ""
                                    << "" << int(FileStore::Failure::invalidName);
        // A plain file named frames blocks creating the folder.
        QTest::newRow("frames is a file")
            << id << "frames" << int(FileStore::Failure::cannotCreateFolder);
        // The trailing slash makes the setup create a folder at the overlay's own path, so the
        // write itself fails.
        QTest::newRow("overlay is a folder")
            << id << "frames/" + id + ".png/" << int(FileStore::Failure::cannotWrite);
    }

    void saveFrameImageFailures() {
        QFETCH(QString, frameId);
        QFETCH(QString, obstacle);
        QFETCH(int, failure);
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("Kilapo"));
        QDir().mkpath(root);
        // An empty obstacle places nothing, a trailing slash makes a folder, and anything else
        // makes a three-byte file.
        if (obstacle.endsWith(QLatin1Char('/')))
            QDir().mkpath(root + QLatin1Char('/') + obstacle);
        else if (!obstacle.isEmpty())
            writeFile(root + QLatin1Char('/') + obstacle, 3);
        const auto saved = await(FileStore(root).saveFrameImage(QByteArrayLiteral("png"), frameId));
        QVERIFY(!saved.has_value());
        QCOMPARE(int(saved.error()), failure);
        // "../evil" must not yield a file beside the root, and the empty name must not yield
        // frames/.png.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("evil.png"))));
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/frames/.png")));
    }

    // A link planted where the overlay goes must not carry the write outside the root: the
    // save replaces the link with the overlay and leaves the link's target as it was.
    void plantedLinkAtTheOverlayIsReplacedNotFollowed_data() {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("link to an existing file") << true;
        QTest::newRow("dangling link") << false;
    }

    void plantedLinkAtTheOverlayIsReplacedNotFollowed() {
        QFETCH(bool, targetExists);
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("Kilapo"));
        const QString outside = dir.filePath(QStringLiteral("outside.txt"));
        if (targetExists)
            writeFile(outside, 7);
        const QString frameId = Sql::newId();
        const QString overlay =
            root + QStringLiteral("/frames/") + frameId + QStringLiteral(".png");
        QVERIFY(QDir().mkpath(root + QStringLiteral("/frames")));
        // The overlay path is a symbolic link before the save; in the dangling case its target
        // does not exist.
        QVERIFY(QFile::link(outside, overlay));

        const auto saved = await(FileStore(root).saveFrameImage(QByteArrayLiteral("png"), frameId));
        QVERIFY(saved.has_value());
        // The target keeps its seven bytes, and a dangling link's target must not be created.
        QCOMPARE(QFileInfo::exists(outside), targetExists);
        if (targetExists)
            QCOMPARE(readFile(outside), QByteArray(7, 'x'));
        QVERIFY(!QFileInfo(overlay).isSymLink());
        QVERIFY(QFileInfo(overlay).isFile());
        QCOMPARE(readFile(overlay), QByteArrayLiteral("png"));
    }

    void linkInPlaceOfTheFramesFolderIsRefused_data() {
        QTest::addColumn<bool>("staged");
        QTest::newRow("saved") << false;
        QTest::newRow("staged") << true;
    }

    void linkInPlaceOfTheFramesFolderIsRefused() {
        QFETCH(bool, staged);
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("Kilapo"));
        const QString outside = dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(root));
        QVERIFY(QDir().mkpath(outside));
        // frames itself is a link to a folder outside the root.
        QVERIFY(QFile::link(outside, root + QStringLiteral("/frames")));

        const FileStore store(root);
        const auto saved =
            staged ? await(store.stageFrameImage(QByteArrayLiteral("png"), Sql::newId()))
                   : await(store.saveFrameImage(QByteArrayLiteral("png"), Sql::newId()));
        QVERIFY(!saved.has_value());
        // Both saving and staging report cannotCreateFolder, and nothing lands in the linked
        // folder.
        QCOMPARE(saved.error(), FileStore::Failure::cannotCreateFolder);
        QVERIFY(QDir(outside).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // Overlays are the booth's own: no other account on the machine reads them, whatever
    // the process's file-creation mask.
    void savedOverlayIsPrivate() {
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("Kilapo"));
        // A umask of 022 would leave group and other read bits on new files, so passing proves
        // FileStore sets the modes itself.
        const mode_t previous = ::umask(022);
        const auto saved =
            await(FileStore(root).saveFrameImage(QByteArrayLiteral("png"), Sql::newId()));
        ::umask(previous);
        QVERIFY(saved.has_value());
        for (const QString &path :
             {root, root + QStringLiteral("/frames"), root + QLatin1Char('/') + *saved}) {
            struct stat info {};
            // lstat reads the entry itself, not a link target. The mask 077 covers all group and
            // other bits, and the message shows the mode in octal.
            QVERIFY(::lstat(QFile::encodeName(path).constData(), &info) == 0);
            QVERIFY2(
                (info.st_mode & 077) == 0,
                qPrintable(
                    QStringLiteral("%1 has mode %2").arg(path).arg(info.st_mode & 0777, 0, 8)));
        }
    }

    void aStagedOverlayTakesItsNameOnlyWhenCommitted() {
        QTemporaryDir dir;
        const FileStore store(dir.path());
        const QString frameId = Sql::newId();
        const QString overlay = QStringLiteral("frames/") + frameId + QStringLiteral(".png");
        QVERIFY(await(store.saveFrameImage(QByteArrayLiteral("old"), frameId)).has_value());
        // Staging over an existing overlay writes a different file in frames and leaves the old
        // overlay readable until commit.
        const auto staged = await(store.stageFrameImage(QByteArrayLiteral("new!"), frameId));
        QVERIFY(staged.has_value());
        QVERIFY(*staged != overlay);
        QVERIFY(staged->startsWith(QStringLiteral("frames/")));
        QCOMPARE(readFile(dir.filePath(overlay)), QByteArrayLiteral("old"));
        QCOMPARE(readFile(dir.filePath(*staged)), QByteArrayLiteral("new!"));
        // Commit moves the staged file onto the overlay name and returns the overlay's relative
        // path; afterwards only the overlay is left in frames.
        const auto committed = await(store.commitFrameImage(*staged, frameId));
        QVERIFY(committed.has_value());
        QCOMPARE(*committed, overlay);
        QCOMPARE(readFile(dir.filePath(overlay)), QByteArrayLiteral("new!"));
        QCOMPARE(QDir(dir.filePath(QStringLiteral("frames")))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{frameId + QStringLiteral(".png")});
    }

    void onlyAStagedFileOfTheSameFrameIsCommitted_data() {
        QTest::addColumn<QString>("staged");
        const QString id = QStringLiteral("0b7e6f3c-2d1a-4c5b-9e8f-7a6b5c4d3e2f");
        // Every row is refused: the overlay name itself, a file outside frames, a name that climbs
        // out with "..", and a name whose embedded frame id differs from the id passed.
        QTest::newRow("the overlay itself") << "frames/" + id + ".png";
        QTest::newRow("outside frames") << "sessions/x/" + id + ".png.staged";
        QTest::newRow("climbing out") << "frames/." + id + "-/../../evil.png.staged";
        QTest::newRow("another frame's")
            << "frames/.1b7e6f3c-2d1a-4c5b-9e8f-7a6b5c4d3e2f-x.png.staged";
    }

    void onlyAStagedFileOfTheSameFrameIsCommitted() {
        QFETCH(QString, staged);
        QTemporaryDir dir;
        const FileStore store(dir.path());
        const QString id = QStringLiteral("0b7e6f3c-2d1a-4c5b-9e8f-7a6b5c4d3e2f");
        const auto committed = await(store.commitFrameImage(staged, id));
        QVERIFY(!committed.has_value());
        // With no file present, each row fails with invalidName rather than any other failure.
        QCOMPARE(committed.error(), FileStore::Failure::invalidName);
    }

    void stagingTakesOnlyFrameIds() {
        QTemporaryDir dir;
        const FileStore store(dir.path());
        const auto staged =
            await(store.stageFrameImage(QByteArrayLiteral("png"), QStringLiteral("../x")));
        QVERIFY(!staged.has_value());
        QCOMPARE(staged.error(), FileStore::Failure::invalidName);
        // The frames folder is not even created when the id is refused.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("frames"))));
    }

    void removeFileIsBestEffortAndStaysInside() {
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("Kilapo"));
        const FileStore store(root);
        writeFile(root + QStringLiteral("/frames/a.png"), 4);
        writeFile(dir.filePath(QStringLiteral("outside.txt")), 4);
        // Paths are relative to the root. removeFile reports nothing, so only the file system is
        // checked.
        store.removeFile(QStringLiteral("frames/a.png"));
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/frames/a.png")));
        store.removeFile(QStringLiteral("frames/missing.png"));
        // Neither a leading "..", a ".." after frames, nor an absolute path outside the root may
        // delete outside.txt.
        store.removeFile(QStringLiteral("../outside.txt"));
        store.removeFile(QStringLiteral("frames/../../outside.txt"));
        store.removeFile(dir.filePath(QStringLiteral("outside.txt")));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("outside.txt"))));
    }

    void usageCountsRegularFilesOnly() {
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("Kilapo"));
        const FileStore store(root);
        const QString folder = store.sessionFolder(sessionId);
        writeFile(folder + QStringLiteral("/raw-photo-1.jpg"), 1000);
        writeFile(folder + QStringLiteral("/raw-photo-2.jpg"), 2000);
        writeFile(folder + QStringLiteral("/clips/live-photo-1.mp4"), 300);
        writeFile(folder + QStringLiteral("/.hidden"), 7);
        QDir().mkpath(folder + QStringLiteral("/empty"));
        // Links count for nothing and are not followed.
        writeFile(dir.filePath(QStringLiteral("elsewhere/big.bin")), 50000);
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere/big.bin")),
                            folder + QStringLiteral("/link.bin")));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere")),
                            folder + QStringLiteral("/linked-folder")));

        const auto usage = await(store.usage(sessionId));
        // Four regular files at any depth, hidden included, give 1000 + 2000 + 300 + 7 = 3307
        // bytes. The empty folder and both links add nothing, and the 50000-byte target is not
        // counted.
        QCOMPARE(usage, (FileStore::Usage{4, 3307}));
    }

    void usageOfNothingIsZero_data() {
        QTest::addColumn<QString>("name");
        // A valid id whose folder was never created.
        QTest::newRow("missing folder") << "0b7e6f3c-2d1a-4c5b-9e8f-7a6b5c4d3e2f";
        addNamesThatAreNoSessionId();
    }

    void usageOfNothingIsZero() {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("Kilapo"));
        // Files the bad names would reach if they were joined onto the root.
        writeFile(root + QStringLiteral("/kilapo.sqlite"), 100);
        writeFile(root + QStringLiteral("/sessions/a/b/photo.jpg"), 100);
        writeFile(root + QStringLiteral("/sessions/loose.jpg"), 100);
        // Any name that is not an id gives zero rather than measuring what it would reach.
        QCOMPARE(await(FileStore(root).usage(name)), (FileStore::Usage{0, 0}));
    }

    void usageOfALinkedSessionFolderIsZero() {
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("Kilapo"));
        writeFile(dir.filePath(QStringLiteral("elsewhere/big.bin")), 500);
        QDir().mkpath(root + QStringLiteral("/sessions"));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere")),
                            root + QStringLiteral("/sessions/") + sessionId));
        // A session folder that is itself a link counts as empty, so its 500-byte target is not
        // measured.
        QCOMPARE(await(FileStore(root).usage(sessionId)), (FileStore::Usage{0, 0}));
    }

    void removeSessionFolderRemovesEverything() {
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("Kilapo"));
        const FileStore store(root);
        const QString other = Sql::newId();
        writeFile(store.rawPhotoPath(sessionId, 0), 10);
        writeFile(store.sessionFolder(sessionId) + QStringLiteral("/sub/.hidden"), 10);
        writeFile(store.rawPhotoPath(other, 0), 10);
        // Removal is recursive, takes hidden files in subfolders too, and leaves the other
        // session's folder in place.
        QVERIFY(await(store.removeSessionFolder(sessionId)).has_value());
        QVERIFY(!QFileInfo::exists(store.sessionFolder(sessionId)));
        QVERIFY(QFileInfo::exists(store.rawPhotoPath(other, 0)));
        // A session that never stored a file.
        QVERIFY(await(store.removeSessionFolder(Sql::newId())).has_value());
        // Removing a folder that is already gone still succeeds.
        QVERIFY(await(store.removeSessionFolder(sessionId)).has_value());
    }

    void removeSessionFolderRefusesOtherNames_data() {
        QTest::addColumn<QString>("name");
        addNamesThatAreNoSessionId();
    }

    void removeSessionFolderRefusesOtherNames() {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("Kilapo"));
        writeFile(root + QStringLiteral("/kilapo.sqlite"), 100);
        writeFile(root + QStringLiteral("/sessions/a/b/photo.jpg"), 100);
        writeFile(root + QStringLiteral("/sessions/loose.jpg"), 100);
        // Each name that is not an id is refused with invalidName, and all the decoys it would
        // reach survive.
        const auto removed = await(FileStore(root).removeSessionFolder(name));
        QVERIFY(!removed.has_value());
        QCOMPARE(removed.error(), FileStore::Failure::invalidName);
        QVERIFY(QFileInfo::exists(root + QStringLiteral("/kilapo.sqlite")));
        QVERIFY(QFileInfo::exists(root + QStringLiteral("/sessions/a/b/photo.jpg")));
        QVERIFY(QFileInfo::exists(root + QStringLiteral("/sessions/loose.jpg")));
    }
};

// No probe child is needed here, so the standard GUI-less main runs the tests.
QTEST_GUILESS_MAIN(TestFileStore)
#include "tst_FileStore.moc"
