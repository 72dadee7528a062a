/*
 * Tests the hand-over of OAuth redirect URLs from a second launch of the program to the running
 * one over a local socket. CallbackUrlReceiver listens on a socket path in a temporary folder;
 * launch() runs the kilapo_callback_launcher helper with the scheme and socket in its environment
 * and returns its exit code, read here as 0 when the URL reached a listener, 1 when nobody listens
 * and 3 when the arguments are not a callback. SystemBrowserWebAuthenticationSession opens a page
 * through the function it is given and waits on the receiver for a URL on its scheme, while
 * GoogleDriveAuthService drives it against FakeGoogleOAuth. Each test uses its own socket name, so
 * listeners never meet.
 */
#include "Platform/CallbackHandOver.h"
#include "Platform/CallbackUrlReceiver.h"
#include "Platform/SystemBrowserWebAuthenticationSession.h"
#include "Services/GoogleDrive/GoogleDriveAuthService.h"
#include "support/FakeGoogleOAuth.h"
#include "support/SecretServicePrecondition.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <QUuid>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using ErrorCode = WebAuthenticationSession::ErrorCode;

// A client id and its reversed form, the scheme the redirect URLs use.
const QString clientId = QStringLiteral("123456-abcdef.apps.googleusercontent.com");
const QString scheme = QStringLiteral("com.googleusercontent.apps.123456-abcdef");

QString launcherPath() {
    // The helper is expected beside the test binary; initTestCase stops the run if it is missing.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/kilapo_callback_launcher");
}

// Runs the stand-in second launch with the arguments, as the desktop would, and answers its
// exit code.
int launch(const QStringList &arguments, const QString &server,
           const QString &launchScheme = scheme) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The helper reads the scheme to accept and the socket to send to from these variables, so
    // each test points it at its own receiver.
    environment.insert(QStringLiteral("KILAPO_CALLBACK_SCHEME"), launchScheme);
    environment.insert(QStringLiteral("KILAPO_CALLBACK_SERVER"), server);
    process.setProcessEnvironment(environment);
    process.start(launcherPath(), arguments);
    // -1 when the helper cannot start at all.
    if (!process.waitForStarted())
        return -1;
    // The booth answers from this process's event loop: keep it turning.
    QDeadlineTimer deadline(20000);
    // Polls every 10 ms for up to 20 seconds; a blocking wait would leave the receiver's answer
    // stuck.
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(10);
    // A crash gives -2, so it never passes for an exit code of 0, 1 or 3.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
}

} // namespace

class TestCallbackHandOver : public QObject {
    Q_OBJECT

private:
    // Sockets live in a temporary folder removed with the test object, so runs leave no files
    // behind.
    QTemporaryDir m_dir;
    QString socketPath(const QString &name = QStringLiteral("callback")) const {
        return m_dir.filePath(name);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY2(QFile::exists(launcherPath()), qPrintable(launcherPath()));
    }

