/*
 * Tests the loopback sign-in session, which opens the sign-in page through an opener and waits for
 * the browser's redirect on a listener bound to 127.0.0.1. The helpers play the browser's side:
 * fetch sends one raw HTTP GET and reads the reply until the connection closes. listeningAddresses
 * reads the kernel's socket tables to see whether anything still listens. Attempt and SignIn run
 * the session's coroutines in the background, so a test can act while they wait.
 */
#include "Platform/DesktopLinkOpener.h"
#include "Platform/SystemBrowserWebAuthenticationSession.h"
#include "Services/GoogleDrive/GoogleDriveAuthService.h"
#include "support/FakeGoogleOAuth.h"
#include "support/ProcessProbe.h"
#include "support/SecretServicePrecondition.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <QUuid>

#include <csignal>

namespace {

using ErrorCode = WebAuthenticationSession::ErrorCode;
using namespace std::chrono_literals;

QString browserPath() {
    // The test browser must sit next to the test executable; initTestCase fails the whole case
    // when it is absent.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/kilapo_test_browser");
}

// The local addresses (hex, as the kernel writes them) on which something listens on `port`,
// over IPv4 and IPv6.
QStringList listeningAddresses(quint16 port) {
    QStringList addresses;
    // tcp lists IPv4 sockets and tcp6 lists IPv6 ones; a table that cannot be opened is skipped.
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file{QString::fromLatin1(table)};
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = file.readAll().split('\n');
        // mid(1) skips the header line. The empty last line left by the final newline has too few
        // fields and is skipped as well.
        for (const QByteArray &line : lines.mid(1)) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // Field 3 is the socket state in hex, and field 1 is the local address and port,
            // written as hexaddress:hexport.
            if (fields.size() < 4 || fields.at(3) != "0A") // LISTEN
                continue;
            const QList<QByteArray> local = fields.at(1).split(':');
            // The port is hex, so port 8080 appears as 1F90. The address is kept as the kernel
            // wrote it.
            if (local.size() == 2 && local.at(1).toUInt(nullptr, 16) == port)
                addresses.append(QString::fromLatin1(local.at(0)));
        }
    }
    return addresses;
}

struct Fetched {
    bool connected = false;
    QByteArray bytes;
    // HTTP/1.1 and a space take bytes 0 to 8, so the status code is bytes 9 to 11: HTTP/1.1 400
    // Bad Request gives 400. Short or non-numeric bytes give 0.
    [[nodiscard]] int status() const { return bytes.mid(9, 3).toInt(); }
    // The body starts after the first blank line. With no blank line, indexOf gives -1, so the
    // result starts at index 3.
    [[nodiscard]] QByteArray body() const { return bytes.mid(bytes.indexOf("\r\n\r\n") + 4); }
};

// A browser's request for `target` on the loopback port, read to the end of the answer.
Fetched fetch(quint16 port, const QByteArray &target) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    Fetched fetched;
    // Waits up to 5 s for the connection to settle. A time-out, or any state other than connected,
    // returns connected false with no bytes, which is how the tests detect a closed port.
    if (!QTest::qWaitFor(
            [&] {
                return socket.state() != QAbstractSocket::ConnectingState &&
                       socket.state() != QAbstractSocket::HostLookupState;
            },
            5000) ||
        socket.state() != QAbstractSocket::ConnectedState)
        return fetched;
    fetched.connected = true;
    // Sends no Connection header, so collecting the reply depends on the server closing the
    // socket.
    socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                 "\r\n\r\n");
    // Collects bytes until the server closes the connection or 5 s pass; the readAll that follows
    // catches anything that arrived with the close.
    QTest::qWaitFor(
        [&] {
            fetched.bytes += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        5000);
    fetched.bytes += socket.readAll();
    return fetched;
}

// An executable shell script with that body.
QString writeScript(const QString &path, const QByteArray &body) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the script");
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// PATH with a folder of stand-ins first, for as long as it lives.
struct PathFirst {
    QByteArray previous = qgetenv("PATH");
    // The folder goes before the old PATH, so a script named like a system program is found first.
    explicit PathFirst(const QString &folder) { qputenv("PATH", folder.toUtf8() + ':' + previous); }
    // Puts back the exact old value when the scope ends, even when a failed check returns early.
    ~PathFirst() { qputenv("PATH", previous); }
};

