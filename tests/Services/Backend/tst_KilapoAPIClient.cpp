/*
 * Drives KilapoAPIClient against local test servers and asserts both what it puts on the wire and
 * how it reads each answer. Each test scripts answers per method and path on a FakeBackendServer,
 * or on an Http2TestServer for the HTTP/2 cases. It then builds a client on that server's base
 * URL, awaits one operation, and inspects the result together with the requests the server
 * recorded. The helpers in the anonymous namespace share fixed paths, one access key and stock
 * request and answer records, so the expected JSON bodies in the tests follow from paymentRequest
 * and emailRequest. Table-driven tests pass an Operation through failureOf, which reduces each
 * call to its error, so one assertion covers all four endpoints.
 */
#include "Services/Backend/KilapoAPIClient.h"
#include "support/AwaitWithin.h"
#include "support/BackendTestPrinting.h"
#include "support/FakeBackendServer.h"
#include "support/Http2TestServer.h"
#include "support/QrEncoderSpy.h"
#include "support/TestDatabase.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTest>

using Response = FakeBackendServer::Response;
using namespace std::chrono_literals;

namespace {

// All four endpoints are POSTs under one internal prefix. Tests compare recorded request paths to
// these strings exactly.
const QString payPath = QStringLiteral("/api/__internal__/kilapo/pay");
const QString checkPath = QStringLiteral("/api/__internal__/kilapo/transaction/check");
const QString emailPath = QStringLiteral("/api/__internal__/kilapo/email/photo-qr");
const QString statusPath = QStringLiteral("/api/__internal__/kilapo/status");
// Sent as a bearer token: tests expect the Authorization header to be "Bearer", a space, then
// exactly this text.
const QString accessKey = QStringLiteral("ak_live_5f2c9e");

// A complete, decodable payment answer. Tests build variants by removing or inserting one key, so
// each refused variant differs from a good answer in a single field.
QJsonObject paymentAnswer() {
    return {{"paymentTransactionId", "tx-1"},
            {"status", "PENDING"},
            {"amount", 25000},
            {"qrCode", "00020101021226590013ID.CO.QRIS"},
            {"expiresAt", "2030-05-01T09:30:00Z"}};
}

// The positions map onto the expected payment body: amount, name, e-mail, an unset phone, the
// external id, and metadata carrying the device id. The unset phone is why the expected bodies
// have no customerPhone key.
PaymentCreateRequest paymentRequest() {
    return {25000, "Sari Dewi", "sari@example.com", std::nullopt, "session-1", {"booth-7"}};
}

// The positions line up with the expected e-mail body: device id, recipient list, customer name,
// package name, amount and photo link.
PhotoEmailRequest emailRequest() {
    return {"booth-7",   {"sari@example.com"},
            "Sari Dewi", "Paket Hemat",
            25000,       "https://drive.google.com/drive/folders/abc"};
}

// Lets one data table run the same test against every endpoint; addOperationRows adds a row for
// each of the four values.
enum class Operation { createPayment, checkTransaction, sendPhotoEmail, probe };

// Runs one operation and gives its error, or nothing on success.
std::optional<KilapoAPIError> failureOf(KilapoAPIClient &client, Operation operation) {
    // Each case awaits the call to completion and keeps only its error. The four different success
    // types are dropped, so callers compare a single std::optional<KilapoAPIError>.
    switch (operation) {
    case Operation::createPayment: {
        auto result = await(client.createPayment(paymentRequest(), accessKey));
        return result ? std::nullopt : std::optional(result.error());
    }
    case Operation::checkTransaction: {
        auto result = await(client.checkTransaction("tx-1", accessKey, "booth-7"));
        return result ? std::nullopt : std::optional(result.error());
    }
    case Operation::sendPhotoEmail: {
        auto result = await(client.sendPhotoEmail(emailRequest(), accessKey));
        return result ? std::nullopt : std::optional(result.error());
    }
    case Operation::probe: {
        auto result = await(client.probe(accessKey, "booth-7"));
        return result ? std::nullopt : std::optional(result.error());
    }
    }
    // Reached only for a value outside the enumerators, since every enumerator returns inside the
    // switch.
    return std::nullopt;
}

// What a creating operation ended with, awaited for at most `bound`: its error, or nothing on
// success; none at all when it had not ended by then.
using Ended = std::optional<std::optional<KilapoAPIError>>;

// Handles only the creating operations: any value other than createPayment is sent as the photo
// e-mail. An empty awaitWithin result becomes the outer empty optional; otherwise the inner
// optional holds the error, or nothing on success.
Ended creationWithin(KilapoAPIClient &client, Operation operation,
                     std::chrono::milliseconds bound) {
    if (operation == Operation::createPayment) {
        const auto result = awaitWithin(client.createPayment(paymentRequest(), accessKey), bound);
        if (!result)
            return std::nullopt;
        return *result ? std::optional<KilapoAPIError>() : std::optional(result->error());
    }
    const auto result = awaitWithin(client.sendPhotoEmail(emailRequest(), accessKey), bound);
    if (!result)
        return std::nullopt;
    return *result ? std::optional<KilapoAPIError>() : std::optional(result->error());
}

// Far longer than any answer here takes: a request that hangs runs into the test's own bound
// first.
constexpr KilapoAPIClient::Timeouts longBounds{.session = 60s, .request = 60s};

// Adds four rows, one per operation, so a test whose _data slot calls this runs once for each
// endpoint.
void addOperationRows() {
    QTest::addColumn<Operation>("operation");
    QTest::newRow("createPayment") << Operation::createPayment;
    QTest::newRow("checkTransaction") << Operation::checkTransaction;
    QTest::newRow("sendPhotoEmail") << Operation::sendPhotoEmail;
    QTest::newRow("probe") << Operation::probe;
}

// Scripts a harmless success for every endpoint, so a test can exercise any one of them.
void scriptSuccesses(FakeBackendServer &server) {
    server.respond("POST", payPath, Response::json(200, paymentAnswer()));
    server.respond("POST", checkPath,
                   Response::json(200, QJsonObject{{"id", "tx-1"}, {"status", "paid"}}));
    server.respond("POST", emailPath, Response::empty(204));
    server.respond("POST", statusPath, Response::json(200, QJsonObject{{"ok", true}}));
}

} // namespace

