/*
 * Tests ServerStatusService, which probes the status path and records a Measurement: whether the
 * backend answered, its HTTP code, the latency in whole milliseconds and the check time. Each test
 * builds a Backend bundle, optionally pointing the client at a closed port or injecting a
 * monotonic clock, then awaits check() and reads last(), isChecking and the emitted signals. Any
 * HTTP answer, whatever its code, counts as online; a connection failure or drop is offline. A
 * check started while another runs returns at once without a second request. With no credentials,
 * check() changes nothing.
 */
#include "Services/Backend/BackendCredentialsStore.h"
#include "Services/Backend/KilapoAPIClient.h"
#include "Services/Backend/ServerStatusService.h"
#include "support/FakeBackendServer.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>
#include <QTest>

using Response = FakeBackendServer::Response;
using Measurement = ServerStatusService::Measurement;
using namespace std::chrono_literals;

namespace {

const QString statusPath = QStringLiteral("/api/__internal__/kilapo/status");
const BackendCredentials credentials{QStringLiteral("booth-7"), QStringLiteral("ak_live_5f2c9e")};

struct Backend {
    // An empty url means the fake server's own. The server is declared before the client, so it
    // already exists when baseUrl() is read in the initialiser.
    explicit Backend(QUrl url = {}, ServerStatusService::MonotonicClock clock = {})
        : client(url.isEmpty() ? server.baseUrl() : url),
          status(client, store, QStringLiteral("api.kilapo.test"), std::move(clock)) {
        store.setCurrent(credentials);
    }

    FakeBackendServer server;
    KilapoAPIClient client;
    BackendCredentialsStore store;
    ServerStatusService status;
};

} // namespace

