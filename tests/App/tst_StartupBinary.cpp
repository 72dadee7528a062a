// KILAPO_TEST_NEEDS_DISPLAY: starts the real booth binary on the X server and reads the screen.
// KILAPO_TEST_RUN_SERIAL: it reads the whole X screen, so no other test's window may be on it.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
QString readScreen(const QString &pngPath) {
    QProcess grab;
    grab.start(QStringLiteral("import"),
               {QStringLiteral("-window"), QStringLiteral("root"), pngPath});
    if (!grab.waitForFinished(20000) || grab.exitCode() != 0)
        return {};
    // Only the middle of the screen, where the screen centres its text; enlarged and grey, OCR
    // reads the small message line reliably and quickly.
    const QString cropped = pngPath + QStringLiteral(".ocr.png");
    QProcess prepare;
    prepare.start(QStringLiteral("convert"),
                  {pngPath, QStringLiteral("-gravity"), QStringLiteral("center"),
                   QStringLiteral("-crop"), QStringLiteral("1000x360+0+0"),
                   QStringLiteral("+repage"), QStringLiteral("-colorspace"), QStringLiteral("Gray"),
                   QStringLiteral("-resize"), QStringLiteral("200%"), cropped});
    prepare.waitForFinished(20000);
    QProcess ocr;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    ocr.setProcessEnvironment(env);
    ocr.start(QStringLiteral("tesseract"),
              {cropped, QStringLiteral("stdout"), QStringLiteral("--psm"), QStringLiteral("6")});
    if (!ocr.waitForFinished(120000)) {
        ocr.kill();
        ocr.waitForFinished();
        return {};
    }
    // OCR sometimes drops a space between words: compare without any.
    return QString::fromUtf8(ocr.readAllStandardOutput())
        .remove(QRegularExpression(QStringLiteral("\\s")));
}
} // namespace

class TestStartupBinary : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void corruptDatabaseShowsTheErrorScreen() {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X server (ctest starts one for each display test)");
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
        for (int attempt = 0; attempt < 4 && !text.contains(QStringLiteral("openitsdatabase"));
             ++attempt) {
            QTest::qWait(1500 * (attempt + 1));
            QVERIFY2(booth.state() == QProcess::Running,
                     "the booth quit instead of showing the error");
            text = readScreen(shot);
        }
        QFile::copy(shot,
                    QStringLiteral(KILAPO_BINARY_DIR "/screenshots/startup-database-error.png"));
        booth.kill();
        booth.waitForFinished(5000);

        QVERIFY2(text.contains(QStringLiteral("openitsdatabase")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("notadatabase")), qPrintable(text));
        // The file was left as it was: nothing rebuilt or erased.
        QVERIFY(junk.open(QIODevice::ReadOnly));
        QCOMPARE(junk.readAll(), QByteArray(8192, '\x5a'));
    }
};

QTEST_GUILESS_MAIN(TestStartupBinary)
#include "tst_StartupBinary.moc"
