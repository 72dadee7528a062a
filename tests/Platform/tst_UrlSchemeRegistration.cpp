/*
 * Checks that UrlSchemeRegistration writes a desktop entry making a given executable the handler
 * for one URL scheme. initTestCase points the XDG data and config directories into a temporary
 * home before any test runs, so every install in this class writes only there, and entryPath
 * derives the expected file from that same home. A written entry is checked three ways: by reading
 * its text back, by running desktop-file-validate on it, and by asking xdg-mime for the scheme's
 * default handler. Refused input must return the matching Error and leave no entry file behind.
 */
#include "Platform/UrlSchemeRegistration.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString scheme = QStringLiteral("com.googleusercontent.apps.123456-abcdef");

// Runs a program to completion and returns its standard output followed by its standard error,
// trimmed, so a tool that prints nothing yields an empty string. It waits at most 30 seconds, and
// the exit code is written only when a pointer is passed.
QString run(const QString &program, const QStringList &arguments, int *exitCode = nullptr) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())
        .trimmed();
}

// Returns the first line beginning with "Exec=", or an empty string when there is none, so a
// missing line fails the comparison instead of stopping the test.
QString execLine(const QString &entry) {
    for (const QString &line : entry.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Exec=")))
            return line;
    }
    return {};
}

} // namespace

class TestUrlSchemeRegistration : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so the directories named in the environment stay in place
    // for every test in the run.
    QTemporaryDir m_home;
    // Resolves to data/applications under the temporary home, the same data directory that
    // initTestCase puts in XDG_DATA_HOME.
    QString entryPath() const {
        return m_home.filePath(QStringLiteral("data/applications/") +
                               UrlSchemeRegistration::desktopFileName());
    }

private Q_SLOTS:
    // The desktop's files live in a temporary home for the whole run.
    void initTestCase() {
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
        // With neither desktop variable set, xdg-mime uses its generic handling, which reads the
        // association files under the XDG directories set above.
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("DESKTOP_SESSION");
    }

    void installMakesTheBoothTheSchemesHandler() {
        // The path contains a space, so it must be quoted in the Exec line to stay a single
        // argument.
        const QString executable = QStringLiteral("/opt/Kilapo Booth/bin/kilapo");
        const auto installed = await(UrlSchemeRegistration::install(scheme, executable));
        QVERIFY(installed.has_value());
        QVERIFY(QFile::exists(entryPath()));

        QFile file(entryPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString entry = QString::fromUtf8(file.readAll());
        // The quoted path is followed by %u, the field code that passes one URL.
        QCOMPARE(execLine(entry), QStringLiteral("Exec=\"/opt/Kilapo Booth/bin/kilapo\" %u"));
        QVERIFY(entry.contains(QStringLiteral("\nMimeType=x-scheme-handler/") + scheme +
                               QStringLiteral(";\n")));

        int exitCode = -1;
        const QString problems =
            run(QStringLiteral("desktop-file-validate"), {entryPath()}, &exitCode);
        // Both conditions are required, so a warning printed with a zero exit status still fails
        // the test.
        QVERIFY2(exitCode == 0 && problems.isEmpty(), qPrintable(problems));
        // The expected answer is the entry's own file name, which shows that install also made it
        // the default handler and did not only write the file.
        QCOMPARE(
            run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                             QStringLiteral("x-scheme-handler/") + scheme}),
            UrlSchemeRegistration::desktopFileName());

        // Every start installs again.
        QVERIFY(await(UrlSchemeRegistration::install(scheme, executable)).has_value());
    }

    void executableIsQuotedForTheExecLine_data() {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("/usr/bin/kilapo")
                               << QStringLiteral("Exec=\"/usr/bin/kilapo\" %u");
        QTest::newRow("double quote") << QStringLiteral("/opt/a\"b/kilapo")
                                      << QStringLiteral("Exec=\"/opt/a\\\\\"b/kilapo\" %u");
        QTest::newRow("dollar and backtick")
            << QStringLiteral("/opt/$HOME`id`/kilapo")
            << QStringLiteral("Exec=\"/opt/\\\\$HOME\\\\`id\\\\`/kilapo\" %u");
        QTest::newRow("backslash") << QStringLiteral("/opt/a\\b/kilapo")
                                   << QStringLiteral("Exec=\"/opt/a\\\\\\\\b/kilapo\" %u");
        QTest::newRow("percent") << QStringLiteral("/opt/100%u/kilapo")
                                 << QStringLiteral("Exec=\"/opt/100%%u/kilapo\" %u");
    }

    // entryText builds the text without installing it, so each row avoids the registered entry.
    // The text is then written to a separate file only so the validator can read it.
    void executableIsQuotedForTheExecLine() {
        QFETCH(QString, executable);
        QFETCH(QString, expected);
        const auto entry = UrlSchemeRegistration::entryText(scheme, executable);
        QVERIFY(entry.has_value());
        QCOMPARE(execLine(*entry), expected);
        // The desktop's own checker reads it as valid.
        const QString path = m_home.filePath(QStringLiteral("quoted.desktop"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(entry->toUtf8());
        file.close();
        int exitCode = -1;
        const QString problems = run(QStringLiteral("desktop-file-validate"), {path}, &exitCode);
        QVERIFY2(exitCode == 0 && problems.isEmpty(), qPrintable(problems));
    }

    // Schemes are refused when empty, when they start with a digit, or when they contain a slash
    // or a newline. Executables are refused when relative or when they contain a newline. Both
    // newline rows carry text shaped like an extra entry key.
    void unfitInputIsRefusedAndNothingWritten_data() {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("executable");
        QTest::addColumn<UrlSchemeRegistration::Error>("expected");
        const QString fine = QStringLiteral("/usr/bin/kilapo");
        QTest::newRow("scheme with a newline") << QStringLiteral("a\nExec=/bin/sh") << fine
                                               << UrlSchemeRegistration::Error::invalidScheme;
        QTest::newRow("scheme with a slash") << QStringLiteral("com.example/x") << fine
                                             << UrlSchemeRegistration::Error::invalidScheme;
        QTest::newRow("scheme starting with a digit")
            << QStringLiteral("1abc") << fine << UrlSchemeRegistration::Error::invalidScheme;
        QTest::newRow("empty scheme")
            << QString() << fine << UrlSchemeRegistration::Error::invalidScheme;
        QTest::newRow("relative executable") << scheme << QStringLiteral("bin/kilapo")
                                             << UrlSchemeRegistration::Error::invalidExecutable;
        QTest::newRow("executable with a newline")
            << scheme << QStringLiteral("/usr/bin/kilapo\nTerminal=true")
            << UrlSchemeRegistration::Error::invalidExecutable;
    }

    void unfitInputIsRefusedAndNothingWritten() {
        QFETCH(QString, scheme);
        QFETCH(QString, executable);
        QFETCH(UrlSchemeRegistration::Error, expected);
        // Deleting any entry left by an earlier test makes the final existence check prove that
        // this call wrote nothing.
        QFile::remove(entryPath());
        const auto installed = await(UrlSchemeRegistration::install(scheme, executable));
        QVERIFY(!installed);
        QCOMPARE(installed.error(), expected);
        QVERIFY(!QFile::exists(entryPath()));
    }
};

// Runs the tests under a non-GUI application object, which is enough because only files and
// processes are used.
QTEST_GUILESS_MAIN(TestUrlSchemeRegistration)
#include "tst_UrlSchemeRegistration.moc"
