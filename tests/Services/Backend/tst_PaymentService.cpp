/*
 * Exercises PaymentService against a local fake HTTP server, using a real KilapoAPIClient and
 * BackendCredentialsStore, and checks both what goes out and what comes back. Each test builds a
 * fresh Backend bundle, scripts the server's answer for the pay or transaction-check path, awaits
 * create() or status(), then inspects the parsed result and the recorded requests. The tests pin
 * down several things: the request body shape; the bearer token and deviceId, taken from the
 * store's current credentials at each call; the 300-second cap on the payment window; which status
 * words are recognised; and how client failures and missing credentials surface as PaymentError
 * values.
 */
#include "Services/Backend/BackendCredentialsStore.h"
#include "Services/Backend/KilapoAPIClient.h"
#include "Services/Backend/PaymentService.h"
#include "support/BackendTestPrinting.h"
#include "support/FakeBackendServer.h"
#include "support/TestDatabase.h"

#include <QTest>

using Response = FakeBackendServer::Response;

namespace {

// The two paths the service is expected to POST to; tests script answers only for these.
const QString payPath = QStringLiteral("/api/__internal__/kilapo/pay");
const QString checkPath = QStringLiteral("/api/__internal__/kilapo/transaction/check");
// Default device id and API key; the key must reappear as the bearer token and the device id
// inside each JSON body.
const BackendCredentials credentials{QStringLiteral("booth-7"), QStringLiteral("ak_live_5f2c9e")};

// Builds a successful pay answer. An Undefined argument leaves expiresAt out of the object
// entirely, which is how the "no expiresAt" row is produced, while any other value is inserted as
// given.
QJsonObject paymentAnswer(const QJsonValue &expiresAt = QJsonValue::Undefined) {
    QJsonObject answer{{"paymentTransactionId", "tx-1"},
                       {"status", "PENDING"},
                       {"amount", 25000},
                       {"qrCode", "00020101021226590013ID.CO.QRIS"}};
    if (!expiresAt.isUndefined())
        answer.insert("expiresAt", expiresAt);
    return answer;
}

// Formats a time as UTC text with three millisecond digits and a trailing Z, so the service's
// parsed value can compare equal to the QDateTime the handler computed, down to the millisecond.
QString backendText(const QDateTime &date) {
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

// A backend, a client for it and the kiosk's credentials, as the container wires them.
struct Backend {
    // Members are built in declaration order, so the server exists before the client reads its
    // baseUrl, and the client and store exist before PaymentService is given them.
    FakeBackendServer server;
    KilapoAPIClient client{server.baseUrl()};
    BackendCredentialsStore store;
    PaymentService payments{client, store};

    // Credentials are installed after construction; tests that need none clear them again with
    // setCurrent(std::nullopt).
    Backend() { store.setCurrent(credentials); }
};

} // namespace

class TestPaymentService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The session id passed last to create() must come out as externalId, and the device id is
    // nested under metadata here, unlike the status check, which sends it at the top level.
    void createSendsTheSessionAsExternalId() {
        Backend backend;
        backend.server.respond("POST", payPath, Response::json(200, paymentAnswer()));

        const auto payment =
            await(backend.payments.create(25000, "Sari Dewi", "sari@example.com", "session-1"));

        QVERIFY(payment.has_value());
        QCOMPARE(backend.server.requestCount(), 1);
        const auto request = backend.server.requests().first();
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer ak_live_5f2c9e"));
        const QJsonObject expected{{"amount", 25000},
                                   {"customerName", "Sari Dewi"},
                                   {"customerEmail", "sari@example.com"},
                                   {"externalId", "session-1"},
                                   {"metadata", QJsonObject{{"deviceId", "booth-7"}}}};
        // QJsonObject equality covers the whole object, so any extra or missing field in the body
        // fails the test.
        QCOMPARE(request.json(), expected);
    }

    // Amount zero must still be sent as a JSON number; toInteger(-1) yields -1 for a non-integral
    // value, so only a real 0 passes.
    void createSendsAmountZero() {
        Backend backend;
        backend.server.respond("POST", payPath, Response::json(200, paymentAnswer()));

        QVERIFY(await(backend.payments.create(0, "Sari", "sari@example.com", "s-1")).has_value());

        const QJsonValue amount = backend.server.requests().first().json().value("amount");
        QVERIFY(amount.isDouble());
        QCOMPARE(amount.toInteger(-1), 0);
    }