// Runs one attempt of the session while the test plays the browser.
struct Attempt {
    SystemBrowserWebAuthenticationSession &session;
    std::optional<WebAuthenticationSession::Result> outcome;
    QCoro::Task<void> running;

    // QCoro tasks run at once up to their first suspension, so the attempt is already waiting when
    // the constructor returns. The session must outlive the attempt.
    Attempt(SystemBrowserWebAuthenticationSession &s, const QString &state)
        : session(s), running(run(state)) {}
    QCoro::Task<void> run(QString state) {
        auto result =
            co_await session.authenticate(QUrl(QStringLiteral("https://example.com")), state);
        // Set only when authenticate finishes, so an empty outcome means the attempt is still
        // waiting.
        outcome = result;
    }
};

// Runs a whole sign-in of the service in the session.
struct SignIn {
    std::optional<tl::expected<bool, GoogleDriveAuthService::SignInError>> outcome;
    QCoro::Task<void> running;

    SignIn(GoogleDriveAuthService &drive, WebAuthenticationSession &session)
        : running(run(drive, session)) {}
    QCoro::Task<void> run(GoogleDriveAuthService &drive, WebAuthenticationSession &session) {
        auto result = co_await drive.connectAccount(&session);
        outcome = result;
    }
};

} // namespace

class TestSystemBrowserWebAuthenticationSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Fails the whole case when the test browser is missing, and prints the path that was checked.
    void initTestCase() { QVERIFY2(QFile::exists(browserPath()), qPrintable(browserPath())); }

    // The whole road with a browser in a process of its own: it opens Google's page, which
    // sends it on to the booth's listener; the booth then finishes the sign-in, secret
    // included.
    void browserProcessCompletesASignIn() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        FakeGoogleOAuth google;
        auto keychain =
            std::make_shared<KeychainStore>(QStringLiteral("id.sorvalind.kilapo.test-") +
                                            QUuid::createUuid().toString(QUuid::WithoutBraces));
        GoogleDriveAuthService drive(keychain, FakeGoogleOAuth::client(), google.endpoints());

        QProcess browser;
        QStringList addressesWhileOpen;
        quint16 port = 0;
        // The opener needs the session's port, but the session does not exist yet when the lambda
        // is built. The pointer is set right after construction, before connectAccount can call
        // the opener.
        SystemBrowserWebAuthenticationSession *sessionPtr = nullptr;
        SystemBrowserWebAuthenticationSession session([&](const QUrl &page) {
            port = sessionPtr->listeningPort();
            // Read while the listener is open, because it closes once the single redirect has been
            // taken.
            addressesWhileOpen = listeningAddresses(port);
            browser.start(browserPath(), {page.toString(QUrl::FullyEncoded)});
            return true;
        });
        sessionPtr = &session;

        const auto connected = await(drive.connectAccount(&session));
        QVERIFY2(connected.has_value(), "the sign-in failed");
        QCOMPARE(*connected, true);
        QCOMPARE(drive.account()->email, FakeGoogleOAuth::accountEmail);
        QVERIFY(port != 0);
        // 127.0.0.1 only, as the kernel lists it.
        QCOMPARE(addressesWhileOpen, QStringList(QStringLiteral("0100007F")));

        QVERIFY(QTest::qWaitFor([&] { return browser.state() == QProcess::NotRunning; }, 10000));
        QCOMPARE(browser.exitCode(), 0);
        const QByteArray shown = browser.readAllStandardOutput();
        QVERIFY(shown.startsWith("<!DOCTYPE html>"));
        QVERIFY(shown.contains(SystemBrowserWebAuthenticationSession::returnPage));
        // Exactly one token exchange, carrying the client secret and a loopback redirect with the
        // listener's port, shows the code was exchanged once, with a matching redirect.
        const auto exchange = google.requestsTo(QString::fromLatin1(FakeGoogleOAuth::tokenPath));
        QCOMPARE(exchange.size(), 1);
        QCOMPARE(exchange.first().formValue(QStringLiteral("client_secret")),
                 FakeGoogleOAuth::clientSecret);
        QCOMPARE(exchange.first().formValue(QStringLiteral("redirect_uri")),
                 QStringLiteral("http://127.0.0.1:%1").arg(port));
        // Closed once the one request was taken.
        QVERIFY(listeningAddresses(port).isEmpty());
        // Beyond being gone from the kernel's table, the port must also refuse a real connection.
        QVERIFY(!fetch(port, "/").connected);
        // Removes the secret that the sign-in stored.
        await(keychain->remove(KeychainStore::Key::googleDrive));
    }

    void wrongRequestsAreRefusedAndTheAttemptWaits() {
        SystemBrowserWebAuthenticationSession session([](const QUrl &) { return true; });
        const QUrl redirect = session.listen().value();
        QCOMPARE(redirect.host(), QStringLiteral("127.0.0.1"));
        const quint16 port = quint16(redirect.port());
        QCOMPARE(session.listeningPort(), port);
        Attempt attempt(session, QStringLiteral("the-state"));

        // Each target is wrong in one way: another state, no state, a path with no query, or the
        // right query on a path other than /. Each gets 400 and leaves the attempt waiting, so the
        // listener stays open for the next request.
        for (const QByteArray &target :
             {QByteArrayLiteral("/?state=other&code=c"), QByteArrayLiteral("/?code=c"),
              QByteArrayLiteral("/favicon.ico"), QByteArrayLiteral("/x?state=the-state&code=c")}) {
            const Fetched refused = fetch(port, target);
            QVERIFY2(refused.connected, target.constData());
            QCOMPARE(refused.status(), 400);
            QVERIFY(!attempt.outcome);
        }

        // The right state on path / is accepted, and the code, slash included, comes back
        // unchanged in the callback.
        const Fetched taken = fetch(port, "/?state=the-state&code=4/0Ab&scope=openid");
        QCOMPARE(taken.status(), 200);
        // A small page, as Google recommends for the loopback redirect.
        QVERIFY(taken.bytes.contains("Content-Type: text/html; charset=utf-8"));
        QVERIFY(taken.body().startsWith("<!DOCTYPE html>"));
        QVERIFY(taken.body().contains(SystemBrowserWebAuthenticationSession::returnPage));
        QTRY_VERIFY(attempt.outcome.has_value());
        const QUrl callback = attempt.outcome->value();
        QCOMPARE(QUrlQuery(callback).queryItemValue(QStringLiteral("code")),
                 QStringLiteral("4/0Ab"));
        QCOMPARE(QUrlQuery(callback).queryItemValue(QStringLiteral("state")),
                 QStringLiteral("the-state"));

        // A second request finds nothing listening.
        QCOMPARE(session.listeningPort(), quint16(0));
        QVERIFY(!fetch(port, "/?state=the-state&code=again").connected);
    }

    void endingsCloseThePort_data() {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<ErrorCode>("expected");
        QTest::newRow("cancel") << QStringLiteral("cancel") << ErrorCode::canceledLogin;
        QTest::newRow("time-out") << QStringLiteral("time-out") << ErrorCode::timedOut;
        QTest::newRow("no browser")
            << QStringLiteral("no browser") << ErrorCode::browserUnavailable;
        // Calling listen again while an attempt waits ends that attempt as a cancel.
        QTest::newRow("a new attempt")
            << QStringLiteral("listen again") << ErrorCode::canceledLogin;
    }

    void endingsCloseThePort() {
        QFETCH(QString, ending);
        QFETCH(ErrorCode, expected);
        // The launcher answers false only in the no browser row. The time-out row uses 100 ms so
        // it ends quickly; the other rows allow a minute, so only the ending under test can end
        // them.
        SystemBrowserWebAuthenticationSession session(
            [&](const QUrl &) { return ending != QLatin1String("no browser"); },
            ending == QLatin1String("time-out") ? 100ms : 60000ms);
        const quint16 port = quint16(session.listen().value().port());
        Attempt attempt(session, QStringLiteral("s"));
        if (ending == QLatin1String("cancel"))
            session.cancel();
        if (ending == QLatin1String("listen again"))
            QVERIFY(session.listen().has_value());
        QTRY_VERIFY(attempt.outcome.has_value());
        QCOMPARE(attempt.outcome->error().code, expected);
        // Whatever the ending, the port is gone from the kernel's listening table and refuses
        // connections.
        QVERIFY(listeningAddresses(port).isEmpty());
        QVERIFY(!fetch(port, "/?state=s&code=c").connected);
    }

    // The desktop's own opener reports success even when it finds no browser: the sign-in asks
    // the desktop for an https handler first and, when it names none, ends at once with its
    // listener closed, nothing launched. A desktop slow to answer (a booth busy rendering a
    // session) or not answering in time still gets the page.
    void desktopWithoutAnHttpsHandlerEndsTheSignInAtOnce_data() {
        QTest::addColumn<QByteArray>("query");   // the stand-in's script; none: no program at all
        QTest::addColumn<int>("queryTimeoutMs"); // 0: the opener's own
        QTest::addColumn<bool>("handled");
        QTest::newRow("a handler named") << QByteArray("echo firefox-esr.desktop") << 0 << true;
        QTest::newRow("a handler named after 5 s")
            << QByteArray("sleep 5; echo firefox-esr.desktop") << 0 << true;
        // The query sleeps far longer than its 300 ms limit, so this row checks that an unanswered
        // query still leads to a launch.
        QTest::newRow("no answer in time") << QByteArray("exec sleep 600") << 300 << true;
        QTest::newRow("none named") << QByteArray("exit 0") << 0 << false;
        QTest::newRow("the query fails") << QByteArray("exit 1") << 0 << false;
        QTest::newRow("none named after 5 s") << QByteArray("sleep 5; exit 0") << 0 << false;
        QTest::newRow("no xdg-mime at all") << QByteArray() << 0 << false;
    }

    void desktopWithoutAnHttpsHandlerEndsTheSignInAtOnce() {
        QFETCH(QByteArray, query);
        QFETCH(int, queryTimeoutMs);
        QFETCH(bool, handled);
        KILAPO_REQUIRE_SECRET_SERVICE();
        auto keychain =
            std::make_shared<KeychainStore>(QStringLiteral("id.sorvalind.kilapo.test-") +
                                            QUuid::createUuid().toString(QUuid::WithoutBraces));
        // Google's own endpoints: the desktop only takes https pages. Nothing is sent there.
        GoogleDriveAuthService drive(keychain, FakeGoogleOAuth::client());
        QTemporaryDir dir;
        // A null query picks a program name that is not on PATH, so starting the query itself
        // fails.
        const QString program = query.isNull()
                                    ? QStringLiteral("kilapo-no-such-program")
                                    : writeScript(dir.filePath(QStringLiteral("xdg-mime")), query);
        QList<QUrl> launched;
        // Like xdg-open, the launcher says yes whatever it finds.
        auto desktop = std::make_unique<DesktopLinkOpener>(
            QStringList{program},
            [&](const QUrl &url) {
                launched.append(url);
                return true;
            },
            queryTimeoutMs > 0 ? std::chrono::milliseconds(queryTimeoutMs)
                               : DesktopLinkOpener::defaultQueryTimeout);
        SystemBrowserWebAuthenticationSession session(std::move(desktop));

        QElapsedTimer clock;
        clock.start();
        SignIn signIn(drive, session);
        auto &outcome = signIn.outcome;
        // Waits for whichever event decides the row: a launch when a handler is expected,
        // otherwise the sign-in's result. The 60 s limit covers the rows that sleep 5 s.
        QTRY_VERIFY_WITH_TIMEOUT(handled ? launched.size() == 1 : outcome.has_value(), 60000);
        if (handled) {
            // The page went to the browser; the listener waits for it.
            QVERIFY(!outcome);
            const QUrl redirect(
                QUrlQuery(launched.first()).queryItemValue(QStringLiteral("redirect_uri")));
            // The page handed to the launcher carries redirect_uri, and the port in it must be the
            // one the session listens on.
            QCOMPARE(int(session.listeningPort()), redirect.port());
            session.cancel();
            QTRY_VERIFY(outcome.has_value());
            // A cancelled sign-in ends as the value false, not as an error.
            QCOMPARE(*outcome, (tl::expected<bool, GoogleDriveAuthService::SignInError>(false)));
        } else {
            // Well before the sign-in's own time-out of minutes.
            QVERIFY(clock.elapsed() < 60000);
            QVERIFY(launched.isEmpty());
            QVERIFY(!outcome->has_value());
            // The sign-in error is a variant. get_if gives null unless the variant holds a session
            // error, and QVERIFY then fails.
            const auto *error = std::get_if<WebAuthenticationSession::Error>(&outcome->error());
            QVERIFY(error);
            QCOMPARE(error->code, ErrorCode::browserUnavailable);
            QCOMPARE(GoogleDriveAuthService::signInMessage(outcome->error()),
                     QStringLiteral("This device has no web browser for the Google sign-in. "
                                    "Install one with scripts/install-deps, then try again."));
        }
        // In both branches the listener ends up closed and no account is connected.
        QCOMPARE(session.listeningPort(), quint16(0));
        QVERIFY(!drive.isConnected());
    }

    // Asking the desktop for its browser takes a moment, on a busy booth many seconds; an
    // attempt that ends meanwhile stops asking at once and launches nothing, not even once
    // the desktop has answered.
    void anAttemptEndedWhileTheDesktopIsAskedLaunchesNoBrowser_data() {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("answers"); // else the desktop never answers
        QTest::addColumn<ErrorCode>("expected");
        for (const bool answers : {true, false}) {
            const char *desktop = answers ? "answering" : "silent";
            QTest::addRow("cancel, %s desktop", desktop)
                << QStringLiteral("cancel") << answers << ErrorCode::canceledLogin;
            QTest::addRow("time-out, %s desktop", desktop)
                << QStringLiteral("time-out") << answers << ErrorCode::timedOut;
            QTest::addRow("a new attempt, %s desktop", desktop)
                << QStringLiteral("listen again") << answers << ErrorCode::canceledLogin;
        }
    }

    void anAttemptEndedWhileTheDesktopIsAskedLaunchesNoBrowser() {
        QFETCH(QString, ending);
        QFETCH(bool, answers);
        QFETCH(ErrorCode, expected);
        QTemporaryDir dir;
        const QString queryPid = dir.filePath(QStringLiteral("query.pid"));
        const QString childPid = dir.filePath(QStringLiteral("child.pid"));
        // The silent desktop outlasts any wait of this test: only the attempt's end stops it, and
        // what it started with it.
        const QString query =
            writeScript(dir.filePath(QStringLiteral("query")),
                        answers ? QByteArray("sleep 0.4; echo firefox-esr.desktop")
                                : QByteArray("sleep 600 &\necho $! > '" + childPid.toUtf8() +
                                             "'\necho $$ > '" + queryPid.toUtf8() + "'\nwait"));
        QList<QUrl> launched;
        auto desktop = std::make_unique<DesktopLinkOpener>(
            QStringList{query},
            [&](const QUrl &url) {
                launched.append(url);
                return true;
            },
            std::chrono::minutes(10));
        // The 10-minute query limit means only the end of the attempt can stop the query; the
        // time-out rows end the attempt after 100 ms.
        SystemBrowserWebAuthenticationSession session(
            std::move(desktop), ending == QLatin1String("time-out") ? 100ms : 60000ms);
        // listen must come before the attempt; authenticate without it fails with listenFailed.
        QVERIFY(session.listen().has_value());
        Attempt attempt(session, QStringLiteral("s"));
        // Ended while the query runs; the time-out may come before it has written its pid.
        if (!answers && ending != QLatin1String("time-out"))
            QTRY_VERIFY(ProcessProbe::readPid(queryPid) > 0);
        if (ending == QLatin1String("cancel"))
            session.cancel();
        if (ending == QLatin1String("listen again"))
            QVERIFY(session.listen().has_value());
        // The 20 s limit allows for a busy machine. Each ending must give its error code while the
        // query is still sleeping or running.
        QTRY_VERIFY_WITH_TIMEOUT(attempt.outcome.has_value(), 20000);
        QCOMPARE(attempt.outcome->error().code, expected);

        // The answering query replies after 0.4 s. Waiting 0.8 s lets that answer arrive, so the
        // check below shows the answer launches nothing.
        if (answers) {
            // Past the desktop's answer.
            QTest::qWait(800);
        } else if (const qint64 pid = ProcessProbe::readPid(queryPid); pid > 0) {
            // Reached only when the query wrote its pid; in a time-out row it may not have, and
            // these checks are then skipped.
            const qint64 child = ProcessProbe::readPid(childPid);
            // Kills a surviving child, so a failed check does not leave a 600 s sleep running.
            const auto cleanUp = qScopeGuard([&] {
                if (ProcessProbe::runs(child))
                    ::kill(pid_t(child), SIGKILL);
            });
            QTRY_VERIFY(!ProcessProbe::runs(pid));
            QTRY_VERIFY(!ProcessProbe::runs(child));
        }
        // No row may launch the browser, whether or not the desktop answered.
        QVERIFY(launched.isEmpty());
    }

    // The desktop's opener starts the browser and waits for it. An attempt that ends without
    // the browser coming back ends them both (a browser started cold shows its window only
    // seconds later, over whatever the booth shows then); one the browser came back to leaves
    // the browser open.
    void anAttemptEndedWithoutTheBrowserEndsWhatItLaunched_data() {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("browserRuns");
        QTest::newRow("cancelled") << QStringLiteral("cancel") << false;
        QTest::newRow("timed out") << QStringLiteral("time-out") << false;
        QTest::newRow("the browser came back") << QStringLiteral("connected") << true;
    }

    void anAttemptEndedWithoutTheBrowserEndsWhatItLaunched() {
        QFETCH(QString, ending);
        QFETCH(bool, browserRuns);
        QTemporaryDir dir;
        const QString browserPid = dir.filePath(QStringLiteral("browser.pid"));
        const QString openerPid = dir.filePath(QStringLiteral("opener.pid"));
        // xdg-open as it runs a browser from a desktop file: it waits for it.
        writeScript(dir.filePath(QStringLiteral("xdg-open")), "echo $$ > '" + openerPid.toUtf8() +
                                                                  "'\nsleep 60 &\necho $! > '" +
                                                                  browserPid.toUtf8() + "'\nwait");
        // The opener's handler query here is plain echo, which names a handler at once. The launch
        // then reaches the xdg-open script written above.
        const PathFirst path(dir.path());
        auto desktop = std::make_unique<DesktopLinkOpener>(
            QStringList{QStringLiteral("echo"), QStringLiteral("firefox-esr.desktop")});
        SystemBrowserWebAuthenticationSession session(
            std::move(desktop), ending == QLatin1String("time-out") ? 1500ms : 60000ms);
        const quint16 port = quint16(session.listen().value().port());
        Attempt attempt(session, QStringLiteral("s"));
        QTRY_VERIFY(ProcessProbe::readPid(browserPid) > 0);
        const qint64 browser = ProcessProbe::readPid(browserPid);
        const qint64 opener = ProcessProbe::readPid(openerPid);
        QVERIFY(ProcessProbe::runs(browser));
        // Kills whatever survives, so a failed check does not leave the 60 s sleep or the script
        // that waits for it running.
        const auto cleanUp = qScopeGuard([&] {
            for (const qint64 pid : {browser, opener}) {
                if (ProcessProbe::runs(pid))
                    ::kill(pid_t(pid), SIGKILL);
            }
        });

        if (ending == QLatin1String("cancel"))
            session.cancel();
        if (ending == QLatin1String("connected"))
            QCOMPARE(fetch(port, "/?state=s&code=c").status(), 200);
        QTRY_VERIFY_WITH_TIMEOUT(attempt.outcome.has_value(), 10000);
        if (browserRuns) {
            QVERIFY(attempt.outcome->has_value());
            // A short wait shows that an attempt which succeeded leaves both processes alone
            // rather than ending them a moment later.
            QTest::qWait(300);
            QVERIFY(ProcessProbe::runs(browser));
            QVERIFY(ProcessProbe::runs(opener));
        } else {
            QVERIFY(!attempt.outcome->has_value());
            QTRY_VERIFY(!ProcessProbe::runs(browser));
            QTRY_VERIFY(!ProcessProbe::runs(opener));
        }
    }

    void authenticateWithoutListeningFails() {
        bool opened = false;
        // The assignment sets opened to true whenever the opener is called, and also gives that
        // true back as the opener's answer.
        SystemBrowserWebAuthenticationSession session([&](const QUrl &) { return opened = true; });
        const auto result =
            await(session.authenticate(QUrl(QStringLiteral("https://x")), QStringLiteral("s")));
        // Without a prior listen, authenticate fails with listenFailed and never opens the page.
        QCOMPARE(result.error().code, ErrorCode::listenFailed);
        QVERIFY(!opened);
    }

    void oversizedRequestIsRefused() {
        SystemBrowserWebAuthenticationSession session([](const QUrl &) { return true; });
        const quint16 port = quint16(session.listen().value().port());
        Attempt attempt(session, QStringLiteral("s"));
        // A code of maxHeadBytes alone, plus the request line and Host header, pushes the head
        // over the limit. The result is 431, while the attempt keeps waiting until cancel.
        const Fetched refused =
            fetch(port, "/?state=s&code=" +
                            QByteArray(SystemBrowserWebAuthenticationSession::maxHeadBytes, 'a'));
        QCOMPARE(refused.status(), 431);
        QVERIFY(!attempt.outcome);
        session.cancel();
        QTRY_VERIFY(attempt.outcome.has_value());
    }
};

QTEST_GUILESS_MAIN(TestSystemBrowserWebAuthenticationSession)
#include "tst_SystemBrowserWebAuthenticationSession.moc"
