// KILAPO_TEST_NEEDS_DISPLAY: which window is on top, and which has the input focus, is the X
// server's to say.
#include "App/WindowInFront.h"
#include "Platform/SystemBrowserWebAuthenticationSession.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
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
        WindowInFront::afterEverySignIn(booth, session);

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
};

QTEST_MAIN(TestWindowInFront)
#include "tst_WindowInFront.moc"
