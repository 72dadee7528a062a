/*
 * Checks that PhotoEmailService sends one POST to the photo e-mail path, carrying a single
 * recipient list, the customer details, the amount and the photo link, authorised with the stored
 * key. Tests script the fake server, await send() and compare the recorded request. Failures are
 * expected as PaymentError::api wrapping the client's error, without any retry. Missing
 * credentials must stop the call before anything is sent.
 */
#include "Services/Backend/BackendCredentialsStore.h"
#include "Services/Backend/KilapoAPIClient.h"
#include "Services/Backend/PhotoEmailService.h"
#include "support/BackendTestPrinting.h"
#include "support/FakeBackendServer.h"
#include "support/TestDatabase.h"

#include <QJsonArray>
#include <QTest>

using Response = FakeBackendServer::Response;

namespace {

const QString emailPath = QStringLiteral("/api/__internal__/kilapo/email/photo-qr");
// The link carries a query string, which must reach the body unchanged as photoUrl.
const QUrl folderLink(QStringLiteral("https://drive.google.com/drive/folders/1AbC?usp=sharing"));

struct Backend {
    FakeBackendServer server;
    KilapoAPIClient client{server.baseUrl()};
    BackendCredentialsStore store;
    PhotoEmailService photoEmail{client, store};

    Backend() { store.setCurrent(BackendCredentials{"booth-7", "ak_live_5f2c9e"}); }
};

} // namespace

class TestPhotoEmailService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An empty package name is still sent as an empty string field rather than being left out.
    void sendPostsOneRecipient_data() {
        QTest::addColumn<QString>("packageName");
        QTest::newRow("with package") << "Paket Hemat";
        QTest::newRow("without package") << "";
    }

    void sendPostsOneRecipient() {
        QFETCH(QString, packageName);
        Backend backend;
        // A 204 with no body counts as success, so send() needs no answer body to decode.
        backend.server.respond("POST", emailPath, Response::empty(204));

        const auto sent = await(backend.photoEmail.send("sari@example.com", "Sari Dewi",
                                                        packageName, 40000, folderLink));

        QVERIFY(sent.has_value());
        QCOMPARE(backend.server.requestCount(), 1);
        const auto request = backend.server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, emailPath);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer ak_live_5f2c9e"));
        // The recipient goes into a one-element array under to, and deviceId sits at the top level
        // of the body.
        const QJsonObject expected{
            {"deviceId", "booth-7"},
            {"to", QJsonArray{"sari@example.com"}},
            {"customerName", "Sari Dewi"},
            {"packageName", packageName},
            {"amount", 40000},
            {"photoUrl", "https://drive.google.com/drive/folders/1AbC?usp=sharing"}};
        QCOMPARE(request.json(), expected);
    }

    // A 500 without a body gives rejected with no message, a 422 keeps the server's message, and a
    // dropped connection is offline.
    void errorsPassThrough_data() {
        QTest::addColumn<Response>("response");
        QTest::addColumn<KilapoAPIError>("error");
        QTest::newRow("500 empty")
            << Response::empty(500) << KilapoAPIError::rejected(500, std::nullopt);
        QTest::newRow("422 with message")
            << Response::json(422, QJsonObject{{"message", "Invalid e-mail"}})
            << KilapoAPIError::rejected(422, QStringLiteral("Invalid e-mail"));
        QTest::newRow("dropped") << Response::closeConnection() << KilapoAPIError::offline();
    }

    void errorsPassThrough() {
        QFETCH(Response, response);
        QFETCH(KilapoAPIError, error);
        Backend backend;
        backend.server.respond("POST", emailPath, response);

        const auto sent =
            await(backend.photoEmail.send("sari@example.com", "Sari", "", 0, folderLink));

        QVERIFY(!sent.has_value());
        QCOMPARE(sent.error(), PaymentError::api(error));
        // One attempt, whatever came of it: a dropped one is not sent again.
        QTest::qWait(50);
        QCOMPARE(backend.server.requestCount(), 1);
    }

    // With no current credentials, send() fails with missingCredentials and the server sees
    // nothing, even after a short wait.
    void withoutCredentialsNothingIsSent() {
        Backend backend;
        backend.store.setCurrent(std::nullopt);
        backend.server.respond("POST", emailPath, Response::empty(204));

        const auto sent =
            await(backend.photoEmail.send("sari@example.com", "Sari", "", 0, folderLink));

        QVERIFY(!sent.has_value());
        QCOMPARE(sent.error(), PaymentError::missingCredentials());
        QTest::qWait(50);
        QCOMPARE(backend.server.requestCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestPhotoEmailService)
#include "tst_PhotoEmailService.moc"
