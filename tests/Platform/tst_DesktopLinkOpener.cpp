#include "Platform/DesktopLinkOpener.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A stand-in for the handler query: a shell script with that body.
QString script(const QTemporaryDir &dir, const QString &body) {
    const QString path = dir.filePath(QStringLiteral("query"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the script");
    file.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

// The desktop's browser is asked for unless the desktop answers that it has no https
// handler, and only for https addresses with a host. A desktop that is slow to answer, or
// gives no answer in time, is a busy one: its browser still gets the page.
class TestDesktopLinkOpener : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensUnlessTheDesktopNamesNoHandler_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("queryTimeoutMs"); // 0: the opener's own
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("launcherAnswer");
        QTest::addColumn<bool>("launched");
        QTest::addColumn<bool>("opened");
        const QString drive = QStringLiteral("https://drive.google.com/drive/folders/a%2Fb");
        QTest::newRow("handler named")
            << "echo firefox.desktop" << 0 << drive << true << true << true;
        QTest::newRow("launcher refuses")
            << "echo firefox.desktop" << 0 << drive << false << true << false;
        // A busy booth took over two seconds to answer.
        QTest::newRow("handler named after 5 s")
            << "sleep 5; echo firefox.desktop" << 0 << drive << true << true << true;
        QTest::newRow("no answer in time")
            << "exec sleep 600" << 300 << drive << true << true << true;
        QTest::newRow("no handler") << "exit 0" << 0 << drive << true << false << false;
        QTest::newRow("blank answer") << "echo '  '" << 0 << drive << true << false << false;
        QTest::newRow("query fails")
            << "echo firefox.desktop; exit 4" << 0 << drive << true << false << false;
        QTest::newRow("query fails after 5 s")
            << "sleep 5; exit 1" << 0 << drive << true << false << false;
        QTest::newRow("plain http")
            << "echo firefox.desktop" << 0 << "http://example.com/x" << true << false << false;
        QTest::newRow("no host") << "echo firefox.desktop" << 0 << "https:///x" << true << false
                                 << false;
        QTest::newRow("file address")
            << "echo firefox.desktop" << 0 << "file:///etc/passwd" << true << false << false;
    }

    void opensUnlessTheDesktopNamesNoHandler() {
        QFETCH(QString, body);
        QFETCH(int, queryTimeoutMs);
        QFETCH(QString, address);
        QFETCH(bool, launcherAnswer);
        QFETCH(bool, launched);
        QFETCH(bool, opened);
        QTemporaryDir dir;
        QList<QUrl> handed;
        DesktopLinkOpener opener(
            {script(dir, body)},
            [&](const QUrl &url) {
                handed.append(url);
                return launcherAnswer;
            },
            queryTimeoutMs > 0 ? std::chrono::milliseconds(queryTimeoutMs)
                               : DesktopLinkOpener::defaultQueryTimeout);
        QCOMPARE(await(opener.open(QUrl(address, QUrl::StrictMode))), opened);
        QCOMPARE(handed.size(), launched ? 1 : 0);
        if (launched)
            QCOMPARE(handed.front().toString(QUrl::FullyEncoded), address);
    }

    void missingQueryProgramOpensNothing() {
        bool launched = false;
        DesktopLinkOpener opener({QStringLiteral("/nonexistent/xdg-mime")}, [&](const QUrl &) {
            launched = true;
            return true;
        });
        QVERIFY(!await(opener.open(QUrl(QStringLiteral("https://drive.google.com/")))));
        QVERIFY(!launched);
    }
};

QTEST_GUILESS_MAIN(TestDesktopLinkOpener)
#include "tst_DesktopLinkOpener.moc"