class TestServerStatusService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Codes 200, 401, 404 with an HTML body and 503 all count as online, since the probe only
    // needs some server to answer.
    void anyHttpAnswerIsOnline_data() {
        QTest::addColumn<Response>("response");
        QTest::newRow("200") << Response::json(200, QJsonObject{{"ok", true}});
        QTest::newRow("401") << Response::json(401, QJsonObject{{"message", "Unknown device"}});
        QTest::newRow("404 html") << Response::html(404, "<h1>Not Found</h1>");
        QTest::newRow("503") << Response::empty(503);
    }

    void anyHttpAnswerIsOnline() {
        QFETCH(Response, response);
        Backend backend;
        // The 30 ms delay gives the measured latency a lower bound to check against.
        backend.server.respond("POST", statusPath, response.withDelay(30ms));
        QSignalSpy lastChanged(&backend.status, &ServerStatusService::lastChanged);
        QSignalSpy checkingChanged(&backend.status, &ServerStatusService::isCheckingChanged);

        const QDateTime before = QDateTime::currentDateTimeUtc();
        await(backend.status.check());
        const QDateTime after = QDateTime::currentDateTimeUtc();

        QVERIFY(backend.status.last().has_value());
        const Measurement last = *backend.status.last();
        QVERIFY(last.isOnline);
        QCOMPARE(last.statusCode, std::optional(response.status));
        QVERIFY(last.latencyMs.has_value());
        QVERIFY(*last.latencyMs >= 30);
        QVERIFY(last.checkedAt >= before && last.checkedAt <= after);
        QVERIFY(!backend.status.isChecking());
        QCOMPARE(lastChanged.size(), 1);
        // isChecking flips true and then false, two signals, while last changes once.
        QCOMPARE(checkingChanged.size(), 2);
        QCOMPARE(backend.server.requestCount(), 1);
        const auto request = backend.server.requests().first();
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer ak_live_5f2c9e"));
        QCOMPARE(request.json(), (QJsonObject{{"deviceId", "booth-7"}}));
    }

    void noAnswerIsOffline() {
        Backend backend(FakeBackendServer::closedPortUrl());

        const QDateTime before = QDateTime::currentDateTimeUtc();
        await(backend.status.check());
        const QDateTime after = QDateTime::currentDateTimeUtc();

        QVERIFY(backend.status.last().has_value());
        const Measurement last = *backend.status.last();
        QVERIFY(!last.isOnline);
        // With no answer there is neither a latency nor a status code, yet checkedAt is still
        // stamped.
        QCOMPARE(last.latencyMs, std::nullopt);
        QCOMPARE(last.statusCode, std::nullopt);
        QVERIFY(last.checkedAt >= before && last.checkedAt <= after);
        QVERIFY(!backend.status.isChecking());
    }

    void droppedConnectionIsOffline() {
        Backend backend;
        backend.server.respond("POST", statusPath, Response::closeConnection());

        await(backend.status.check());

        QVERIFY(backend.status.last().has_value());
        QVERIFY(!backend.status.last()->isOnline);
    }

    // Latency is the elapsed time truncated to milliseconds, never rounded: 1'999'999'999 ns gives
    // 1999 and 999'999 ns gives 0.
    void latencyIsTruncatedToMilliseconds_data() {
        QTest::addColumn<qint64>("elapsedNanoseconds");
        QTest::addColumn<qint64>("latencyMs");
        QTest::newRow("1.2349 s") << qint64(1'234'900'000) << qint64(1234);
        QTest::newRow("just under 2 s") << qint64(1'999'999'999) << qint64(1999);
        QTest::newRow("exactly 2 s") << qint64(2'000'000'000) << qint64(2000);
        QTest::newRow("under a millisecond") << qint64(999'999) << qint64(0);
    }

    void latencyIsTruncatedToMilliseconds() {
        QFETCH(qint64, elapsedNanoseconds);
        QFETCH(qint64, latencyMs);
        // The first reading starts the measurement, the second ends it.
        int readings = 0;
        // Fake clock that returns 5000 s on the first read and 5000 s plus the row's elapsed time
        // afterwards, so only the difference matters; the service must read it exactly twice.
        const auto clock = [&readings, elapsedNanoseconds] {
            const std::chrono::nanoseconds start = 5000s;
            return readings++ == 0 ? start : start + std::chrono::nanoseconds(elapsedNanoseconds);
        };
        Backend backend({}, clock);
        backend.server.respond("POST", statusPath, Response::empty(204));

        await(backend.status.check());

        QCOMPARE(readings, 2);
        QVERIFY(backend.status.last().has_value());
        QCOMPARE(backend.status.last()->latencyMs, std::optional(latencyMs));
        QCOMPARE(backend.status.last()->statusCode, std::optional(204));
    }

    // A second check() issued while the first is pending comes back already finished and sends
    // nothing; only the first future waits for the server.
    void twoQuickChecksSendOneRequest() {
        Backend backend;
        backend.server.respond("POST", statusPath, Response::empty(200).withDelay(200ms));
        QSignalSpy checkingChanged(&backend.status, &ServerStatusService::isCheckingChanged);

        auto first = backend.status.check();
        QVERIFY(backend.status.isChecking());
        auto second = backend.status.check();
        QVERIFY(second.isReady());
        QVERIFY(!first.isReady());
        await(std::move(first));

        QCOMPARE(backend.server.requestCount(), 1);
        QCOMPARE(checkingChanged.size(), 2);
        QVERIFY(!backend.status.isChecking());

        // Once the check has finished, the next one goes out again.
        await(backend.status.check());
        QCOMPARE(backend.server.requestCount(), 2);
    }

    // After one real check the credentials are removed; the next check is ready at once, emits
    // nothing and keeps the earlier measurement.
    void withoutCredentialsNothingHappens() {
        Backend backend;
        backend.server.respond("POST", statusPath, Response::empty(503));
        await(backend.status.check());
        const auto previous = backend.status.last();
        QVERIFY(previous.has_value());

        backend.store.setCurrent(std::nullopt);
        QSignalSpy lastChanged(&backend.status, &ServerStatusService::lastChanged);
        QSignalSpy checkingChanged(&backend.status, &ServerStatusService::isCheckingChanged);
        auto check = backend.status.check();
        QVERIFY(check.isReady());
        QTest::qWait(50);

        QVERIFY(!backend.status.hasCredentials());
        QCOMPARE(backend.status.last(), previous);
        QCOMPARE(lastChanged.size(), 0);
        QCOMPARE(checkingChanged.size(), 0);
        QCOMPARE(backend.server.requestCount(), 1);
    }

    // hasCredentialsChanged fires only when presence flips: replacing one set with another leaves
    // the count at 1.
    void hasCredentialsFollowsTheStore() {
        Backend backend;
        backend.store.setCurrent(std::nullopt);
        QSignalSpy changed(&backend.status, &ServerStatusService::hasCredentialsChanged);
        QVERIFY(!backend.status.property("hasCredentials").toBool());

        backend.store.setCurrent(credentials);
        QCOMPARE(changed.size(), 1);
        QVERIFY(backend.status.property("hasCredentials").toBool());

        backend.store.setCurrent(BackendCredentials{"booth-8", "ak_live_other"});
        QCOMPARE(changed.size(), 1);

        backend.store.setCurrent(std::nullopt);
        QCOMPARE(changed.size(), 2);
        QVERIFY(!backend.status.property("hasCredentials").toBool());
    }

    // Through the property system, last is invalid before any check, and afterwards a map whose
    // statusCode and latencyMs are null when offline.
    void screensReadTheMeasurement() {
        Backend backend;
        QCOMPARE(backend.status.property("host").toString(), QStringLiteral("api.kilapo.test"));
        QVERIFY(!backend.status.property("last").isValid());
        QVERIFY(!backend.status.property("isChecking").toBool());

        backend.server.respond("POST", statusPath, Response::empty(503));
        await(backend.status.check());
        QVariantMap online = backend.status.property("last").toMap();
        QCOMPARE(online.value("isOnline").toBool(), true);
        QCOMPARE(online.value("statusCode").toInt(), 503);
        QVERIFY(!online.value("latencyMs").isNull());
        QCOMPARE(online.value("checkedAt").toDateTime(), backend.status.last()->checkedAt);

        backend.server.respond("POST", statusPath, Response::closeConnection());
        await(backend.status.check());
        QVariantMap offline = backend.status.property("last").toMap();
        QCOMPARE(offline.value("isOnline").toBool(), false);
        QVERIFY(offline.value("statusCode").isNull());
        QVERIFY(offline.value("latencyMs").isNull());
    }
};

QTEST_GUILESS_MAIN(TestServerStatusService)
#include "tst_ServerStatusService.moc"
