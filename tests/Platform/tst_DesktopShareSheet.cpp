/*
 * Tests that the share sheet passes an address to its launcher only when it names an existing
 * regular file, and that the launcher's answer becomes the result of the share. initTestCase
 * builds one temporary folder holding a small file and a subfolder. The data rows pair each
 * address with the launcher's answer, the expected hand-off and the expected result.
 */
#include "Platform/DesktopShareSheet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// "Bagikan" hands the desktop only a file of the booth's that exists, and says whether an
// application took it.
class TestDesktopShareSheet : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so the file and folder made in initTestCase stay on disk
    // for every row.
    QTemporaryDir m_dir;
    QString m_video;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_video = m_dir.filePath(QStringLiteral("live-photo.mp4"));
        QFile file(m_video);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not really a video");
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    }

    void handsOverOnlyExistingFiles_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("launcherAnswer");
        QTest::addColumn<bool>("launched");
        QTest::addColumn<bool>("shared");
        // Built from m_video, so it depends on initTestCase having run, which QTest does before
        // any test function's data.
        const QString video = QUrl::fromLocalFile(m_video).toString();
        QTest::newRow("existing file, taken") << video << true << true << true;
        QTest::newRow("existing file, no application") << video << false << true << false;
        QTest::newRow("missing file")
            << QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("gone.mp4"))).toString() << true
            << false << false;
        QTest::newRow("a folder, not a file")
            << QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("folder"))).toString() << true
            << false << false;
        QTest::newRow("web address")
            << "https://drive.google.com/drive/folders/x" << true << false << false;
        QTest::newRow("empty") << QString() << true << false << false;
    }

    void handsOverOnlyExistingFiles() {
        QFETCH(QString, address);
        QFETCH(bool, launcherAnswer);
        QFETCH(bool, launched);
        QFETCH(bool, shared);
        QList<QUrl> handed;
        DesktopShareSheet sheet([&](const QUrl &url) {
            handed.append(url);
            return launcherAnswer;
        });
        QCOMPARE(sheet.share(QUrl(address)), shared);
        // A launched row hands over the address unchanged, exactly once, even when the launcher
        // answers false. Every other row hands over nothing.
        QCOMPARE(handed, launched ? QList<QUrl>{QUrl(address)} : QList<QUrl>{});
    }
};

QTEST_GUILESS_MAIN(TestDesktopShareSheet)
#include "tst_DesktopShareSheet.moc"
