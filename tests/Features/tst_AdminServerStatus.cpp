/*
 * Tests the server status page as a rendered QML scene over a fake backend. StatusPage connects an
 * API client to the fake server's URL, builds a status service over a credentials store and a
 * fixed host name, and adds a view model driven by a virtual clock and an adjustable wall time.
 * Each test scripts the server's reply, loads the view with the model, and reads texts by object
 * name. Tests advance the virtual clock to trigger the periodic checks and grab screenshots, and a
 * QmlWarningGuard is created and finished around every test.
 */
#include "DesignSystem/Components/PixelAlertLook.h"
#include "Features/AdminServerStatus/AdminServerStatusViewModel.h"
#include "Platform/VirtualClock.h"
#include "Services/Backend/BackendCredentialsStore.h"
#include "Services/Backend/KilapoAPIClient.h"
#include "support/FakeBackendServer.h"
#include "support/ObjectNames.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickScene.h"
#include "support/TestDatabase.h"

#include <QTest>

using Response = FakeBackendServer::Response;
using namespace std::chrono_literals;

namespace {
namespace Names = ObjectNames::AdminServerStatus;

// Every scripted reply is registered for a POST to this path.
const QString statusPath = QStringLiteral("/api/__internal__/kilapo/status");
const BackendCredentials credentials{QStringLiteral("booth-7"), QStringLiteral("ak_live_5f2c9e")};

// Loads an AdminServerStatusView; the model is handed in as its "model" property when the scene
// loads.
const QByteArray statusQml = R"QML(
import QtQuick
import Kilapo.Features.AdminServerStatus
AdminServerStatusView {}
)QML";

struct StatusPage {
    // A non-empty URL replaces the fake server's address, which is how the closed-port case is
    // reached. The server is declared before the client so its base URL exists when the client is
    // built.
    explicit StatusPage(QUrl url = {}, bool withCredentials = true)
        : client(url.isEmpty() ? server.baseUrl() : url),
          service(client, store, QStringLiteral("api.kilapo.test")) {
        if (withCredentials)
            store.setCurrent(credentials);
        // The model receives the virtual clock for its timers and a lambda that reads wallNow, so
        // tests can move "now" for the last-checked text. The scene is declared last, so it is
        // destroyed before the model it shows.
        model = std::make_unique<AdminServerStatusViewModel>(&service, clock,
                                                             [this] { return wallNow; });
    }

    bool open() {
        return scene.load(statusQml, {{"model", QVariant::fromValue(model.get())}}) != nullptr;
    }
    // The badge shows its text in "title" and other items use "text"; wrapping the name in
    // QByteArray compares the characters rather than the pointers.
    QString text(const char *name) const {
        return scene.find(QLatin1String(name))
            ->property(name == QByteArray(Names::statusBadge) ? "title" : "text")
            .toString();
    }

    FakeBackendServer server;
    KilapoAPIClient client;
    BackendCredentialsStore store;
    ServerStatusService service;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    QDateTime wallNow = QDateTime::currentDateTimeUtc();
    std::unique_ptr<AdminServerStatusViewModel> model;
    QuickScene scene;
};
} // namespace

