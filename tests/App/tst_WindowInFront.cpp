// KILAPO_TEST_NEEDS_DISPLAY: which window is on top, and which has the input focus, is the X
// server's to say.
// KILAPO_TEST_RUN_SERIAL: it clicks and types through the whole X screen, where another test's
// window would take the keys.
#include "App/WindowInFront.h"
#include "Platform/SystemBrowserWebAuthenticationSession.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace {

using namespace std::chrono_literals;
using ErrorCode = WebAuthenticationSession::ErrorCode;

enum class Ending { connected, refused, cancelled, timedOut };

QString browserPath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/kilapo_test_browser_window");
}

xcb_connection_t *connection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// The root window's children from the bottom of the stack to its top. Xvfb runs no window
// manager: a top-level window is a child of the root itself, and of two that overlap the
// later one in this list covers the other.
QList<WId> stackingOrder() {
    xcb_connection_t *c = connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr), &std::free);
    QList<WId> order;
    if (!tree)
        return order;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        order.append(children[i]);
    return order;
}

bool isAbove(WId upper, WId lower) {
    const QList<WId> order = stackingOrder();
    const qsizetype up = order.indexOf(upper);
    const qsizetype down = order.indexOf(lower);
    return up >= 0 && down >= 0 && up > down;
}

WId focusedWindow() {
    xcb_connection_t *c = connection();
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
    return focus ? focus->focus : 0;
}

// Runs xdotool, which types and clicks through XTEST as a VNC server does, while this
// process goes on answering the X server.
bool xdotool(const QStringList &arguments) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForStarted(10'000))
        return false;
    if (!QTest::qWaitFor([&tool] { return tool.state() == QProcess::NotRunning; }, 30'000)) {
        tool.kill();
        tool.waitForFinished();
        return false;
    }
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

bool clickAt(QPoint point) {
    return xdotool({QStringLiteral("mousemove"), QString::number(point.x()),
                    QString::number(point.y()), QStringLiteral("click"), QStringLiteral("1")});
}

bool typeOnKeys(const QString &text) {
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

// The booth's window as the booth shows it on a display without a window manager: the whole
// screen, holding the keyboard, with a text field that has the focus.
struct Booth {
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> field;

    bool show() {
        window.setTitle(QStringLiteral("Kilapo"));
        window.setColor(Qt::white);
        window.resize(1366, 1024);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nTextInput { width: 600; height: 60; x: 383; y: 200 }",
                          QUrl());
        field.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!field)
            return false;
        field->setParentItem(window.contentItem());
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        WindowInFront::bring(window);
        field->forceActiveFocus();
        return QTest::qWaitFor([this] { return focusedWindow() == window.winId(); }, 5000) &&
               field->hasActiveFocus();
    }

    [[nodiscard]] QString typed() const { return field->property("text").toString(); }
};

// What the stand-in browser reports of the keys typed in its window, so far.
QString typedInBrowser(QProcess &browser, QString &seen) {
    while (browser.canReadLine()) {
        const QString line = QString::fromUtf8(browser.readLine()).chopped(1);
        if (line.startsWith(QLatin1String("typed ")))
            seen += line.mid(6);
    }
    return seen;
}

} // namespace

Q_DECLARE_METATYPE(Ending)

