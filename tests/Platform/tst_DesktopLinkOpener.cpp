#include "Platform/DesktopLinkOpener.h"
#include "support/ProcessProbe.h"
#include "support/TestDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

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

// The longest the event loop went without running a timer that ticks every 50 ms.
class LoopWatch {
public:
    LoopWatch() {
        m_since.start();
        QObject::connect(&m_tick, &QTimer::timeout, &m_tick,
                         [this] { m_longest = std::max(m_longest, m_since.restart()); });
        m_tick.start(50);
    }
    [[nodiscard]] qint64 longestGapMs() const { return std::max(m_longest, m_since.elapsed()); }

private:
    QTimer m_tick;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

// Opens an address, noting whether the query still ran when the answer came.
struct Opening {
    std::optional<bool> opened;
    bool queryRanAtAnswer = false;
    QCoro::Task<void> running;

    Opening(DesktopLinkOpener &opener, ExternalLinkOpener::StillWanted stillWanted,
            QString queryPid)
        : running(run(opener, std::move(stillWanted), std::move(queryPid))) {}
    QCoro::Task<void> run(DesktopLinkOpener &opener, ExternalLinkOpener::StillWanted stillWanted,
                          QString queryPid) {
        auto opening =
            opener.openWhile(QUrl(QStringLiteral("https://accounts.google.com/")), stillWanted);
        const bool answer = co_await std::move(opening);
        queryRanAtAnswer = ProcessProbe::runs(ProcessProbe::readPid(queryPid));
        opened = answer;
    }
};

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

    // A query that is no longer waited for (the page no longer wanted, or no answer in time)
    // ends with all it started: xdg-mime is a shell script, and what it started would
    // otherwise outlive it, one more each sign-in. The answer waits for neither, even for a
    // query slow to end: the caller is the GUI thread.
    void aQueryNoLongerWaitedForEndsWithAllItStarted_data() {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("quickToEnd");
        QTest::addColumn<bool>("opened");
        for (const bool quick : {true, false}) {
            const char *query = quick ? "a query" : "a query slow to end";
            QTest::addRow("%s no longer wanted", query)
                << QStringLiteral("cancel") << quick << false;
            QTest::addRow("%s without an answer in time", query)
                << QStringLiteral("time-out") << quick << true;
        }
    }

    void aQueryNoLongerWaitedForEndsWithAllItStarted() {
        QFETCH(QString, ending);
        QFETCH(bool, quickToEnd);
        QFETCH(bool, opened);
        QTemporaryDir dir;
        const QString queryPid = dir.filePath(QStringLiteral("query.pid"));
        const QString childPid = dir.filePath(QStringLiteral("child.pid"));
        // Started, the query names its child and itself, then waits for ever. One slow to end
        // ignores the polite request to; so does its child.
        const QString body = QString(quickToEnd ? "" : "trap '' TERM\n") +
                             QStringLiteral("sleep 300 &\necho $! > '%1'\necho $$ > '%2'\nwait")
                                 .arg(childPid, queryPid);
        const bool timesOut = ending == QLatin1String("time-out");
        QList<QUrl> handed;
        // Ample time to start on a busy machine: the query's pids are taken before it times out.
        DesktopLinkOpener opener(
            {script(dir, body)},
            [&](const QUrl &url) {
                handed.append(url);
                return true;
            },
            timesOut ? std::chrono::milliseconds(3000) : std::chrono::minutes(10));
        bool wanted = true;
        Opening opening(
            opener, [&] { return wanted; }, queryPid);
        QTRY_VERIFY(ProcessProbe::readPid(queryPid) > 0);
        const qint64 query = ProcessProbe::readPid(queryPid);
        const qint64 child = ProcessProbe::readPid(childPid);
        const auto cleanUp = qScopeGuard([&] {
            for (const qint64 pid : {query, child}) {
                if (ProcessProbe::runs(pid))
                    ::kill(pid_t(pid), SIGKILL);
            }
        });
        QVERIFY(ProcessProbe::runs(child));
        QVERIFY(!opening.opened);

        const LoopWatch loop;
        if (!timesOut)
            wanted = false;
        QTRY_VERIFY_WITH_TIMEOUT(opening.opened.has_value(), 20000);
        QCOMPARE(*opening.opened, opened);
        QCOMPARE(handed.size(), opened ? 1 : 0);
        // The answer did not wait for a query that takes its time to end.
        if (!quickToEnd)
            QVERIFY(opening.queryRanAtAnswer);
        QTRY_VERIFY_WITH_TIMEOUT(!ProcessProbe::runs(child), 20000);
        QTRY_VERIFY(!ProcessProbe::runs(query));
        // Nothing held up the event loop meanwhile: far less than the seconds a wait for the
        // query could take.
        QVERIFY2(loop.longestGapMs() < 5000, qPrintable(QString::number(loop.longestGapMs())));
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