class TestAdminServerStatus : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_warnings = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_warnings); }

    void beforeTheFirstCheckEnds() {
        StatusPage p;
        // The 2 s delay keeps the first check in flight while the checking state is read: dashes,
        // "Never", and a loading button.
        p.server.respond("POST", statusPath, Response::json(200, QJsonObject{}).withDelay(2s));
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        QVERIFY(p.server.waitForRequests(1));
        QCOMPARE(p.text(Names::statusBadge), QStringLiteral("Checking…"));
        QCOMPARE(p.text(Names::latencyValue), QStringLiteral("–"));
        QCOMPARE(p.text(Names::statusCodeValue), QStringLiteral("–"));
        QCOMPARE(p.text(Names::lastCheckedValue), QStringLiteral("Never"));
        QCOMPARE(p.text(Names::hostValue), QStringLiteral("api.kilapo.test"));
        QVERIFY(p.scene.find(QLatin1String(Names::checkNowButton))->property("loading").toBool());
        p.scene.grab(QStringLiteral("admin-server-checking.png"));
    }

    void anyAnswerIsOnlineAndNoAnswerOffline_data() {
        QTest::addColumn<bool>("closedPort");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("screenshot");
        // Any HTTP answer, even a 500, counts as Online and shows its code; only a failed
        // connection gives Offline with a dash for the code.
        QTest::newRow("200") << false << 200 << QStringLiteral("Online") << QStringLiteral("200")
                             << QStringLiteral("admin-server-online.png");
        QTest::newRow("500") << false << 500 << QStringLiteral("Online") << QStringLiteral("500")
                             << QString();
        QTest::newRow("closed port")
            << true << 0 << QStringLiteral("Offline") << QStringLiteral("–")
            << QStringLiteral("admin-server-offline.png");
    }

    void anyAnswerIsOnlineAndNoAnswerOffline() {
        QFETCH(bool, closedPort);
        QFETCH(int, status);
        QFETCH(QString, badge);
        QFETCH(QString, code);
        QFETCH(QString, screenshot);
        StatusPage p(closedPort ? FakeBackendServer::closedPortUrl() : QUrl());
        p.server.respond("POST", statusPath, Response::json(status, QJsonObject{}));
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        QTRY_COMPARE(p.text(Names::statusBadge), badge);
        QCOMPARE(p.text(Names::statusCodeValue), code);
        // Latency ends in " ms" exactly when an answer arrived; otherwise it is a dash.
        QCOMPARE(p.text(Names::latencyValue).endsWith(QLatin1String(" ms")), !closedPort);
        if (closedPort)
            QCOMPARE(p.text(Names::latencyValue), QStringLiteral("–"));
        QCOMPARE(p.text(Names::lastCheckedValue), QStringLiteral("now"));
        QTRY_VERIFY(
            !p.scene.find(QLatin1String(Names::checkNowButton))->property("loading").toBool());
        if (!screenshot.isEmpty())
            p.scene.grab(screenshot);
    }

    void theNextCheckStartsThirtySecondsAfterTheLastReturned() {
        StatusPage p;
        p.server.respond("POST", statusPath, Response::json(200, QJsonObject{}).withDelay(200ms));
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        QVERIFY(p.server.waitForRequests(1));
        QTRY_VERIFY(!p.service.isChecking());
        // The round trip took real time, which the virtual clock does not count: the next
        // check waits 30 s from the moment this one returned.
        p.clock->advance(29s);
        // Gives a check that was wrongly scheduled before 30 s time to reach the server while the
        // request count is still expected to be 1.
        QTest::qWait(100);
        QCOMPARE(p.server.requestCount(), qsizetype(1));
        p.clock->advance(1s);
        QVERIFY(p.server.waitForRequests(2));
        QTRY_VERIFY(!p.service.isChecking());
        // The third check comes 30 s after the second one returned, not after it started.
        p.clock->advance(30s);
        QVERIFY(p.server.waitForRequests(3));
    }

    void leavingThePageEndsTheLoop() {
        StatusPage p;
        p.server.respond("POST", statusPath, Response::json(200, QJsonObject{}));
        {
            // A page's model of its own, deleted as its page goes.
            AdminServerStatusViewModel visit(&p.service, p.clock);
            visit.start();
            QVERIFY(p.server.waitForRequests(1));
            QTRY_VERIFY(!p.service.isChecking());
            QCOMPARE(p.clock->pendingWakes(), 2); // the next check and the next redraw
        }
        // Sixty seconds would cover two check periods, yet no request arrives and no wake is left,
        // so destroying the model cancelled both timers.
        p.clock->advance(60s);
        QTest::qWait(100);
        QCOMPARE(p.server.requestCount(), qsizetype(1));
        QCOMPARE(p.clock->pendingWakes(), 0);
    }

    void lastCheckedAgesEveryFiveSeconds() {
        StatusPage p;
        p.server.respond("POST", statusPath, Response::json(200, QJsonObject{}));
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        QTRY_COMPARE(p.text(Names::lastCheckedValue), QStringLiteral("now"));
        // Moving the wall time alone changes nothing; the text only refreshes on the 5 s redraw,
        // so the virtual clock must advance too. 125 s reads as "2 minutes ago".
        p.wallNow = p.wallNow.addSecs(125);
        p.clock->advance(5s);
        QTRY_COMPARE(p.text(Names::lastCheckedValue), QStringLiteral("2 minutes ago"));
    }

    // Latency and HTTP status in equal-width digits: a value keeps its width as its digits
    // change, so the grid does not shift from one check to the next.
    void figuresKeepTheirWidth_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("narrow");
        QTest::addColumn<QString>("wide");
        QTest::newRow("latency") << QString::fromLatin1(Names::latencyValue) << "111 ms"
                                 << "808 ms";
        QTest::newRow("HTTP status") << QString::fromLatin1(Names::statusCodeValue) << "111"
                                     << "500";
    }

    void figuresKeepTheirWidth() {
        QFETCH(QString, name);
        QFETCH(QString, narrow);
        QFETCH(QString, wide);
        // Without credentials no check runs, so nothing overwrites the texts set by hand below.
        StatusPage p(QUrl(), false);
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        QQuickItem *value = p.scene.find(name);
        QVERIFY(value);
        value->setProperty("text", narrow);
        // Rendering between the two text settings ensures each width is read after its text took
        // effect.
        p.scene.grab();
        const qreal narrowWidth = value->implicitWidth();
        QVERIFY(narrowWidth > 0);
        value->setProperty("text", wide);
        p.scene.grab();
        QCOMPARE(value->implicitWidth(), narrowWidth);
    }

    void withoutCredentialsNothingIsSentAndCheckNowIsOff() {
        StatusPage p(QUrl(), false);
        p.server.respond("POST", statusPath, Response::json(200, QJsonObject{}));
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        // Gives the loop time to send a request if it wrongly would; the count must stay at 0.
        QTest::qWait(200);
        QCOMPARE(p.server.requestCount(), qsizetype(0));
        QCOMPARE(p.text(Names::statusBadge), QStringLiteral("No credentials"));
        QCOMPARE(p.scene.find(QLatin1String(Names::statusBadge))->property("tone").toInt(),
                 int(KilapoTone::Warning));
        QVERIFY(!p.scene.find(QLatin1String(Names::checkNowButton))->isEnabled());
        // The disabled button says why, and where to read on.
        QVERIFY(p.scene.isShown(QLatin1String(Names::checkUnavailableNote)));
        QCOMPARE(p.text(Names::checkUnavailableNote),
                 QStringLiteral("This device has no backend credentials, so nothing is checked. "
                                "See \u201cBackend credentials\u201d in the README."));
        // A click on the disabled button must not send anything either.
        p.scene.click(QLatin1String(Names::checkNowButton));
        QTest::qWait(100);
        QCOMPARE(p.server.requestCount(), qsizetype(0));
        p.scene.grab(QStringLiteral("admin-server-no-credentials.png"));

        // Credentials stored later: the button works and the next tick of the loop checks.
        p.store.setCurrent(credentials);
        QTRY_VERIFY(p.scene.find(QLatin1String(Names::checkNowButton))->isEnabled());
        QVERIFY(!p.scene.isShown(QLatin1String(Names::checkUnavailableNote)));
        p.scene.click(QLatin1String(Names::checkNowButton));
        QVERIFY(p.server.waitForRequests(1));
        QTRY_COMPARE(p.text(Names::statusBadge), QStringLiteral("Online"));
    }

    void relativeText_data() {
        QTest::addColumn<int>("secondsAgo");
        QTest::addColumn<QString>("text");
        // A time slightly in the future also reads "now", one unit is singular, and whole units
        // are taken, so 125 s reads "2 minutes ago" and 3 h 5 s reads "3 hours ago". Just over a
        // day reads "yesterday".
        QTest::newRow("now") << 0 << QStringLiteral("now");
        QTest::newRow("a moment in the future") << -3 << QStringLiteral("now");
        QTest::newRow("one second") << 1 << QStringLiteral("1 second ago");
        QTest::newRow("seconds") << 42 << QStringLiteral("42 seconds ago");
        QTest::newRow("one minute") << 60 << QStringLiteral("1 minute ago");
        QTest::newRow("minutes") << 125 << QStringLiteral("2 minutes ago");
        QTest::newRow("hours") << 3 * 3600 + 5 << QStringLiteral("3 hours ago");
        QTest::newRow("a day") << 86400 + 10 << QStringLiteral("yesterday");
        QTest::newRow("days") << 3 * 86400 << QStringLiteral("3 days ago");
    }

    void relativeText() {
        QFETCH(int, secondsAgo);
        QFETCH(QString, text);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // relativeText is static and takes both times, so no clock or model is involved.
        QCOMPARE(AdminServerStatusViewModel::relativeText(now.addSecs(-secondsAgo), now), text);
    }

private:
    std::unique_ptr<QmlWarningGuard> m_warnings;
};

QTEST_MAIN(TestAdminServerStatus)
#include "tst_AdminServerStatus.moc"