    void defaultSocketIsInTheRuntimeFolder() {
        const QString name = CallbackHandOver::defaultServerName();
        // The default socket sits in the user's runtime folder under a fixed name, so a second
        // launch finds it unaided.
        QVERIFY(name.startsWith(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)));
        QVERIFY(name.endsWith(QStringLiteral("/id.sorvalind.kilapo.oauth-callback")));
    }

    // The whole road: the browser's redirect starts a second process, which hands the URL to
    // this one, whose sign-in then completes against the fake Google.
    void secondLaunchCompletesASignIn() {
        // Requires a running secret service, since the sign-in writes to the keychain.
        KILAPO_REQUIRE_SECRET_SERVICE();
        const QString server = socketPath(QStringLiteral("sign-in"));
        CallbackUrlReceiver receiver;
        QVERIFY(receiver.listen(server));

        FakeGoogleOAuth google;
        // The fake answers the token exchange, then the user-info request, in that order.
        google.queue(QString::fromLatin1(FakeGoogleOAuth::tokenPath),
                     FakeGoogleOAuth::tokenAnswer(QStringLiteral("access-1"), 3599,
                                                  QStringLiteral("refresh-1")));
        google.queue(QString::fromLatin1(FakeGoogleOAuth::userInfoPath),
                     {200, R"({"email":"booth@example.com"})"});
        // A keychain named with a fresh UUID, so runs never share stored credentials; its entry is
        // removed at the end.
        auto keychain =
            std::make_shared<KeychainStore>(QStringLiteral("id.sorvalind.kilapo.test-") +
                                            QUuid::createUuid().toString(QUuid::WithoutBraces));
        GoogleDriveAuthService drive(keychain, clientId, google.endpoints());

        int launcherExit = -1;
        QProcess browserLaunch;
        // Stands in for the browser: instead of opening the page it starts the helper as the
        // redirect would.
        SystemBrowserWebAuthenticationSession session(&receiver, [&](const QUrl &page) {
            // What Google's redirect (the code unencoded, as Google sends it) and the
            // desktop's URL handler amount to.
            const QString state = QUrlQuery(page).queryItemValue(QStringLiteral("state"));
            // The state is copied from the page opened, so the redirect carries the same state the
            // attempt sent.
            const QString callback = scheme + QStringLiteral(":/oauth2redirect?state=") + state +
                                     QStringLiteral("&code=4/0AbCd&scope=email%20openid");
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("KILAPO_CALLBACK_SCHEME"), scheme);
            environment.insert(QStringLiteral("KILAPO_CALLBACK_SERVER"), server);
            browserLaunch.setProcessEnvironment(environment);
            QObject::connect(&browserLaunch, &QProcess::finished,
                             [&](int code) { launcherExit = code; });
            // start() does not block: the helper runs while await() keeps the event loop turning
            // for the receiver.
            browserLaunch.start(launcherPath(), {callback});
            return true;
        });

        const auto connected = await(drive.connectAccount(&session));
        QVERIFY(connected.has_value());
        QCOMPARE(*connected, true);
        QCOMPARE(drive.account()->email, QStringLiteral("booth@example.com"));
        // The code reached the token request exactly as the redirect carried it.
        QCOMPARE(google.requestsTo(QString::fromLatin1(FakeGoogleOAuth::tokenPath))
                     .first()
                     .formValue(QStringLiteral("code")),
                 QStringLiteral("4/0AbCd"));
        // The helper may exit after the sign-in has finished, so its exit code is waited for.
        QTRY_COMPARE(launcherExit, 0);
        await(keychain->remove(KeychainStore::Key::googleDrive));
    }

    // Staff close the attempt in the booth while the browser is open: nothing is stored.
    void cancelledSignInGivesFalse() {
        CallbackUrlReceiver receiver;
        QVERIFY(receiver.listen(socketPath(QStringLiteral("cancel"))));
        FakeGoogleOAuth google;
        auto keychain =
            std::make_shared<KeychainStore>(QStringLiteral("id.sorvalind.kilapo.test-") +
                                            QUuid::createUuid().toString(QUuid::WithoutBraces));
        GoogleDriveAuthService drive(keychain, clientId, google.endpoints());
        bool opened = false;
        SystemBrowserWebAuthenticationSession session(&receiver, [&](const QUrl &) {
            opened = true;
            return true;
        });
        // Kept as a pending result so the attempt can be cancelled once the page has opened.
        auto connecting = drive.connectAccount(&session);
        QTRY_VERIFY(opened);
        session.cancel();
        const auto connected = await(std::move(connecting));
        QVERIFY(connected.has_value());
        // A cancel is an answer of false, not an error, and nothing reaches the fake Google.
        QCOMPARE(*connected, false);
        QVERIFY(!drive.account());
        QVERIFY(google.requests().isEmpty());
        // A callback arriving after the cancel finds nothing waiting.
        QCOMPARE(
            launch({scheme + QStringLiteral(":/oauth2redirect?code=late")}, receiver.serverName()),
            0);
        QVERIFY(!drive.account());
    }

    void ordinaryLaunchIsNotHandedOver_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no arguments") << QStringList{};
        QTest::newRow("an option") << QStringList{QStringLiteral("--fullscreen")};
        // A web page carrying a code is still not a callback: only the booth's scheme is.
        QTest::newRow("a web page") << QStringList{QStringLiteral("https://example.com/?code=1")};
        QTest::newRow("a file") << QStringList{QStringLiteral("/home/booth/photo.jpg")};
    }

    void ordinaryLaunchIsNotHandedOver() {
        QFETCH(QStringList, arguments);
        CallbackUrlReceiver receiver;
        QVERIFY(receiver.listen(socketPath(QStringLiteral("ordinary"))));
        QSignalSpy received(&receiver, &CallbackUrlReceiver::urlReceived);
        // Exit 3, and the receiver hears nothing.
        QCOMPARE(launch(arguments, receiver.serverName()), 3);
        QCOMPARE(received.count(), 0);
    }

    void noRunningBoothIsExitCodeOne() {
        // No receiver on the path: exit 1.
        QCOMPARE(launch({scheme + QStringLiteral(":/oauth2redirect?code=1")},
                        socketPath(QStringLiteral("nobody"))),
                 1);
    }

    void callbackWithNoAttemptWaitingIsDropped() {
        CallbackUrlReceiver receiver;
        QVERIFY(receiver.listen(socketPath(QStringLiteral("idle"))));
        SystemBrowserWebAuthenticationSession session(&receiver, [](const QUrl &) { return true; });
        // Delivered while no attempt waits, so the session drops it.
        QCOMPARE(
            launch({scheme + QStringLiteral(":/oauth2redirect?code=stale")}, receiver.serverName()),
            0);
        // A later attempt does not take the stale callback.
        auto attempt =
            session.authenticate(QUrl(QStringLiteral("https://accounts.example/auth")), scheme);
        // 50 ms gives a kept stale URL time to arrive; the attempt stays pending.
        QTest::qWait(50);
        QVERIFY(!attempt.isReady());
        session.cancel();
        const auto result = await(std::move(attempt));
        // Cancelling a pending attempt fails it with canceledLogin.
        QCOMPARE(result.error().code, ErrorCode::canceledLogin);
    }

    void callbackOnAnotherSchemeIsIgnored() {
        CallbackUrlReceiver receiver;
        QVERIFY(receiver.listen(socketPath(QStringLiteral("other-scheme"))));
        SystemBrowserWebAuthenticationSession session(&receiver, [](const QUrl &) { return true; });
        auto attempt =
            session.authenticate(QUrl(QStringLiteral("https://accounts.example/auth")), scheme);
        const QString other = QStringLiteral("com.example.other");
        // The helper is told the other scheme so it does hand that URL over; the session, waiting
        // on its own scheme, ignores it.
        QCOMPARE(launch({other + QStringLiteral(":/cb?code=1")}, receiver.serverName(), other), 0);
        QTest::qWait(50);
        QVERIFY(!attempt.isReady());
        // The scheme is matched without regard to case: the upper-case URL completes the attempt,
        // carrying code 2.
        QCOMPARE(launch({scheme.toUpper() + QStringLiteral(":/oauth2redirect?code=2")},
                        receiver.serverName()),
                 0);
        const auto result = await(std::move(attempt));
        QVERIFY(result.has_value());
        QCOMPARE(QUrlQuery(*result).queryItemValue(QStringLiteral("code")), QStringLiteral("2"));
    }

    void newAttemptCancelsTheOldOne() {
        CallbackUrlReceiver receiver;
        QVERIFY(receiver.listen(socketPath(QStringLiteral("two-attempts"))));
        QList<QUrl> opened;
        SystemBrowserWebAuthenticationSession session(&receiver, [&](const QUrl &url) {
            opened << url;
            return true;
        });
        auto first =
            session.authenticate(QUrl(QStringLiteral("https://accounts.example/1")), scheme);
        auto second =
            session.authenticate(QUrl(QStringLiteral("https://accounts.example/2")), scheme);
        // A second authenticate() cancels the first, which fails with canceledLogin; the next
        // callback goes to the second, and both pages were opened.
        QCOMPARE(await(std::move(first)).error().code, ErrorCode::canceledLogin);
        QCOMPARE(
            launch({scheme + QStringLiteral(":/oauth2redirect?code=3")}, receiver.serverName()), 0);
        QVERIFY(await(std::move(second)).has_value());
        QCOMPARE(opened.size(), 2);
    }

    void browserThatCannotOpenIsAnError() {
        CallbackUrlReceiver receiver;
        // When the page cannot be opened the attempt fails at once with browserUnavailable; the
        // receiver need not even listen.
        SystemBrowserWebAuthenticationSession session(&receiver,
                                                      [](const QUrl &) { return false; });
        const auto result = await(
            session.authenticate(QUrl(QStringLiteral("https://accounts.example/auth")), scheme));
        QCOMPARE(result.error().code, ErrorCode::browserUnavailable);
    }

    void runningBoothKeepsItsSocket() {
        CallbackUrlReceiver first;
        QVERIFY(first.listen(socketPath(QStringLiteral("taken"))));
        CallbackUrlReceiver second;
        // A second listen on a live socket fails, and the callback still goes to the first
        // receiver.
        QVERIFY(!second.listen(socketPath(QStringLiteral("taken"))));
        QSignalSpy received(&first, &CallbackUrlReceiver::urlReceived);
        QCOMPARE(launch({scheme + QStringLiteral(":/oauth2redirect?code=1")}, first.serverName()),
                 0);
        QCOMPARE(received.count(), 1);
    }

    void socketLeftBehindIsTakenOver() {
        // A socket file nobody listens on, as a booth that died leaves it.
        const QString path = socketPath(QStringLiteral("stale"));
        // Binding creates the socket file; closing without listening leaves the file with nothing
        // behind it.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // qstrncpy copies at most sun_path's size and always ends with a terminator.
        qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof(address.sun_path));
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        ::close(fd);
        QVERIFY(QFile::exists(path));

        CallbackUrlReceiver receiver;
        // listen() takes over the leftover file rather than failing, and callbacks then arrive.
        QVERIFY(receiver.listen(path));
        QSignalSpy received(&receiver, &CallbackUrlReceiver::urlReceived);
        QCOMPARE(launch({scheme + QStringLiteral(":/oauth2redirect?code=1")}, path), 0);
        QCOMPARE(received.count(), 1);
    }

    void unfitMessagesAreRefused_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("no scheme") << QByteArray("just some words\n");
        QTest::newRow("empty line") << QByteArray("\n");
        // Longer than maxMessageBytes with no newline at all.
        QTest::newRow("too long") << QByteArray(CallbackHandOver::maxMessageBytes + 100, 'a');
        QTest::newRow("too long with newline")
            << (scheme.toLatin1() + ":/x?" + QByteArray(CallbackHandOver::maxMessageBytes, 'a') +
                '\n');
    }

    void unfitMessagesAreRefused() {
        QFETCH(QByteArray, message);
        CallbackUrlReceiver receiver;
        QVERIFY(receiver.listen(socketPath(QStringLiteral("unfit"))));
        QSignalSpy received(&receiver, &CallbackUrlReceiver::urlReceived);
        // A raw client writes the message straight to the socket, bypassing the helper and any
        // checks of its own.
        QLocalSocket client;
        client.connectToServer(receiver.serverName());
        QVERIFY(client.waitForConnected(2000));
        client.write(message);
        // The receiver closes the connection, and whatever it sent back does not start with "ok".
        QTRY_COMPARE(client.state(), QLocalSocket::UnconnectedState);
        QVERIFY(!client.readAll().startsWith("ok"));
        QCOMPARE(received.count(), 0);
    }
};

// No GUI is needed: a core application runs the event loop.
QTEST_GUILESS_MAIN(TestCallbackHandOver)
#include "tst_CallbackHandOver.moc"
