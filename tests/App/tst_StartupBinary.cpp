// KILAPO_TEST_NEEDS_DISPLAY: starts the real booth binary on the X server and reads the screen.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
QString readScreen(const QString &pngPath)
{
    QProcess grab;
    grab.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), pngPath});
    if (!grab.waitForFinished(20000) || grab.exitCode() != 0)
        return {};
    // Enlarged and grey, OCR reads the small message line reliably.
    QProcess prepare;
    prepare.start(QStringLiteral("convert"),
                  {pngPath, QStringLiteral("-colorspace"), QStringLiteral("Gray"),
                   QStringLiteral("-resize"), QStringLiteral("200%"), pngPath});
    prepare.waitForFinished(20000);
    QProcess ocr;
    ocr.start(QStringLiteral("tesseract"), {pngPath, QStringLiteral("stdout")});
    if (!ocr.waitForFinished(60000))
        return {};
    return QString::fromUtf8(ocr.readAllStandardOutput()).simplified();
}
} // namespace

class TestStartupBinary : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void corruptDatabaseShowsTheErrorScreen()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X server (scripts/test runs the suite under Xvfb)");
        for (const char *tool : {"import", "convert", "tesseract"})
            QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(), tool);

        QTemporaryDir data;
        QVERIFY(QDir().mkpath(data.filePath(QStringLiteral("Kilapo"))));
        QFile junk(data.filePath(QStringLiteral("Kilapo/kilapo.sqlite")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(8192, '\x5a'));
        junk.close();

        QProcess booth;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        booth.setProcessEnvironment(env);
        booth.start(QStringLiteral(KILAPO_BINARY_DIR "/bin/kilapo"));
        QVERIFY(booth.waitForStarted(10000));

        const QString shot = data.filePath(QStringLiteral("screen.png"));
        QString text;
        // The first frame can take a moment under software OpenGL.
        for (int attempt = 0; attempt < 10 && !text.contains(QStringLiteral("open its database")); ++attempt) {
            QTest::qWait(1000);
            QVERIFY2(booth.state() == QProcess::Running, "the booth quit instead of showing the error");
            text = readScreen(shot);
        }
        QFile::copy(shot, QStringLiteral(KILAPO_BINARY_DIR "/screenshots/startup-database-error.png"));
        booth.kill();
        booth.waitForFinished(5000);

        QVERIFY2(text.contains(QStringLiteral("open its database")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("not a database")), qPrintable(text));
        // The file was left as it was: nothing rebuilt or erased.
        QVERIFY(junk.open(QIODevice::ReadOnly));
        QCOMPARE(junk.readAll(), QByteArray(8192, '\x5a'));
    }
};

QTEST_GUILESS_MAIN(TestStartupBinary)
#include "tst_StartupBinary.moc"