class TestWindowInFront : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }

    // The sign-in's browser opens a window over the booth and takes the focus; however the
    // sign-in ends, the booth's window is over it again and has the focus, while the browser's
    // window is still open beneath.
    void theBoothComesBackOverTheBrowser_data() {
        QTest::addColumn<Ending>("ending");
        QTest::newRow("connected") << Ending::connected;
        QTest::newRow("refused on Google's page") << Ending::refused;
        QTest::newRow("cancelled by staff") << Ending::cancelled;
        QTest::newRow("timed out") << Ending::timedOut;
    }

    void theBoothComesBackOverTheBrowser() {
        QFETCH(Ending, ending);
        QQuickWindow booth;
        booth.setTitle(QStringLiteral("Kilapo"));
        booth.setColor(Qt::white);
        booth.resize(1366, 1024);
        booth.show();
        QVERIFY(QTest::qWaitForWindowExposed(&booth));
        WindowInFront::bring(booth);
        QTRY_COMPARE(focusedWindow(), booth.winId());

        QProcess browser;
        auto browserWindow = std::make_shared<std::optional<WId>>();
        auto coveredTheBooth = std::make_shared<bool>(false);
        const bool comesBack = ending == Ending::connected || ending == Ending::refused;
        SystemBrowserWebAuthenticationSession session(
            [&browser, browserWindow, coveredTheBooth, comesBack,
             boothId = booth.winId()](const QUrl &url) {
                browser.start(browserPath(), {url.toString(QUrl::FullyEncoded)});
                if (!browser.waitForStarted(10'000) || !browser.waitForReadyRead(20'000))
                    return false;
                const WId id = browser.readLine().trimmed().toULongLong();
                *browserWindow = id;
                *coveredTheBooth = isAbove(id, boothId) && focusedWindow() == id;
                if (comesBack)
                    browser.write("go\n");
                return true;
            },
            ending == Ending::timedOut ? 2s : 60s);
        WindowInFront::aroundEverySignIn(booth, session);

        const auto redirect = session.listen();
        QVERIFY(redirect.has_value());
        const QString back = ending == Ending::refused
                                 ? QStringLiteral("/?error=access_denied&state=S1")
                                 : QStringLiteral("/?state=S1&code=4%2F0Ab");
        auto result = std::make_shared<std::optional<WebAuthenticationSession::Result>>();
        auto attempt = session.authenticate(QUrl(redirect->toString() + back), QStringLiteral("S1"))
                           .then([result](WebAuthenticationSession::Result ended) {
                               *result = std::move(ended);
                           });
        QTRY_VERIFY_WITH_TIMEOUT(browserWindow->has_value(), 30'000);
        QVERIFY2(*coveredTheBooth, "the browser's window never came over the booth's");
        if (ending == Ending::cancelled)
            session.cancel();
        QTRY_VERIFY_WITH_TIMEOUT(result->has_value(), 20'000);

        switch (ending) {
        case Ending::connected:
        case Ending::refused:
            QVERIFY(result->value().has_value());
            QCOMPARE(result->value()->path(), QStringLiteral("/"));
            break;
        case Ending::cancelled:
            QCOMPARE(result->value().error().code, ErrorCode::canceledLogin);
            break;
        case Ending::timedOut:
            QCOMPARE(result->value().error().code, ErrorCode::timedOut);
            break;
        }
        const WId other = **browserWindow;
        QTRY_VERIFY(isAbove(booth.winId(), other));
        QTRY_COMPARE(focusedWindow(), booth.winId());
        QCOMPARE(browser.state(), QProcess::Running);
        QVERIFY(stackingOrder().contains(other));
        browser.kill();
        browser.waitForFinished();
    }

    // On the virtual screen served over VNC no window manager runs, and a browser leaves the
    // keyboard where it is when its window opens. While the sign-in is open, keys typed over
    // the browser's page (as a VNC viewer sends them) reach it, and none reaches the booth's
    // field beneath; once the sign-in ends they reach the booth's field again.
    void keysReachTheBrowserWhileASignInIsOpenThenTheBooth_data() {
        QTest::addColumn<Ending>("ending");
        QTest::newRow("connected") << Ending::connected;
        QTest::newRow("cancelled by staff") << Ending::cancelled;
    }

    void keysReachTheBrowserWhileASignInIsOpenThenTheBooth() {
        QFETCH(Ending, ending);
        Booth booth;
        QVERIFY(booth.show());

        QProcess browser;
        auto browserWindow = std::make_shared<std::optional<WId>>();
        SystemBrowserWebAuthenticationSession session([&browser, browserWindow](const QUrl &url) {
            browser.start(browserPath(),
                          {QStringLiteral("--no-focus"), url.toString(QUrl::FullyEncoded)});
            if (!browser.waitForStarted(10'000) || !browser.waitForReadyRead(20'000))
                return false;
            *browserWindow = browser.readLine().trimmed().toULongLong();
            return true;
        });
        WindowInFront::aroundEverySignIn(booth.window, session);

        const auto redirect = session.listen();
        QVERIFY(redirect.has_value());
        auto result = std::make_shared<std::optional<WebAuthenticationSession::Result>>();
        auto attempt = session
                           .authenticate(QUrl(redirect->toString() + "/?state=S1&code=4%2F0Ab"),
                                         QStringLiteral("S1"))
                           .then([result](WebAuthenticationSession::Result ended) {
                               *result = std::move(ended);
                           });
        QTRY_VERIFY_WITH_TIMEOUT(browserWindow->has_value(), 30'000);
        QTRY_VERIFY(isAbove(**browserWindow, booth.window.winId()));

        // Staff click into Google's page and type.
        QVERIFY(clickAt({683, 512}));
        QVERIFY(typeOnKeys(QStringLiteral("hunter2")));
        QString seen;
        QTRY_COMPARE_WITH_TIMEOUT(typedInBrowser(browser, seen), QStringLiteral("hunter2"), 10'000);
        QCOMPARE(booth.typed(), QString());

        if (ending == Ending::connected)
            browser.write("go\n");
        else
            session.cancel();
        QTRY_VERIFY_WITH_TIMEOUT(result->has_value(), 20'000);
        QTRY_VERIFY(isAbove(booth.window.winId(), **browserWindow));
        QTRY_COMPARE(focusedWindow(), booth.window.winId());

        // The next customer types their name where the pointer was left.
        QVERIFY(typeOnKeys(QStringLiteral("Ayu")));
        QTRY_COMPARE(booth.typed(), QStringLiteral("Ayu"));
        QTest::qWait(200);
        QCOMPARE(typedInBrowser(browser, seen), QStringLiteral("hunter2"));
        browser.kill();
        browser.waitForFinished();
    }

    // A browser started cold shows its window seconds after it was asked for. Shown over the
    // booth shortly after the sign-in ended, it is covered again, and the booth takes the
    // keyboard back; one that shows once the watch is over is left where it is (staff may
    // open a browser themselves later).
    void aWindowShownSoonAfterTheEndIsCovered_data() {
        QTest::addColumn<int>("watchMs");
        QTest::addColumn<bool>("covered");
        QTest::newRow("within the watch") << int(WindowInFront::lateWindowWatch.count()) << true;
        QTest::newRow("after the watch") << 300 << false;
    }

    void aWindowShownSoonAfterTheEndIsCovered() {
        QFETCH(int, watchMs);
        QFETCH(bool, covered);
        Booth booth;
        QVERIFY(booth.show());

        QProcess browser;
        SystemBrowserWebAuthenticationSession session([&browser](const QUrl &url) {
            browser.start(browserPath(), {QStringLiteral("--show-after"), QStringLiteral("1500"),
                                          url.toString(QUrl::FullyEncoded)});
            return browser.waitForStarted(10'000);
        });
        WindowInFront::aroundEverySignIn(booth.window, session, std::chrono::milliseconds(watchMs));

        QVERIFY(session.listen().has_value());
        auto result = std::make_shared<std::optional<WebAuthenticationSession::Result>>();
        auto attempt =
            session.authenticate(QUrl(QStringLiteral("https://example.com/")), QStringLiteral("S1"))
                .then([result](WebAuthenticationSession::Result ended) {
                    *result = std::move(ended);
                });
        QTRY_COMPARE(browser.state(), QProcess::Running);
        // Staff leave the Drive page before the browser has shown anything.
        session.cancel();
        QTRY_VERIFY(result->has_value());
        QCOMPARE(result->value().error().code, ErrorCode::canceledLogin);

        QVERIFY(browser.waitForReadyRead(20'000));
        const WId late = browser.readLine().trimmed().toULongLong();
        QVERIFY(stackingOrder().contains(late));
        if (covered) {
            QTRY_VERIFY(isAbove(booth.window.winId(), late));
            QTRY_COMPARE(focusedWindow(), booth.window.winId());
        } else {
            QTest::qWait(1000);
            QVERIFY(isAbove(late, booth.window.winId()));
        }
        browser.kill();
        browser.waitForFinished();
    }
};

QTEST_MAIN(TestWindowInFront)
#include "tst_WindowInFront.moc"
