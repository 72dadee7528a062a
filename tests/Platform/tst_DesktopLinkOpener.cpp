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

// The desktop's browser is asked for only when the desktop names an https handler, and only
// for https addresses with a host.
class TestDesktopLinkOpener : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensOnlyWithAHandler_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("launcherAnswer");
        QTest::addColumn<bool>("launched");
        QTest::addColumn<bool>("opened");
        const QString drive = QStringLiteral("https://drive.google.com/drive/folders/a%2Fb");
        QTest::newRow("handler named") << "echo firefox.desktop" << drive << true << true << true;
        QTest::newRow("launcher refuses")
            << "echo firefox.desktop" << drive << false << true << false;
        QTest::newRow("no handler") << "exit 0" << drive << true << false << false;
        QTest::newRow("blank answer") << "echo '  '" << drive << true << false << false;
        QTest::newRow("query fails")
            << "echo firefox.desktop; exit 4" << drive << true << false << false;
        QTest::newRow("plain http") << "echo firefox.desktop"
                                    << "http://example.com/x" << true << false << false;
        QTest::newRow("no host") << "echo firefox.desktop"
                                 << "https:///x" << true << false << false;
        QTest::newRow("file address") << "echo firefox.desktop"
                                      << "file:///etc/passwd" << true << false << false;
    }

    void opensOnlyWithAHandler() {
        QFETCH(QString, body);
        QFETCH(QString, address);
        QFETCH(bool, launcherAnswer);
        QFETCH(bool, launched);
        QFETCH(bool, opened);
        QTemporaryDir dir;
        QList<QUrl> handed;
        DesktopLinkOpener opener({script(dir, body)}, [&](const QUrl &url) {
            handed.append(url);
            return launcherAnswer;
        });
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