    // The returned payment takes id, amount and QR payload from the answer rather than the
    // request: 30000 comes back although 25000 was asked for, and an unknown status word does not
    // make create() fail.
    void createTakesTheAnswersFigures() {
        Backend backend;
        QJsonObject answer = paymentAnswer();
        answer.insert("paymentTransactionId", "tx-42");
        answer.insert("amount", 30000);
        answer.insert("qrCode", "QRIS-PAYLOAD");
        answer.insert("status", "SOMETHING ELSE");
        backend.server.respond("POST", payPath, Response::json(200, answer));

        const auto payment =
            await(backend.payments.create(25000, "Sari", "sari@example.com", "s-1"));

        QVERIFY(payment.has_value());
        QCOMPARE(payment->id, QStringLiteral("tx-42"));
        QCOMPARE(payment->amount, 30000);
        QCOMPARE(payment->qrCode, QStringLiteral("QRIS-PAYLOAD"));
    }

    // Rows give the backend's expiresAt as seconds from the moment it answers. 600 exceeds the
    // cap, so createdAt + 300 is expected. 120 and -60 lie within it and are kept as sent, even
    // one already in the past. An absent expiresAt also falls back to createdAt + 300.
    void paymentWindowIsCappedAt300Seconds_data() {
        QTest::addColumn<std::optional<int>>("backendSeconds"); // expiresAt from now; none: absent
        QTest::addColumn<bool>("keepsBackendTime");
        QTest::newRow("10 minutes ahead") << std::optional(600) << false;
        QTest::newRow("2 minutes ahead") << std::optional(120) << true;
        QTest::newRow("already passed") << std::optional(-60) << true;
        QTest::newRow("no expiresAt") << std::optional<int>() << false;
    }

    void paymentWindowIsCappedAt300Seconds() {
        QFETCH(std::optional<int>, backendSeconds);
        QFETCH(bool, keepsBackendTime);
        Backend backend;
        QDateTime sent;
        // The expiry is computed inside the handler, at answer time, and captured by reference, so
        // sent holds exactly the value the service should keep.
        backend.server.handle("POST", payPath, [&](const FakeBackendServer::Request &) {
            if (!backendSeconds)
                return Response::json(200, paymentAnswer());
            sent = QDateTime::currentDateTimeUtc().addSecs(*backendSeconds);
            return Response::json(200, paymentAnswer(backendText(sent)));
        });

        const QDateTime before = QDateTime::currentDateTimeUtc();
        const auto payment =
            await(backend.payments.create(25000, "Sari", "sari@example.com", "s-1"));
        const QDateTime after = QDateTime::currentDateTimeUtc();

        QVERIFY(payment.has_value());
        // createdAt is stamped on the kiosk during the call, so it must fall between the two
        // readings taken around it.
        QVERIFY(payment->createdAt >= before && payment->createdAt <= after);
        if (keepsBackendTime)
            QCOMPARE(payment->expiresAt, sent);
        else
            QCOMPARE(payment->expiresAt, payment->createdAt.addSecs(300));
    }

