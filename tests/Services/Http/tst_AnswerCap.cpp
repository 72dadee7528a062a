#include "Services/Backend/KilapoAPIClient.h"
#include "Services/GoogleDrive/GoogleDriveAuthService.h"
#include "Services/GoogleDrive/GoogleDriveClient.h"
#include "Services/Http/HttpPolicy.h"
#include "Services/Secrets/KeychainStore.h"
#include "support/AwaitWithin.h"
#include "support/FloodServer.h"
#include "support/ResidentMemory.h"

#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const QString accessKey = QStringLiteral("ak_live_5f2c9e");
const QString driveToken = QStringLiteral("ya29.token-1");
const QString googleClientId = QStringLiteral("123456-abcdef.apps.googleusercontent.com");

enum class Request { payment, statusProbe, driveFolder, driveSearch, tokenExchange };

PaymentCreateRequest paymentRequest() {
    return {25000, "Sari Dewi", "sari@example.com", std::nullopt, "session-1", {"booth-7"}};
}

// The request sent to the server, and the staff text of how it failed; none when it ended
// well or never ended.
std::optional<QString> failureOf(Request request, const QUrl &server) {
    switch (request) {
    case Request::payment:
    case Request::statusProbe: {
        KilapoAPIClient client(server, {.session = 10s, .request = 20s});
        if (request == Request::payment) {
            const auto result = awaitWithin(client.createPayment(paymentRequest(), accessKey), 20s);
            if (!result || result->has_value())
                return std::nullopt;
            return result->error().message();
        }
        const auto result = awaitWithin(client.probe(accessKey, QStringLiteral("booth-7")), 20s);
        if (!result || result->has_value())
            return std::nullopt;
        return result->error().message();
    }
    case Request::driveFolder:
    case Request::driveSearch: {
        GoogleDriveClient client({server, server}, {.session = 10s, .request = 20s});
        if (request == Request::driveFolder) {
            const auto result = awaitWithin(
                client.createFolder(QStringLiteral("Budi"), std::nullopt, driveToken), 20s);
            if (!result || result->has_value())
                return std::nullopt;
            return result->error().message();
        }
        const auto result =
            awaitWithin(client.findRootFolder(QStringLiteral("Kilapo"), driveToken), 20s);
        if (!result || result->has_value())
            return std::nullopt;
        return result->error().message();
    }
    case Request::tokenExchange: {
        // The sign-in fails at the code exchange, before anything is stored.
        const auto keychain =
            std::make_shared<KeychainStore>(QStringLiteral("id.sorvalind.kilapo.test-answer-cap"));
        const QUrl token = server.resolved(QUrl(QStringLiteral("/token")));
        GoogleDriveAuthService service(
            keychain, GoogleDriveAuthService::OAuthClient{googleClientId, QStringLiteral("s")},
            GoogleDriveAuthService::Endpoints{token, token, token, token});
        const QString redirect = QStringLiteral("http://127.0.0.1:5555");
        const GoogleSignInRequest attempt{QUrl(), redirect, QStringLiteral("verifier"),
                                          QStringLiteral("state-1")};
        const auto result =
            awaitWithin(service.finishSignIn(
                            QUrl(redirect + QStringLiteral("/?state=state-1&code=c-1")), attempt),
                        20s);
        if (!result || result->has_value())
            return std::nullopt;
        const auto *error = std::get_if<GoogleDriveAuthError>(&result->error());
        return error ? std::optional(error->message()) : std::nullopt;
    }
    }
    return std::nullopt;
}

} // namespace

Q_DECLARE_METATYPE(Request)

class TestAnswerCap : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What the first request of the process sets up once (Qt's network thread and its
    // memory) is no part of what an answer costs.
    void initTestCase() {
        FloodServer server;
        QVERIFY(failureOf(Request::payment, server.baseUrl()).has_value());
    }

    // A server that sends as fast as the connection takes it, without end, gets no more than
    // the answer cap into the booth's memory while the answer is read: Qt's own reading ahead
    // is bounded too. The request then fails as an answer the booth cannot use, at once.
    void anUnpacedEndlessAnswerStaysWithinTheCap_data() {
        QTest::addColumn<Request>("request");
        QTest::addColumn<QByteArray>("statusLine");
        QTest::addColumn<QString>("failure");
        const QByteArray ok = "HTTP/1.1 200 OK";
        const QString backend = KilapoAPIError::invalidResponse().message();
        const QString drive = DriveError::of(DriveError::Code::invalidResponse).message();
        const QString google =
            GoogleDriveAuthError::of(GoogleDriveAuthError::Code::invalidResponse).message();
        QTest::newRow("backend, a payment") << Request::payment << ok << backend;
        QTest::newRow("backend, the status probe") << Request::statusProbe << ok << backend;
        QTest::newRow("backend, an error answer")
            << Request::payment << QByteArray("HTTP/1.1 500 Internal Server Error") << backend;
        QTest::newRow("Drive, a folder") << Request::driveFolder << ok << drive;
        QTest::newRow("Drive, the root search") << Request::driveSearch << ok << drive;
        QTest::newRow("Drive, an error answer")
            << Request::driveFolder << QByteArray("HTTP/1.1 403 Forbidden") << drive;
        QTest::newRow("Google, the sign-in's token exchange")
            << Request::tokenExchange << ok << google;
        QTest::newRow("Google, a refused code")
            << Request::tokenExchange << QByteArray("HTTP/1.1 400 Bad Request") << google;
    }

    void anUnpacedEndlessAnswerStaysWithinTheCap() {
        QFETCH(Request, request);
        QFETCH(QByteArray, statusLine);
        QFETCH(QString, failure);
        const qint64 bound = 2 * HttpPolicy::maximumAnswerBytes;
        FloodServer server(statusLine);
        std::optional<QString> failed;
        qint64 rise = 0;
        {
            // Past the bound the server stops, so a booth that reads on does not take the
            // machine's memory with it.
            ResidentMemoryWatch memory(bound, [&server] { server.stop(); });
            failed = failureOf(request, server.baseUrl());
            rise = memory.peakRise();
        }
#ifndef __SANITIZE_ADDRESS__
        // AddressSanitizer keeps freed memory aside for a while: the figure means nothing there.
        QVERIFY2(rise < bound, qPrintable(QStringLiteral("%1 bytes").arg(rise)));
#else
        Q_UNUSED(rise);
#endif
        QCOMPARE(failed, std::optional(failure));
        QCOMPARE(server.connections(), 1);
        QVERIFY2(server.sentBytes() > HttpPolicy::maximumAnswerBytes,
                 qPrintable(QString::number(server.sentBytes())));
    }
};

QTEST_GUILESS_MAIN(TestAnswerCap)
#include "tst_AnswerCap.moc"
