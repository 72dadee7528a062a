// KILAPO_TEST_RUN_SERIAL: runs the booth's start-up, which takes the booth's one callback name.
#include "App/KilapoApp.h"
#include "Database/Sql.h"
#include "Services/Media/JpegFile.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <memory>

namespace {

// The mode bits of a path (not following a link), or -1 when it does not exist.
int modeOf(const QString &path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// Every path that exists and grants anything to group or others, with its mode; plus every
// path that does not exist at all.
QStringList openToOthers(const QStringList &paths) {
    QStringList problems;
    for (const QString &path : paths) {
        const int mode = modeOf(path);
        if (mode < 0)
            problems << path + QStringLiteral(" is missing");
        else if ((mode & 077) != 0)
            problems << QStringLiteral("%1 has mode %2").arg(path).arg(mode, 0, 8);
    }
    return problems;
}

} // namespace

// The booth holds customers' names, e-mails and photos: on a machine shared with other
// accounts, none of them may read its data folder or anything in it, whatever file-creation
// mask the booth was started with.
class TestPrivateData : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_home;
    mode_t m_previousMask = 0;

    QString dataFolder() const { return m_home->filePath(QStringLiteral("Kilapo")); }

private Q_SLOTS:
    void init() {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home->path()));
        // The usual mask of a desktop session: new files 0644, new folders 0755.
        m_previousMask = ::umask(022);
    }

    void cleanup() {
        ::umask(m_previousMask);
        m_home.reset();
    }

    void aFreshStartKeepsEverythingPrivate() {
        KilapoApp app;
        QVERIFY2(app.container(), qPrintable(app.errorMessage()));
        const FileStore &files = app.container()->files();
        QCOMPARE(files.root(), dataFolder());

        const auto frame =
            await(files.saveFrameImage(QByteArrayLiteral("\x89PNG overlay"), Sql::newId()));
        QVERIFY(frame.has_value());
        // A rendered file, written as the media service writes its renders.
        const QString sessionId = Sql::newId();
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString composite = files.compositePath(sessionId);
        QVERIFY(JpegFile::write(JpegFile::encode(picture, 90), composite).has_value());

        const QString root = dataFolder();
        const QString database = root + QStringLiteral("/kilapo.sqlite");
        const QStringList problems = openToOthers({
            root,
            database,
            database + QStringLiteral("-wal"),
            database + QStringLiteral("-shm"),
            root + QStringLiteral("/frames"),
            root + QLatin1Char('/') + *frame,
            root + QStringLiteral("/sessions"),
            files.sessionFolder(sessionId),
            composite,
        });
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    void anOpenFolderFromAnEarlierStartIsTightened() {
        // What an earlier booth left under the usual mask: an open folder, a readable file.
        const QString root = dataFolder();
        QVERIFY(QDir().mkpath(root));
        QFile database(root + QStringLiteral("/kilapo.sqlite"));
        QVERIFY(database.open(QIODevice::WriteOnly));
        database.close();
        QCOMPARE(modeOf(root), 0755);
        QCOMPARE(modeOf(database.fileName()), 0644);

        KilapoApp app;
        QVERIFY2(app.container(), qPrintable(app.errorMessage()));
        const QStringList problems = openToOthers({root, database.fileName()});
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
        // Tightened, not emptied: the owner keeps full use of both.
        QCOMPARE(modeOf(root), 0700);
        QCOMPARE(modeOf(database.fileName()) & 0700, 0600);
    }
};

QTEST_MAIN(TestPrivateData)
#include "tst_PrivateData.moc"