    // Only paid, failed and cancelled are recognised, in any letter case. Every other word reads
    // as pending rather than as an error, including the spelling canceled, a word with a leading
    // space and empty text.
    void statusReadsTheBackendsWord_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<PaymentStatus>("expected");
        QTest::newRow("pending") << "pending" << PaymentStatus::pending;
        QTest::newRow("paid") << "paid" << PaymentStatus::paid;
        QTest::newRow("PAID") << "PAID" << PaymentStatus::paid;
        QTest::newRow("Paid") << "Paid" << PaymentStatus::paid;
        QTest::newRow("failed") << "failed" << PaymentStatus::failed;
        QTest::newRow("FAILED") << "FAILED" << PaymentStatus::failed;
        QTest::newRow("cancelled") << "cancelled" << PaymentStatus::cancelled;
        QTest::newRow("Cancelled") << "Cancelled" << PaymentStatus::cancelled;
        QTest::newRow("canceled") << "canceled" << PaymentStatus::pending;
        QTest::newRow("expired") << "expired" << PaymentStatus::pending;
        QTest::newRow("settlement") << "settlement" << PaymentStatus::pending;
        QTest::newRow("padded") << " paid" << PaymentStatus::pending;
        QTest::newRow("empty") << "" << PaymentStatus::pending;
    }

    void statusReadsTheBackendsWord() {
        QFETCH(QString, word);
        QFETCH(PaymentStatus, expected);
        Backend backend;
        // The answer's id differs from the queried one and the status is still accepted, so the
        // echoed id is not compared.
        backend.server.respond(
            "POST", checkPath,
            Response::json(200, QJsonObject{{"id", "tx-other"}, {"status", word}}));

        const auto status = await(backend.payments.status("tx-1"));

        QVERIFY(status.has_value());
        QCOMPARE(*status, expected);
        const auto request = backend.server.requests().first();
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer ak_live_5f2c9e"));
        // The check body carries deviceId and paymentTransactionId at the top level and nothing
        // else.
        QCOMPARE(request.json(),
                 (QJsonObject{{"deviceId", "booth-7"}, {"paymentTransactionId", "tx-1"}}));
    }

    // Each failure kind is tried on both calls: a 401 with a message becomes rejected(401,
    // message), an unparsable body or a 200 without a status becomes invalidResponse, and a
    // dropped connection becomes offline.
    void clientErrorsComeWrapped_data() {
        QTest::addColumn<bool>("create");
        QTest::addColumn<Response>("response");
        QTest::addColumn<KilapoAPIError>("error");
        const auto rejected = Response::json(401, QJsonObject{{"message", "Unknown device"}});
        const auto rejection = KilapoAPIError::rejected(401, QStringLiteral("Unknown device"));
        QTest::newRow("create rejected") << true << rejected << rejection;
        QTest::newRow("status rejected") << false << rejected << rejection;
        QTest::newRow("create undecodable")
            << true << Response::malformedJson() << KilapoAPIError::invalidResponse();
        QTest::newRow("status undecodable")
            << false << Response::json(200, QJsonObject{{"id", "tx-1"}})
            << KilapoAPIError::invalidResponse();
        QTest::newRow("create dropped")
            << true << Response::closeConnection() << KilapoAPIError::offline();
        QTest::newRow("status dropped")
            << false << Response::closeConnection() << KilapoAPIError::offline();
    }

    void clientErrorsComeWrapped() {
        QFETCH(bool, create);
        QFETCH(Response, response);
        QFETCH(KilapoAPIError, error);
        Backend backend;
        backend.server.respond("POST", create ? payPath : checkPath, response);

        const PaymentError failure =
            create ? await(backend.payments.create(25000, "Sari", "s@example.com", "s-1")).error()
                   : await(backend.payments.status("tx-1")).error();

        // Client errors reach the caller wrapped in PaymentError::api, unchanged in kind, code and
        // message.
        QCOMPARE(failure, PaymentError::api(error));
    }

    // With no listener at the URL, the connection fails before any HTTP exchange, and that is
    // reported the same as a dropped connection.
    void unreachableBackendIsOffline() {
        KilapoAPIClient client(FakeBackendServer::closedPortUrl());
        BackendCredentialsStore store;
        store.setCurrent(credentials);
        PaymentService payments(client, store);

        QCOMPARE(await(payments.create(25000, "Sari", "s@example.com", "s-1")).error(),
                 PaymentError::api(KilapoAPIError::offline()));
        QCOMPARE(await(payments.status("tx-1")).error(),
                 PaymentError::api(KilapoAPIError::offline()));
    }

    // With no current credentials, both calls fail with missingCredentials although answers are
    // scripted.
    void withoutCredentialsNothingIsSent() {
        Backend backend;
        backend.store.setCurrent(std::nullopt);
        backend.server.respond("POST", payPath, Response::json(200, paymentAnswer()));
        backend.server.respond(
            "POST", checkPath,
            Response::json(200, QJsonObject{{"id", "tx-1"}, {"status", "paid"}}));

        QCOMPARE(await(backend.payments.create(25000, "Sari", "s@example.com", "s-1")).error(),
                 PaymentError::missingCredentials());
        QCOMPARE(await(backend.payments.status("tx-1")).error(),
                 PaymentError::missingCredentials());
        // The short wait gives any stray request time to reach the server before the count is
        // checked.
        QTest::qWait(50);
        QCOMPARE(backend.server.requestCount(), 0);
    }

    // Swapping credentials between two calls changes the second request's token and deviceId, so
    // the service must look them up for each call instead of keeping a copy.
    void credentialsAreReadAtEveryCall() {
        Backend backend;
        backend.server.respond(
            "POST", checkPath,
            Response::json(200, QJsonObject{{"id", "tx-1"}, {"status", "paid"}}));

        QVERIFY(await(backend.payments.status("tx-1")).has_value());
        backend.store.setCurrent(BackendCredentials{"booth-8", "ak_live_other"});
        QVERIFY(await(backend.payments.status("tx-1")).has_value());

        const auto requests = backend.server.requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(1).header("Authorization"), QByteArray("Bearer ak_live_other"));
        QCOMPARE(requests.at(1).json().value("deviceId").toString(), QStringLiteral("booth-8"));
    }
};

// Uses a non-GUI application object; its event loop still drives the network replies that await
// and qWait depend on.
QTEST_GUILESS_MAIN(TestPaymentService)
#include "tst_PaymentService.moc"