class TestKilapoAPIClient : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Checks both sides of one payment. First the decoded answer, including expiresAt read into a
    // UTC QDateTime. Then the single recorded request: method, path, JSON content type, bearer
    // header and body.
    void createPaymentPostsTheWireRecord() {
        FakeBackendServer server;
        server.respond("POST", payPath, Response::json(200, paymentAnswer()));
        KilapoAPIClient client(server.baseUrl());

        const auto result = await(client.createPayment(paymentRequest(), accessKey));

        QVERIFY(result.has_value());
        QCOMPARE(result->paymentTransactionId, QStringLiteral("tx-1"));
        QCOMPARE(result->status, QStringLiteral("PENDING"));
        QCOMPARE(result->amount, 25000);
        QCOMPARE(result->qrCode, QStringLiteral("00020101021226590013ID.CO.QRIS"));
        QCOMPARE(result->expiresAt, QDateTime(QDate(2030, 5, 1), QTime(9, 30), Qt::UTC));

        QCOMPARE(server.requestCount(), 1);
        const auto request = server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, payPath);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer ak_live_5f2c9e"));
        QVERIFY(!request.hasHeader("Cookie"));
        const QJsonObject expected{{"amount", 25000},
                                   {"customerName", "Sari Dewi"},
                                   {"customerEmail", "sari@example.com"},
                                   {"externalId", "session-1"},
                                   {"metadata", QJsonObject{{"deviceId", "booth-7"}}}};
        // The body is compared as a whole object, so any extra key, including a null
        // customerPhone, would fail here.
        QCOMPARE(request.json(), expected);
        // The amount must go out as a JSON number, not as text such as "25000".
        QVERIFY(request.json().value("amount").isDouble());
    }

    // The rows cover no optional value, only the external id, and both. Each key must then be
    // present exactly when its optional holds a value.
    void optionalKeysAreLeftOutNotNull_data() {
        QTest::addColumn<std::optional<QString>>("phone");
        QTest::addColumn<std::optional<QString>>("externalId");
        QTest::newRow("neither") << std::optional<QString>() << std::optional<QString>();
        QTest::newRow("external id only")
            << std::optional<QString>() << std::optional<QString>("session-1");
        QTest::newRow("both") << std::optional<QString>("0812") << std::optional<QString>("s-2");
    }

    void optionalKeysAreLeftOutNotNull() {
        QFETCH(std::optional<QString>, phone);
        QFETCH(std::optional<QString>, externalId);
        FakeBackendServer server;
        server.respond("POST", payPath, Response::json(200, paymentAnswer()));
        KilapoAPIClient client(server.baseUrl());
        auto request = paymentRequest();
        request.customerPhone = phone;
        request.externalId = externalId;

        QVERIFY(await(client.createPayment(request, accessKey)).has_value());

        const auto recorded = server.requests().first();
        const QJsonObject body = recorded.json();
        QCOMPARE(body.contains("customerPhone"), phone.has_value());
        QCOMPARE(body.contains("externalId"), externalId.has_value());
        if (phone)
            QCOMPARE(body.value("customerPhone").toString(), *phone);
        if (externalId)
            QCOMPARE(body.value("externalId").toString(), *externalId);
        // Searching the raw bytes catches a null anywhere in the body, including inside metadata,
        // which the key checks above do not reach.
        QVERIFY(!recorded.body.contains("null"));
    }

    // 299 and 300 pin the success range to 200–299 inclusive. A 3xx counts as a failure here.
    void statusRangeDecidesSuccess_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("200") << 200 << true;
        QTest::newRow("201") << 201 << true;
        QTest::newRow("299") << 299 << true;
        QTest::newRow("300") << 300 << false;
        QTest::newRow("400") << 400 << false;
        QTest::newRow("401") << 401 << false;
        QTest::newRow("404") << 404 << false;
        QTest::newRow("500") << 500 << false;
        QTest::newRow("503") << 503 << false;
    }

    void statusRangeDecidesSuccess() {
        QFETCH(int, status);
        QFETCH(bool, succeeds);
        FakeBackendServer server;
        server.respond("POST", payPath, Response::json(status, paymentAnswer()));
        KilapoAPIClient client(server.baseUrl());

        const auto result = await(client.createPayment(paymentRequest(), accessKey));

        QCOMPARE(result.has_value(), succeeds);
        // The failing answers carry a body with neither a message nor an error key, so the
        // rejection holds no server message.
        if (!succeeds)
            QCOMPARE(result.error(), KilapoAPIError::rejected(status, std::nullopt));
        // Exactly one request: a failing status, 5xx included, is not retried.
        QCOMPARE(server.requestCount(), 1);
    }

    // The rows pin how the message is drawn from an error body. A string message wins. An absent
    // or null message falls back to a string error. Anything else gives no server message, and
    // message() then gives a generic text naming the status.
    void errorBodyGivesTheMessage_data() {
        QTest::addColumn<Response>("response");
        QTest::addColumn<std::optional<QString>>("serverMessage");
        QTest::addColumn<QString>("text");
        const auto none = std::optional<QString>();
        QTest::newRow("message wins over error")
            << Response::json(
                   400, QJsonObject{{"message", "Amount too low"}, {"error", "invalid_amount"}})
            << std::optional<QString>("Amount too low") << "Amount too low";
        QTest::newRow("error alone")
            << Response::json(400, QJsonObject{{"error", "invalid_amount"}})
            << std::optional<QString>("invalid_amount") << "invalid_amount";
        QTest::newRow("null message falls back to error")
            << Response::json(400, QJsonObject{{"message", QJsonValue()}, {"error", "x"}})
            << std::optional<QString>("x") << "x";
        // An empty string still counts as a message: it is kept as it is and does not fall back to
        // error.
        QTest::newRow("empty message stays empty")
            << Response::json(400, QJsonObject{{"message", ""}, {"error", "x"}})
            << std::optional<QString>("") << "";
        QTest::newRow("neither key") << Response::json(400, QJsonObject{{"detail", "nope"}}) << none
                                     << "The server rejected the request (HTTP 400).";
        // Unlike the null case above, a message of the wrong type does not fall back to error; the
        // row expects no server message at all.
        QTest::newRow("message of another type")
            << Response::json(400, QJsonObject{{"message", 42}, {"error", "x"}}) << none
            << "The server rejected the request (HTTP 400).";
        QTest::newRow("html error page")
            << Response::html(502, "<html><body><h1>502 Bad Gateway</h1></body></html>") << none
            << "The server rejected the request (HTTP 502).";
        QTest::newRow("empty body")
            << Response::empty(500) << none << "The server rejected the request (HTTP 500).";
        // A top-level array has no keys, even when it contains the word message, so it yields no
        // server message.
        QTest::newRow("json array") << Response::json(400, QJsonDocument(QJsonArray{"message"}))
                                    << none << "The server rejected the request (HTTP 400).";
        QTest::newRow("malformed json") << Response::malformedJson(422) << none
                                        << "The server rejected the request (HTTP 422).";
    }

    void errorBodyGivesTheMessage() {
        QFETCH(Response, response);
        QFETCH(std::optional<QString>, serverMessage);
        QFETCH(QString, text);
        FakeBackendServer server;
        server.respond("POST", payPath, response);
        KilapoAPIClient client(server.baseUrl());

        const auto result = await(client.createPayment(paymentRequest(), accessKey));

        QVERIFY(!result.has_value());
        // The error must carry the answer's own status and the extracted message, and message()
        // must produce the row's text.
        QCOMPARE(result.error(), KilapoAPIError::rejected(response.status, serverMessage));
        QCOMPARE(result.error().message(), text);
    }

    // The accepted date form applied inside a payment answer. The key is optional, and a JSON null
    // counts the same as a missing key.
    void expiresAtFollowsTheDateRule_data() {
        QTest::addColumn<QByteArray>("expiresAt"); // the raw JSON value; empty: key missing
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime none;
        QTest::newRow("Z") << QByteArray(R"("2030-05-01T09:30:00Z")") << true
                           << QDateTime(QDate(2030, 5, 1), QTime(9, 30), Qt::UTC);
        QTest::newRow("Z with milliseconds")
            << QByteArray(R"("2030-05-01T09:30:00.250Z")") << true
            << QDateTime(QDate(2030, 5, 1), QTime(9, 30, 0, 250), Qt::UTC);
        QTest::newRow("null") << QByteArray("null") << true << none;
        QTest::newRow("missing") << QByteArray() << true << none;
        // A JSON number is refused; only a string in the accepted form decodes.
        QTest::newRow("number") << QByteArray("1903851000") << false << none;
        QTest::newRow("junk text") << QByteArray(R"("next tuesday")") << false << none;
        QTest::newRow("no zone") << QByteArray(R"("2030-05-01T09:30:00")") << false << none;
        QTest::newRow("space for T") << QByteArray(R"("2030-05-01 09:30:00Z")") << false << none;
        QTest::newRow("object") << QByteArray(R"({"at": "2030-05-01T09:30:00Z"})") << false << none;
    }

    void expiresAtFollowsTheDateRule() {
        QFETCH(QByteArray, expiresAt);
        QFETCH(bool, decodes);
        QFETCH(QDateTime, expected);
        // Built as raw bytes so each row's expiresAt goes in verbatim, or is left out when the
        // row's value is empty.
        QByteArray body = R"({"paymentTransactionId": "tx-1", "status": "PENDING", )"
                          R"("amount": 25000, "qrCode": "qr")";
        if (!expiresAt.isEmpty())
            body += R"(, "expiresAt": )" + expiresAt;
        body += "}";
        FakeBackendServer server;
        server.respond("POST", payPath, Response::text(200, body, "application/json"));
        KilapoAPIClient client(server.baseUrl());

        const auto result = await(client.createPayment(paymentRequest(), accessKey));

        QCOMPARE(result.has_value(), decodes);
        if (!decodes) {
            // A bad expiresAt fails the whole answer: the result is invalidResponse, not a payment
            // without an expiry.
            QCOMPARE(result.error(), KilapoAPIError::invalidResponse());
            return;
        }
        // An invalid expected QDateTime stands for a decoded answer that has no expiry.
        QCOMPARE(result->expiresAt.has_value(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(*result->expiresAt, expected);
    }

    void paymentAnswerMustHaveItsShape_data() {
        QTest::addColumn<Response>("response");
        QTest::addColumn<bool>("decodes");
        // without and with each change one key of the complete answer, so a refused row points at
        // the single field that broke it.
        const auto without = [](const char *key) {
            QJsonObject answer = paymentAnswer();
            answer.remove(key);
            return Response::json(200, answer);
        };
        const auto with = [](const char *key, const QJsonValue &value) {
            QJsonObject answer = paymentAnswer();
            answer.insert(key, value);
            return Response::json(200, answer);
        };
        QTest::newRow("complete") << Response::json(200, paymentAnswer()) << true;
        QTest::newRow("extra keys") << with("merchant", "Kilapo") << true;
        // 25000.0 is still a whole number and decodes, while 25000.5 below is refused. The check
        // is therefore on the value, not its textual form. This body also has no expiresAt, which
        // is allowed.
        QTest::newRow("amount with .0")
            << Response::text(200,
                              R"({"paymentTransactionId":"tx-1","status":"PENDING",)"
                              R"("amount":25000.0,"qrCode":"qr"})",
                              "application/json")
            << true;
        QTest::newRow("missing status") << without("status") << false;
        QTest::newRow("null status") << with("status", QJsonValue()) << false;
        QTest::newRow("missing id") << without("paymentTransactionId") << false;
        QTest::newRow("missing qrCode") << without("qrCode") << false;
        QTest::newRow("missing amount") << without("amount") << false;
        QTest::newRow("amount as text") << with("amount", "25000") << false;
        QTest::newRow("amount with a fraction") << with("amount", 25000.5) << false;
        // A numeric id is not turned into text; the id must be a JSON string.
        QTest::newRow("id as number") << with("paymentTransactionId", 17) << false;
        QTest::newRow("malformed json") << Response::malformedJson(200) << false;
        QTest::newRow("html") << Response::html(200, "<html>ok</html>") << false;
        QTest::newRow("empty body") << Response::empty(200) << false;
        QTest::newRow("array") << Response::json(200, QJsonDocument(QJsonArray{paymentAnswer()}))
                               << false;
    }

    void paymentAnswerMustHaveItsShape() {
        QFETCH(Response, response);
        QFETCH(bool, decodes);
        FakeBackendServer server;
        server.respond("POST", payPath, response);
        KilapoAPIClient client(server.baseUrl());

        const auto result = await(client.createPayment(paymentRequest(), accessKey));

        QCOMPARE(result.has_value(), decodes);
        if (!decodes)
            QCOMPARE(result.error(), KilapoAPIError::invalidResponse());
    }

    // The answer carries an extra paidAt key. The result must still equal the record built from id
    // and status alone.
    void checkTransactionPostsDeviceAndTransaction() {
        FakeBackendServer server;
        server.respond("POST", checkPath,
                       Response::json(200, QJsonObject{{"id", "tx-1"},
                                                       {"status", "PAID"},
                                                       {"paidAt", "2030-05-01T09:31:00Z"}}));
        KilapoAPIClient client(server.baseUrl());

        const auto result = await(client.checkTransaction("tx-1", accessKey, "booth-7"));

        QVERIFY(result.has_value());
        QCOMPARE(*result, (TransactionStatusResponse{"tx-1", "PAID"}));
        QCOMPARE(server.requestCount(), 1);
        const auto request = server.requests().first();
        QCOMPARE(request.path, checkPath);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer ak_live_5f2c9e"));
        // The check request carries only the device id and the transaction id.
        QCOMPARE(request.json(),
                 (QJsonObject{{"deviceId", "booth-7"}, {"paymentTransactionId", "tx-1"}}));
    }

    // Each row lacks or mistypes one of the two keys the result is built from. A numeric status is
    // not turned into text.
    void transactionAnswerMustHaveItsShape_data() {
        QTest::addColumn<QJsonObject>("answer");
        QTest::newRow("missing id") << QJsonObject{{"status", "paid"}};
        QTest::newRow("missing status") << QJsonObject{{"id", "tx-1"}};
        QTest::newRow("status as number") << QJsonObject{{"id", "tx-1"}, {"status", 1}};
    }

    void transactionAnswerMustHaveItsShape() {
        QFETCH(QJsonObject, answer);
        FakeBackendServer server;
        server.respond("POST", checkPath, Response::json(200, answer));
        KilapoAPIClient client(server.baseUrl());

        const auto result = await(client.checkTransaction("tx-1", accessKey, "booth-7"));

        QVERIFY(!result.has_value());
        QCOMPARE(result.error(), KilapoAPIError::invalidResponse());
    }

    void photoEmailPostsTheWireRecord() {
        FakeBackendServer server;
        server.respond("POST", emailPath, Response::empty(204));
        KilapoAPIClient client(server.baseUrl());

        QVERIFY(await(client.sendPhotoEmail(emailRequest(), accessKey)).has_value());

        QCOMPARE(server.requestCount(), 1);
        const auto request = server.requests().first();
        QCOMPARE(request.path, emailPath);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer ak_live_5f2c9e"));
        // The recipients go out as an array even for a single address. The whole-object comparison
        // means no other key may be sent.
        const QJsonObject expected{{"deviceId", "booth-7"},
                                   {"to", QJsonArray{"sari@example.com"}},
                                   {"customerName", "Sari Dewi"},
                                   {"packageName", "Paket Hemat"},
                                   {"amount", 25000},
                                   {"photoUrl", "https://drive.google.com/drive/folders/abc"}};
        QCOMPARE(request.json(), expected);
    }

    // On a 2xx answer the e-mail body is never decoded: empty, plain text and even malformed JSON
    // all succeed. A failing status is still read for a message, the same way as for a payment.
    void photoEmailAcceptsAnySuccessBody_data() {
        QTest::addColumn<Response>("response");
        QTest::addColumn<std::optional<KilapoAPIError>>("error");
        const auto none = std::optional<KilapoAPIError>();
        QTest::newRow("204 empty") << Response::empty(204) << none;
        QTest::newRow("200 empty") << Response::empty(200) << none;
        QTest::newRow("200 plain text") << Response::text(200, "queued") << none;
        QTest::newRow("202 malformed json") << Response::malformedJson(202) << none;
        QTest::newRow("500 empty")
            << Response::empty(500) << std::optional(KilapoAPIError::rejected(500, std::nullopt));
        QTest::newRow("400 with message")
            << Response::json(400, QJsonObject{{"message", "Invalid recipient"}})
            << std::optional(KilapoAPIError::rejected(400, QStringLiteral("Invalid recipient")));
    }

    void photoEmailAcceptsAnySuccessBody() {
        QFETCH(Response, response);
        QFETCH(std::optional<KilapoAPIError>, error);
        FakeBackendServer server;
        server.respond("POST", emailPath, response);
        KilapoAPIClient client(server.baseUrl());

        const auto result = await(client.sendPhotoEmail(emailRequest(), accessKey));

        QCOMPARE(result.has_value(), !error.has_value());
        if (error)
            QCOMPARE(result.error(), *error);
    }

    // What the backend makes when asked: an e-mail to the customer, a payment.
    static void addCreatingRows() {
        // The path column names where each operation posts, so the test can count requests on that
        // path alone.
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("path");
        QTest::newRow("the photo e-mail") << Operation::sendPhotoEmail << emailPath;
        QTest::newRow("a payment") << Operation::createPayment << payPath;
    }

    // The connection closes before any byte of an answer: the backend may have sent the
    // e-mail (or made the payment) all the same, so it is not put on the wire again behind the
    // caller's back. The caller hears "offline" and decides.
    void aDroppedCreationIsNotSentAgain_data() { addCreatingRows(); }

    void aDroppedCreationIsNotSentAgain() {
        QFETCH(Operation, operation);
        QFETCH(QString, path);
        FakeBackendServer server;
        server.respond("POST", path, Response::closeConnection());
        KilapoAPIClient client(server.baseUrl());

        QCOMPARE(failureOf(client, operation), std::optional(KilapoAPIError::offline()));
        // The wait gives any resend time to reach the server before counting; a single recorded
        // request means nothing went out again.
        QTest::qWait(100);
        QCOMPARE(server.requests(path).size(), 1);
    }

    // What the backend makes, and each redirect it could answer with: one that keeps the POST
    // (307, 308) would send it again, elsewhere; one that turns it into a GET (301, 302, 303)
    // would take the answer to another request for the creation's.
    static void addRedirectOfACreationRows() {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("redirect");
        // Five redirect codes for each of the two creating operations make ten rows.
        for (const int redirect : {301, 302, 303, 307, 308}) {
            QTest::addRow("the photo e-mail, %d", redirect)
                << Operation::sendPhotoEmail << emailPath << redirect;
            QTest::addRow("a payment, %d", redirect)
                << Operation::createPayment << payPath << redirect;
        }
    }

    // A redirect is the creation's answer, and the caller hears it as such; nothing goes out
    // again, neither to its target nor to the path.
    void aRedirectOfACreationIsTheAnswer_data() { addRedirectOfACreationRows(); }

    void aRedirectOfACreationIsTheAnswer() {
        QFETCH(Operation, operation);
        QFETCH(QString, path);
        QFETCH(int, redirect);
        FakeBackendServer server;
        // The moved path answers both GET and POST with a valid payment. A client that followed
        // the redirect in either method would therefore succeed, and the failure check would catch
        // it.
        const QString movedPath = path + QStringLiteral("/v2");
        server.respond("GET", movedPath, Response::json(200, paymentAnswer()));
        server.respond("POST", movedPath, Response::json(200, paymentAnswer()));
        server.respond("POST", path,
                       Response::empty(redirect).withHeader(
                           "Location", server.url(movedPath).toString().toUtf8()));
        KilapoAPIClient client(server.baseUrl());

        // The redirect status itself becomes the rejection, with no server message since the
        // redirect body is empty.
        QCOMPARE(failureOf(client, operation),
                 std::optional(KilapoAPIError::rejected(redirect, std::nullopt)));
        QTest::qWait(100);
        QCOMPARE(server.requests(path).size(), 1);
        // Zero requests on the moved path shows that the Location header was not followed at all.
        QCOMPARE(server.requests(movedPath).size(), 0);
    }

    // The same over HTTP/2 (TLS with ALPN h2, which Qt takes for https by default), where Qt
    // 6.4 follows a 307 or 308 with the headers alone and waits for a body that never comes: the
    // answer has to come at once, long before the request's own bound.
    void overHttp2ARedirectOfACreationIsTheAnswer_data() { addRedirectOfACreationRows(); }

    void overHttp2ARedirectOfACreationIsTheAnswer() {
        QFETCH(Operation, operation);
        QFETCH(QString, path);
        QFETCH(int, redirect);
        Http2TestServer server;
        // A server that failed to listen would make every later check meaningless, so the test
        // stops here first.
        QVERIFY(server.isListening());
        server.trustInThisProcess();
        const QString movedPath = path + QStringLiteral("/v2");
        server.respond("GET", movedPath, Http2TestServer::Response::json(200, paymentAnswer()));
        server.respond("POST", movedPath, Http2TestServer::Response::json(200, paymentAnswer()));
        // HTTP/2 carries header names in lower case, hence "location" here and the lower-case
        // lookups in the next test.
        server.respond("POST", path,
                       Http2TestServer::Response::empty(redirect).withHeader(
                           "location", server.url(movedPath).toEncoded()));
        KilapoAPIClient client(server.baseUrl(), longBounds);

        // Five seconds is far under the 60 s bounds of longBounds. A client stuck waiting for a
        // body therefore shows up as no answer at all, not as a timeout error.
        const Ended ended = creationWithin(client, operation, 5s);

        QVERIFY2(ended.has_value(), "no answer long before the request's bound");
        QCOMPARE(*ended, std::optional(KilapoAPIError::rejected(redirect, std::nullopt)));
        // An empty text is the passing case; any other text becomes the failure message.
        const QString besides = server.besidesOneRequest(path, movedPath);
        QVERIFY2(besides.isEmpty(), qPrintable(besides));
    }

    // The HTTP/2 server and the client agree: the payment's body arrives whole and its answer
    // comes back.
    void overHttp2APaymentGoesAndItsAnswerComesBack() {
        Http2TestServer server;
        QVERIFY(server.isListening());
        server.trustInThisProcess();
        server.respond("POST", payPath, Http2TestServer::Response::json(200, paymentAnswer()));
        KilapoAPIClient client(server.baseUrl(), longBounds);

        // The same five-second bound as the redirect test, far inside longBounds.
        const auto result = awaitWithin(client.createPayment(paymentRequest(), accessKey), 5s);

        QVERIFY2(result.has_value(), "no answer long before the request's bound");
        QVERIFY(result->has_value());
        QCOMPARE((*result)->paymentTransactionId, QStringLiteral("tx-1"));
        QCOMPARE((*result)->qrCode, QStringLiteral("00020101021226590013ID.CO.QRIS"));
        QCOMPARE(server.requestCount(), 1);
        const auto request = server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, payPath);
        QCOMPARE(request.header("content-type"), QByteArray("application/json"));
        QCOMPARE(request.header("authorization"), QByteArray("Bearer ak_live_5f2c9e"));
        // The announced length must equal the body the server received, so the whole body went out
        // over HTTP/2 with a matching length.
        QCOMPARE(request.header("content-length"), QByteArray::number(request.body.size()));
        const QJsonObject expected{{"amount", 25000},
                                   {"customerName", "Sari Dewi"},
                                   {"customerEmail", "sari@example.com"},
                                   {"externalId", "session-1"},
                                   {"metadata", QJsonObject{{"deviceId", "booth-7"}}}};
        QCOMPARE(request.json(), expected);
    }

    // The rows include error statuses and an HTML page; probe must return each one's status
    // without treating it as a failure.
    void probeReturnsAnyStatus_data() {
        QTest::addColumn<Response>("response");
        QTest::newRow("200") << Response::json(200, QJsonObject{{"ok", true}});
        QTest::newRow("204") << Response::empty(204);
        QTest::newRow("401") << Response::json(401, QJsonObject{{"message", "Unknown device"}});
        QTest::newRow("404 html") << Response::html(404, "<h1>Not Found</h1>");
        QTest::newRow("503") << Response::empty(503);
    }

    void probeReturnsAnyStatus() {
        QFETCH(Response, response);
        FakeBackendServer server;
        server.respond("POST", statusPath, response);
        KilapoAPIClient client(server.baseUrl());

        const auto result = await(client.probe(accessKey, "booth-7"));

        QVERIFY(result.has_value());
        // The result is the status number itself, so a 401 or a 503 comes back as a value, not an
        // error.
        QCOMPARE(*result, response.status);
        QCOMPARE(server.requestCount(), 1);
        const auto request = server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, statusPath);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer ak_live_5f2c9e"));
        // probe posts only the device id.
        QCOMPARE(request.json(), (QJsonObject{{"deviceId", "booth-7"}}));
    }

    void closedPortIsOffline_data() { addOperationRows(); }

    void closedPortIsOffline() {
        QFETCH(Operation, operation);
        // closedPortUrl gives an address with nothing listening, so a refused connection must map
        // to offline for every operation.
        KilapoAPIClient client(FakeBackendServer::closedPortUrl());

        const auto error = failureOf(client, operation);

        QCOMPARE(error, std::optional(KilapoAPIError::offline()));
        // The offline text is pinned word for word.
        QCOMPARE(error->message(), QStringLiteral("Can't reach the Kilapo server. Check the "
                                                  "internet connection and try again."));
    }

    void droppedConnectionIsOffline_data() { addOperationRows(); }

    void droppedConnectionIsOffline() {
        QFETCH(Operation, operation);
        FakeBackendServer server;
        // Every endpoint drops the connection, so the row's operation meets the drop whichever
        // path it posts to.
        for (const QString &path : {payPath, checkPath, emailPath, statusPath})
            server.respond("POST", path, Response::closeConnection());
        KilapoAPIClient client(server.baseUrl());

        QCOMPARE(failureOf(client, operation), std::optional(KilapoAPIError::offline()));
    }

    void brokenAnswers_data() {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<KilapoAPIError>("error");
        // Each broken answer goes to probe, which accepts any status, and to createPayment, which
        // decodes a body. Both must classify the same bytes the same way.
        const struct {
            const char *name;
            QByteArray bytes;
            KilapoAPIError error;
        } answers[] = {
            {"status out of range", "HTTP/1.1 99999 OK\r\nContent-Length: 0\r\n\r\n",
             KilapoAPIError::invalidResponse()},
            {"status of two digits", "HTTP/1.1 42 OK\r\nContent-Length: 0\r\n\r\n",
             KilapoAPIError::invalidResponse()},
            // The network layer cannot tell these bytes from a dropped connection.
            {"not http at all", "SSH-2.0-OpenSSH_9.2\r\nhello there\r\n",
             KilapoAPIError::offline()},
            {"body cut short", "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n{\"ok\": true}",
             KilapoAPIError::offline()},
        };
        // Two rows per answer, eight in all.
        for (const auto &answer : answers) {
            QTest::addRow("probe, %s", answer.name)
                << Operation::probe << answer.bytes << answer.error;
            QTest::addRow("createPayment, %s", answer.name)
                << Operation::createPayment << answer.bytes << answer.error;
        }
    }

    void brokenAnswers() {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, bytes);
        QFETCH(KilapoAPIError, error);
        FakeBackendServer server;
        // Only the pay and status paths are scripted, because the rows use only createPayment and
        // probe.
        for (const QString &path : {payPath, statusPath})
            server.respond("POST", path, Response::raw(bytes));
        KilapoAPIClient client(server.baseUrl());

        QCOMPARE(failureOf(client, operation), std::optional(error));
    }

    void silentServerTimesOut_data() { addOperationRows(); }

    void silentServerTimesOut() {
        QFETCH(Operation, operation);
        FakeBackendServer server;
        scriptSuccesses(server);
        // Every endpoint answers only after 3 s, so no operation can finish in time whichever path
        // it posts to.
        for (const QString &path : {payPath, checkPath, emailPath, statusPath})
            server.respond("POST", path, Response::empty(200).withDelay(3s));
        // The 200 ms session bound is the only bound shorter than the 3 s delay; the request bound
        // is 60 s.
        KilapoAPIClient client(server.baseUrl(), {.session = 200ms, .request = 60s});

        QElapsedTimer elapsed;
        elapsed.start();
        QCOMPARE(failureOf(client, operation), std::optional(KilapoAPIError::offline()));
        // Ending under 2.5 s, before the 3 s answer, shows the session bound ended the call.
        QVERIFY(elapsed.elapsed() < 2500);
    }

    void requestBoundEndsASlowExchange() {
        FakeBackendServer server;
        server.respond("POST", payPath, Response::json(200, paymentAnswer()).withDelay(3s));
        // Here the roles swap: the 300 ms request bound is the short one, and it alone must end
        // the 3 s wait, again well under 2.5 s.
        KilapoAPIClient client(server.baseUrl(), {.session = 10s, .request = 300ms});

        QElapsedTimer elapsed;
        elapsed.start();
        QCOMPARE(failureOf(client, Operation::createPayment),
                 std::optional(KilapoAPIError::offline()));
        QVERIFY(elapsed.elapsed() < 2500);
    }

    // An answer past the body cap ends as an answer the booth cannot use, at once and
    // without keeping it: one that says its length, one that never ends, also to the probe.
    void anAnswerPastTheCapIsRefused_data() {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<Response>("response");
        const qint64 cap = KilapoAPIClient::maximumAnswerBytes;
        // The padding alone is cap bytes, so with its JSON wrapper the body is larger than the
        // cap.
        const QByteArray tooLong = "{\"pad\":\"" + QByteArray(cap, 'x') + "\"}";
        // An endless answer sends 64 KiB pieces without stopping. Nothing but a limit on received
        // bytes can end it before the bounds.
        const QByteArray piece(64 * 1024, ' ');
        const std::pair<Operation, const char *> operations[] = {
            {Operation::createPayment, "createPayment"},
            {Operation::checkTransaction, "checkTransaction"},
            {Operation::sendPhotoEmail, "sendPhotoEmail"},
            {Operation::probe, "probe"}};
        for (const auto &[operation, name] : operations) {
            QTest::addRow("%s, one byte past the cap", name)
                << operation << Response::text(200, tooLong, "application/json");
            QTest::addRow("%s, an endless answer", name) << operation << Response::endless(piece);
        }
        // The cap also holds for a failing status: an oversize 500 body ends as invalidResponse,
        // not as a rejection.
        QTest::newRow("an error answer past the cap")
            << Operation::createPayment << Response::text(500, tooLong, "application/json");
    }

    void anAnswerPastTheCapIsRefused() {
        QFETCH(Operation, operation);
        QFETCH(Response, response);
        FakeBackendServer server;
        for (const QString &path : {payPath, checkPath, emailPath, statusPath})
            server.respond("POST", path, response);
        KilapoAPIClient client(server.baseUrl(), {.session = 10s, .request = 20s});

        QElapsedTimer elapsed;
        elapsed.start();
        QCOMPARE(failureOf(client, operation), std::optional(KilapoAPIError::invalidResponse()));
        // The 10 s ceiling equals the session bound and is half the request bound, so the refusal
        // must come from the cap before either bound could end the call.
        QVERIFY2(elapsed.elapsed() < 10000, qPrintable(QString::number(elapsed.elapsed())));
    }

    // Just under the cap an answer still decodes.
    void anAnswerUnderTheCapDecodes() {
        FakeBackendServer server;
        QJsonObject answer = paymentAnswer();
        // Padding 1024 bytes under the cap leaves room for the answer's other keys, so the whole
        // body stays under the cap.
        answer.insert("pad", QString(KilapoAPIClient::maximumAnswerBytes - 1024, QLatin1Char('x')));
        server.respond("POST", payPath, Response::json(200, answer));
        KilapoAPIClient client(server.baseUrl());

        QCOMPARE(failureOf(client, Operation::createPayment), std::nullopt);
    }

    // A status answer that trickles on without end, each piece well inside the transfer
    // timeout, is cut by the request's own bound.
    void aTricklingStatusAnswerIsCutByTheRequestBound() {
        FakeBackendServer server;
        server.respond("POST", statusPath, Response::endless(" ", 50ms));
        server.respond("POST", checkPath, Response::endless(" ", 50ms));
        // Pieces arrive every 50 ms, so the 1 s session bound never runs out between them. Only
        // the 600 ms request bound can end the call.
        KilapoAPIClient client(server.baseUrl(), {.session = 1s, .request = 600ms});

        for (const Operation operation : {Operation::probe, Operation::checkTransaction}) {
            QElapsedTimer elapsed;
            elapsed.start();
            QCOMPARE(failureOf(client, operation), std::optional(KilapoAPIError::offline()));
            // Lasting at least 500 ms shows the call ran until about the 600 ms request bound
            // rather than failing early; the 5 s ceiling shows it did end.
            QVERIFY(elapsed.elapsed() >= 500);
            QVERIFY2(elapsed.elapsed() < 5000, qPrintable(QString::number(elapsed.elapsed())));
        }
    }

    // A QR text the booth's encoder cannot draw at level M is an answer the booth cannot use.
    // The encoder writes the text's UTF-8 bytes, and the largest code at level M holds 2,331
    // of them, whatever the characters. A longer text is refused by its length before the
    // encoder sees it: the encoder takes a noticeable while to refuse a long one.
    void aQrTextTheEncoderCannotDrawIsRefused_data() {
        QTest::addColumn<QString>("qrCode");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("2,331 bytes, the most level M holds")
            << QString(2331, QLatin1Char('q')) << true;
        QTest::newRow("2,332 bytes") << QString(2332, QLatin1Char('q')) << false;
        // 777 characters of three UTF-8 bytes each make 777 × 3 = 2,331 bytes, exactly the limit;
        // 778 of them make 2,334.
        QTest::newRow("777 three-byte letters, 2,331 bytes") << QString(777, QChar(0x20AC)) << true;
        QTest::newRow("778 three-byte letters, 2,334 bytes")
            << QString(778, QChar(0x20AC)) << false;
        QTest::newRow("7,089 digits, more than the code holds")
            << QString(7089, QLatin1Char('7')) << false;
        // This text is refused by its length even though the body stays under the answer cap.
        QTest::newRow("3 MB, under the body cap")
            << QString(3 * 1024 * 1024, QLatin1Char('7')) << false;
        // An empty QR text is refused as well.
        QTest::newRow("empty") << QString() << false;
    }

    void aQrTextTheEncoderCannotDrawIsRefused() {
        QFETCH(QString, qrCode);
        QFETCH(bool, decodes);
        FakeBackendServer server;
        QJsonObject answer = paymentAnswer();
        answer.insert("qrCode", qrCode);
        server.respond("POST", payPath, Response::json(200, answer));
        KilapoAPIClient client(server.baseUrl());
        // Clears the spy so that the largest input checked below comes from this call alone.
        QrEncoderSpy::reset();

        const auto result = await(client.createPayment(paymentRequest(), accessKey));

        QCOMPARE(result.has_value(), decodes);
        if (decodes)
            QCOMPARE(result->qrCode, qrCode);
        else
            QCOMPARE(result.error(), KilapoAPIError::invalidResponse());
        // The encoder never receives more than 2,331 bytes, which shows the longer texts were
        // refused by length before encoding.
        QVERIFY2(QrEncoderSpy::largestInput() <= 2331,
                 qPrintable(QString::number(QrEncoderSpy::largestInput())));
    }

    // A 300 ms delay sits inside both the 2 s session bound and the 3 s request bound. A merely
    // slow answer must still succeed.
    void slowAnswerWithinTheBoundsSucceeds() {
        FakeBackendServer server;
        server.respond("POST", payPath, Response::json(200, paymentAnswer()).withDelay(300ms));
        KilapoAPIClient client(server.baseUrl(), {.session = 2s, .request = 3s});

        QCOMPARE(failureOf(client, Operation::createPayment), std::nullopt);
    }

    // A 307 keeps the POST. The other server answers every endpoint successfully, so a followed
    // redirect would show up as a request recorded there.
    void redirectToAnotherServerIsNotFollowed() {
        FakeBackendServer elsewhere;
        scriptSuccesses(elsewhere);
        FakeBackendServer server;
        server.respond("POST", payPath,
                       Response::empty(307).withHeader("Location",
                                                       elsewhere.url(payPath).toString().toUtf8()));
        KilapoAPIClient client(server.baseUrl());

        const auto error = failureOf(client, Operation::createPayment);

        QVERIFY(error.has_value());
        QCOMPARE(server.requestCount(), 1);
        // The wait gives a followed request time to arrive before the other server's count is
        // read.
        QTest::qWait(100);
        QCOMPARE(elsewhere.requestCount(), 0);
    }

    // The first answer sets a cookie; the second request must not carry it back.
    void cookiesAreNeitherKeptNorSent() {
        FakeBackendServer server;
        server.respond("POST", statusPath,
                       Response::empty(200).withHeader("Set-Cookie", "sid=abc123; Path=/"));
        KilapoAPIClient client(server.baseUrl());

        QVERIFY(await(client.probe(accessKey, "booth-7")).has_value());
        QVERIFY(await(client.probe(accessKey, "booth-7")).has_value());

        QCOMPARE(server.requestCount(), 2);
        QVERIFY(!server.requests().at(1).hasHeader("Cookie"));
    }

    // A trailing slash on the base URL must not change the path: the recorded path must equal
    // statusPath exactly.
    void baseUrlWithTrailingSlashKeepsThePath() {
        FakeBackendServer server;
        server.respond("POST", statusPath, Response::empty(200));
        KilapoAPIClient client(QUrl(server.baseUrl().toString() + "/"));

        // value_or(0) turns a failed probe into 0, so the comparison fails instead of
        // dereferencing an error.
        QCOMPARE(await(client.probe(accessKey, "booth-7")).value_or(0), 200);
        QCOMPARE(server.requests().first().path, statusPath);
    }
};

QTEST_GUILESS_MAIN(TestKilapoAPIClient)
#include "tst_KilapoAPIClient.moc"
