/*
 * Tests GoogleDriveAuthService against a fake OAuth server and a fake browser session, checking
 * how it signs in, refreshes, stores and clears a Drive account. Each test builds a Fixture: a
 * keychain under its own service name, the fake server, and the service wired to both. A test
 * queues answers on the fake server, drives the service through await() or awaitWithin(), and then
 * checks three things: the error it got, the requests the fake server saw, and what the keychain
 * holds. Requests stay in their natural order: sign-in exchanges the code, then reads user info;
 * refresh and revoke each send one form request to the token or revoke path.
 */
#include "Platform/FakeWebAuthenticationSession.h"
#include "Services/GoogleDrive/GoogleDriveAuthService.h"
#include "Services/Http/HttpPolicy.h"
#include "support/AwaitWithin.h"
#include "support/FakeGoogleOAuth.h"
#include "support/RawSecrets.h"
#include "support/SecretServicePrecondition.h"
#include "support/TestDatabase.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>
#include <QUuid>

namespace {

using Code = GoogleDriveAuthError::Code;
using Key = KeychainStore::Key;
using namespace std::chrono_literals;

// Default client ID for each Fixture; the authorization URL and every token form are expected to
// carry it unchanged.
const QString clientId = QStringLiteral("123456-abcdef.apps.googleusercontent.com");
const QUrl redirect = FakeWebAuthenticationSession::redirectAddress();
// Kept as QString because queue() and requestsTo() take paths in that form.
const QString tokenPath = QString::fromLatin1(FakeGoogleOAuth::tokenPath);
const QString revokePath = QString::fromLatin1(FakeGoogleOAuth::revokePath);
const QString userInfoPath = QString::fromLatin1(FakeGoogleOAuth::userInfoPath);

// Builds an account expiring `seconds` from now, with refresh token "refresh-1" and root "root-1".
// Tests use 3600 for a token needing no refresh, 10 to force one (under the one-minute margin),
// and 61 to sit just above it.
GoogleDriveAccount accountExpiringIn(qint64 seconds,
                                     const QString &email = QStringLiteral("booth@example.com")) {
    // The access token "old-access" is what a call returns while no refresh happens, which lets
    // tests tell a cached token from a fresh one.
    return {email, QStringLiteral("old-access"), QStringLiteral("refresh-1"),
            QDateTime::currentDateTimeUtc().addSecs(seconds), QStringLiteral("root-1")};
}

// The service's error is a variant. This returns the auth alternative or nullopt, so comparing
// against an expected optional fails visibly when another alternative, such as a web-session
// error, comes back instead.
std::optional<GoogleDriveAuthError> authErrorOf(const auto &error) {
    if (const auto *auth = std::get_if<GoogleDriveAuthError>(&error))
        return *auth;
    return std::nullopt;
}

// The browser: sent back to the loopback address with the query made from the attempt's
// state.
FakeWebAuthenticationSession::Responder
redirectWith(std::function<QString(const QString &state)> query) {
    // The fake browser calls this with the authorization URL and the redirect URI. It reads the
    // attempt's state from the URL and answers with redirectUri + "/?" + query(state); state "abc"
    // with "state=%1&code=c" gives ".../?state=abc&code=c".
    return [query](const QUrl &url, const QUrl &redirectUri) -> WebAuthenticationSession::Result {
        const QString state = QUrlQuery(url).queryItemValue(QStringLiteral("state"));
        return QUrl(redirectUri.toString() + QStringLiteral("/?") + query(state));
    };
}

// Per-test environment; members are built in declaration order, so `google` and `keychain` exist
// before the constructor makes `service` from them.
struct Fixture {
    FakeGoogleOAuth google;
    // A fresh UUID in the service name gives each fixture its own keychain items, so tests never
    // see one another's accounts. The pointer is handed to the service, and the fixture keeps its
    // own to write and read the item directly.
    std::shared_ptr<KeychainStore> keychain =
        std::make_shared<KeychainStore>(QStringLiteral("id.sorvalind.kilapo.test-") +
                                        QUuid::createUuid().toString(QUuid::WithoutBraces));
    std::unique_ptr<GoogleDriveAuthService> service;

    // A nullopt or empty id yields an unconfigured service. `reachable` false points it at
    // unreachable endpoints, which the tests expect to surface as the offline error. Default
    // timeouts apply unless a test narrows them.
    explicit Fixture(std::optional<QString> id = clientId, bool reachable = true,
                     GoogleDriveAuthService::Timeouts timeouts = {}) {
        service = std::make_unique<GoogleDriveAuthService>(
            keychain, GoogleDriveAuthService::OAuthClient{id, FakeGoogleOAuth::clientSecret},
            reachable ? google.endpoints() : FakeGoogleOAuth::unreachableEndpoints(), timeouts);
    }
    // Removes the stored item when the fixture goes out of scope, including after a failed check
    // returns early, so the secret service keeps nothing between tests.
    ~Fixture() { await(keychain->remove(Key::googleDrive)); }

    // Queues one successful sign-in: a token answer (access-1, 3599 s, refresh-1) followed by user
    // info with the given e-mail. connectAccount consumes them in that order.
    void queueSignIn(const QString &email = QStringLiteral("booth@example.com")) {
        google.queue(tokenPath, FakeGoogleOAuth::tokenAnswer(QStringLiteral("access-1"), 3599,
                                                             QStringLiteral("refresh-1")));
        google.queue(userInfoPath,
                     {200, QJsonDocument(QJsonObject{{QStringLiteral("email"), email},
                                                     {QStringLiteral("sub"), QStringLiteral("42")}})
                               .toJson()});
    }

    // Stores the account as a previous run left it, and loads it.
    void connectedAs(const GoogleDriveAccount &account) {
        // Writing through the keychain and then calling load() mimics a previous run; the
        // comparison confirms the service read back exactly what was written.
        QVERIFY(await(keychain->write(account, Key::googleDrive)).has_value());
        await(service->load());
        QCOMPARE(service->account(), std::optional<GoogleDriveAccount>(account));
    }

    // Returns the raw JSON, so tests can check that a key is absent rather than null. The outer
    // value() requires the read itself to succeed; nullopt means no item.
    std::optional<QJsonObject> storedItem() {
        return await(keychain->readJson(Key::googleDrive)).value();
    }
    // The same item parsed as an account, for comparing whole accounts.
    std::optional<GoogleDriveAccount> storedAccount() {
        return await(keychain->read<GoogleDriveAccount>(Key::googleDrive)).value();
    }
};

// True once the task has ended, for awaitWithin().
QCoro::Task<bool> ended(QCoro::Task<void> task) {
    // awaitWithin yields an optional of the task's result, and a void task has none to give.
    // Returning true makes nullopt mean only that the bound ran out.
    co_await task;
    co_return true;
}

// The requests a connected or connecting booth makes of Google.
enum class GoogleStep { refresh, codeExchange, userInfo, revoke };

} // namespace

// Registers GoogleStep with the meta-type system so it can be a QTest data column.
Q_DECLARE_METATYPE(GoogleStep)

class TestGoogleDriveAuthService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every test here stores items in the system secret service; without one the suite is skipped
    // rather than failed.
    void initTestCase() { KILAPO_REQUIRE_SECRET_SERVICE(); }

    // Sign-in request

    void redirectIsTheSessionsLoopbackAddress() {
        // The address is passed without a trailing slash.
        Fixture f;
        const QUrl address(QStringLiteral("http://127.0.0.1:5555"));
        const GoogleSignInRequest request = f.service->beginSignIn(address).value();
        // The request keeps the address exactly as given; no slash or path is added.
        QCOMPARE(request.redirectUri, QStringLiteral("http://127.0.0.1:5555"));
        QCOMPARE(QUrlQuery(request.url)
                     .queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
                 QStringLiteral("http://127.0.0.1:5555"));
    }

    // Both a missing and an empty client ID must count as unconfigured.
    void noClientIdIsNotConfigured_data() {
        QTest::addColumn<std::optional<QString>>("id");
        QTest::newRow("none") << std::optional<QString>();
        QTest::newRow("empty") << std::optional<QString>(QString());
    }

    // An unconfigured service must fail before any outside contact: no browser page opened and no
    // request to Google.
    void noClientIdIsNotConfigured() {
        QFETCH(std::optional<QString>, id);
        Fixture f(id);
        QVERIFY(!f.service->isConfigured());
        FakeWebAuthenticationSession browser(f.google.browser());
        const auto connected = await(f.service->connectAccount(&browser));
        QVERIFY(!connected);
        QCOMPARE(authErrorOf(connected.error()), GoogleDriveAuthError::of(Code::notConfigured));
        QVERIFY(browser.openedUrls().isEmpty());
        // The hand-built request's state "s" matches the callback's, so lack of configuration is
        // the only reason left for finishSignIn to fail.
        const auto finished = await(f.service->finishSignIn(
            QUrl(redirect.toString() + QStringLiteral("/?state=s&code=c")),
            GoogleSignInRequest{
                {}, redirect.toString(), QStringLiteral("v"), QStringLiteral("s")}));
        QCOMPARE(authErrorOf(finished.error()), GoogleDriveAuthError::of(Code::notConfigured));
        QVERIFY(f.google.requests().isEmpty());
    }

    // Compares the whole encoded query, so both the set of items and their order are fixed.
    void authorizationUrlCarriesNineItemsInOrder() {
        Fixture f;
        const GoogleSignInRequest request = f.service->beginSignIn(redirect).value();
        QCOMPARE(request.url.adjusted(QUrl::RemoveQuery),
                 f.google.url(QStringLiteral("/o/oauth2/v2/auth")));
        const QString query = request.url.query(QUrl::FullyEncoded);
        // The expected challenge follows S256: the SHA-256 of the verifier, base64url-encoded
        // without padding. The scope's spaces are written as %20 while its colon and slashes stay
        // literal.
        const QString expected =
            QStringLiteral("client_id=%1&redirect_uri=%2&response_type=code"
                           "&scope=openid%20email%20https://www.googleapis.com/auth/drive.file"
                           "&code_challenge=%3&code_challenge_method=S256&access_type=offline"
                           "&prompt=consent&state=%4")
                .arg(clientId, redirect.toString(),
                     QString::fromLatin1(QCryptographicHash::hash(request.verifier.toUtf8(),
                                                                  QCryptographicHash::Sha256)
                                             .toBase64(QByteArray::Base64UrlEncoding |
                                                       QByteArray::OmitTrailingEquals)),
                     request.state);
        QCOMPARE(query, expected);
        // As the browser receives it.
        QVERIFY(request.url.toEncoded().contains(
            "scope=openid%20email%20https://www.googleapis.com/auth/drive.file"));
    }

    // Twenty sign-in requests, checking lengths, alphabet and uniqueness of the random values.
    void randomValuesHaveTheirLengthsAndAlphabet() {
        Fixture f;
        static const QRegularExpression urlSafe(QStringLiteral("^[A-Za-z0-9_-]+$"));
        QSet<QString> seen;
        for (int i = 0; i < 20; ++i) {
            const GoogleSignInRequest request = f.service->beginSignIn(redirect).value();
            const QString challenge =
                QUrlQuery(request.url).queryItemValue(QStringLiteral("code_challenge"));
            QCOMPARE(request.verifier.size(), 64);
            QCOMPARE(request.state.size(), 22);
            // A 32-byte SHA-256 digest is 43 base64url characters once the trailing '=' is
            // dropped.
            QCOMPARE(challenge.size(), 43);
            for (const QString &value : {request.verifier, request.state, challenge})
                QVERIFY2(urlSafe.match(value).hasMatch(), qPrintable(value));
            seen << request.verifier << request.state;
        }
        // 40 is 20 verifiers plus 20 states, all distinct: no value repeats, either within its own
        // kind or across the two kinds.
        QCOMPARE(seen.size(), 40);
    }

    // Sign-in

    void signInStoresTheAccount() {
        // Full sign-in against the fake's default flow, then checks of the wire format and of the
        // stored account.
        Fixture f;
        f.queueSignIn(QStringLiteral("staff@example.com"));
        FakeWebAuthenticationSession browser(f.google.browser());
        QSignalSpy changed(f.service.get(), &GoogleDriveAuthService::accountChanged);
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const auto connected = await(f.service->connectAccount(&browser));
        QVERIFY(connected.has_value());
        QCOMPARE(*connected, true);
        // The state the fake browser last saw must be the one put into the opened authorization
        // URL.
        QCOMPARE(browser.lastState(),
                 QUrlQuery(browser.openedUrls().first()).queryItemValue(QStringLiteral("state")));
        QCOMPARE(changed.count(), 1);

        // The code exchange: the form is read back pair by pair.
        const auto exchanges = f.google.requestsTo(tokenPath);
        QCOMPARE(exchanges.size(), 1);
        const FakeGoogleOAuth::Request &exchange = exchanges.first();
        QCOMPARE(exchange.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        const QUrl opened = browser.openedUrls().first();
        const QString verifier = exchange.formValue(QStringLiteral("code_verifier"));
        // The verifier sent in the exchange must hash to the challenge in the opened URL; this
        // binds the exchange to the browser attempt.
        QCOMPARE(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
                     .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals),
                 QUrlQuery(opened).queryItemValue(QStringLiteral("code_challenge")).toLatin1());
        // QMap sorts by name, so the key check below is against alphabetical order, not the order
        // on the wire.
        QMap<QString, QString> form;
        for (const auto &[name, value] : exchange.form())
            form.insert(name, value);
        QCOMPARE(form.keys(),
                 (QStringList{QStringLiteral("client_id"), QStringLiteral("client_secret"),
                              QStringLiteral("code"), QStringLiteral("code_verifier"),
                              QStringLiteral("grant_type"), QStringLiteral("redirect_uri")}));
        QCOMPARE(form.value(QStringLiteral("client_id")), clientId);
        QCOMPARE(form.value(QStringLiteral("client_secret")), FakeGoogleOAuth::clientSecret);
        QVERIFY(form.value(QStringLiteral("code")).startsWith(QStringLiteral("4/0Ab-fake-code-")));
        QCOMPARE(form.value(QStringLiteral("grant_type")), QStringLiteral("authorization_code"));
        QCOMPARE(form.value(QStringLiteral("redirect_uri")), redirect.toString());
        // A raw body check confirming the redirect URI is percent-encoded inside the form.
        QVERIFY(exchange.body.contains("redirect_uri=http%3A%2F%2F127.0.0.1%3A49152"));

        const auto userInfo = f.google.requestsTo(userInfoPath);
        QCOMPARE(userInfo.size(), 1);
        // User info is fetched with the access token just granted.
        QCOMPARE(userInfo.first().header("Authorization"), QByteArray("Bearer access-1"));

        const GoogleDriveAccount account = f.service->account().value();
        QCOMPARE(account.email, QStringLiteral("staff@example.com"));
        QCOMPARE(account.accessToken, QStringLiteral("access-1"));
        QCOMPARE(account.refreshToken, QStringLiteral("refresh-1"));
        // The bounds put the expiry between before+3599 s and now+3599 s, so expires_in is added
        // to the clock at the time of the answer.
        QVERIFY(account.expiresAt >= before.addSecs(3599));
        QVERIFY(account.expiresAt <= QDateTime::currentDateTimeUtc().addSecs(3599));
        QVERIFY(!account.rootFolderId);
        QCOMPARE(f.storedAccount(), std::optional<GoogleDriveAccount>(account));
        // A sign-in starts with no root; the stored JSON omits the key rather than storing null.
        QVERIFY(!f.storedItem()->contains(QStringLiteral("rootFolderId")));
    }

    // A new sign-in while connected replaces the account in memory and in the store.
    void signInReplacesAConnectedAccount() {
        Fixture f;
        f.connectedAs(accountExpiringIn(3600, QStringLiteral("old@example.com")));
        f.queueSignIn(QStringLiteral("new@example.com"));
        FakeWebAuthenticationSession browser(f.google.browser());
        QCOMPARE(await(f.service->connectAccount(&browser)).value(), true);
        QCOMPARE(f.service->account()->email, QStringLiteral("new@example.com"));
        // The old account's root "root-1" does not carry over to the new account.
        QVERIFY(!f.service->account()->rootFolderId);
        QCOMPARE(f.storedAccount()->email, QStringLiteral("new@example.com"));
        // The old refresh token is not revoked.
        QVERIFY(f.google.requestsTo(revokePath).isEmpty());
    }

    // A cancelled browser session is not an error: connectAccount returns false. Even with answers
    // queued, nothing is requested or stored.
    void cancelStoresNothing() {
        Fixture f;
        f.queueSignIn();
        FakeWebAuthenticationSession browser(
            [](const QUrl &, const QUrl &) -> WebAuthenticationSession::Result {
                return tl::unexpected(WebAuthenticationSession::Error{
                    WebAuthenticationSession::ErrorCode::canceledLogin});
            });
        const auto connected = await(f.service->connectAccount(&browser));
        QVERIFY(connected.has_value());
        QCOMPARE(*connected, false);
        QVERIFY(!f.service->account());
        QVERIFY(!f.storedItem());
        QVERIFY(f.google.requests().isEmpty());
    }

    // Web-session errors other than cancellation come back as the WebAuthenticationSession::Error
    // alternative, so authErrorOf would give nullopt for them.
    void otherWebSessionErrorsPassThrough() {
        Fixture f;
        FakeWebAuthenticationSession browser(
            [](const QUrl &, const QUrl &) -> WebAuthenticationSession::Result {
                return tl::unexpected(WebAuthenticationSession::Error{
                    WebAuthenticationSession::ErrorCode::browserUnavailable});
            });
        const auto connected = await(f.service->connectAccount(&browser));
        QVERIFY(!connected);
        const auto *error = std::get_if<WebAuthenticationSession::Error>(&connected.error());
        QVERIFY(error);
        QCOMPARE(error->code, WebAuthenticationSession::ErrorCode::browserUnavailable);
    }

    // An error parameter wins over both the state and the code, even with a wrong state. State is
    // checked before the code: a bare "state" is a mismatch, and a bare "code" is an invalid
    // response.
    void redirectProblems_data() {
        QTest::addColumn<QString>("query"); // %1 is the attempt's state
        QTest::addColumn<GoogleDriveAuthError>("expected");
        QTest::newRow("error") << QStringLiteral("error=access_denied&state=%1")
                               << GoogleDriveAuthError::denied(QStringLiteral("access_denied"));
        QTest::newRow("error and code")
            << QStringLiteral("state=%1&code=c&error=server_error")
            << GoogleDriveAuthError::denied(QStringLiteral("server_error"));
        QTest::newRow("error with a wrong state")
            << QStringLiteral("error=access_denied&state=other")
            << GoogleDriveAuthError::denied(QStringLiteral("access_denied"));
        QTest::newRow("wrong state")
            << QStringLiteral("state=%1x&code=c") << GoogleDriveAuthError::of(Code::stateMismatch);
        QTest::newRow("no state") << QStringLiteral("code=c")
                                  << GoogleDriveAuthError::of(Code::stateMismatch);
        QTest::newRow("state without value")
            << QStringLiteral("state&code=c") << GoogleDriveAuthError::of(Code::stateMismatch);
        QTest::newRow("no code") << QStringLiteral("state=%1")
                                 << GoogleDriveAuthError::of(Code::invalidResponse);
        QTest::newRow("code without value")
            << QStringLiteral("state=%1&code") << GoogleDriveAuthError::of(Code::invalidResponse);
    }

    void redirectProblems() {
        QFETCH(QString, query);
        QFETCH(GoogleDriveAuthError, expected);
        Fixture f;
        f.queueSignIn();
        FakeWebAuthenticationSession browser(redirectWith([query](const QString &state) {
            // Only queries containing %1 get the real state substituted; rows with a fixed wrong
            // state keep it as written.
            return query.contains(QLatin1String("%1")) ? query.arg(state) : query;
        }));
        const auto connected = await(f.service->connectAccount(&browser));
        QVERIFY(!connected);
        QCOMPARE(authErrorOf(connected.error()), std::optional<GoogleDriveAuthError>(expected));
        // A redirect rejected for any of these reasons never reaches the token endpoint.
        QVERIFY(f.google.requests().isEmpty());
        QVERIFY(!f.service->account());
        QVERIFY(!f.storedItem());
    }

    // A token or user-info answer the service cannot use: an OAuth error code, or "HTTP n" when
    // there is none, becomes denied. Malformed or incomplete JSON becomes invalidResponse.
    void exchangeProblems_data() {
        QTest::addColumn<FakeGoogleOAuth::Answer>("tokenAnswer");
        QTest::addColumn<FakeGoogleOAuth::Answer>("userInfoAnswer");
        QTest::addColumn<GoogleDriveAuthError>("expected");
        const FakeGoogleOAuth::Answer granted = FakeGoogleOAuth::tokenAnswer(
            QStringLiteral("access-1"), 3599, QStringLiteral("refresh-1"));
        const FakeGoogleOAuth::Answer user{200, R"({"email":"a@example.com"})"};
        QTest::newRow("invalid_grant")
            << FakeGoogleOAuth::errorAnswer(400, QStringLiteral("invalid_grant")) << user
            << GoogleDriveAuthError::denied(QStringLiteral("invalid_grant"));
        QTest::newRow("HTML 502") << FakeGoogleOAuth::htmlAnswer(502) << user
                                  << GoogleDriveAuthError::denied(QStringLiteral("HTTP 502"));
        QTest::newRow("no refresh token")
            << FakeGoogleOAuth::tokenAnswer(QStringLiteral("access-1"), 3599) << user
            << GoogleDriveAuthError::of(Code::invalidResponse);
        // A form-encoded body instead of JSON counts as an invalid response even with status 200.
        QTest::newRow("token not JSON") << FakeGoogleOAuth::Answer{200, "access_token=x"} << user
                                        << GoogleDriveAuthError::of(Code::invalidResponse);
        // expires_in must be a JSON number; the same value as a string is rejected.
        QTest::newRow("expiry as text")
            << FakeGoogleOAuth::
                   Answer{200, R"({"access_token":"a","expires_in":"3599","refresh_token":"r"})"}
            << user << GoogleDriveAuthError::of(Code::invalidResponse);
        QTest::newRow("user info without e-mail")
            << granted << FakeGoogleOAuth::Answer{200, R"({"sub":"42"})"}
            << GoogleDriveAuthError::of(Code::invalidResponse);
        QTest::newRow("user info refused")
            << granted << FakeGoogleOAuth::errorAnswer(401, QStringLiteral("invalid_token"))
            << GoogleDriveAuthError::denied(QStringLiteral("invalid_token"));
    }

    void exchangeProblems() {
        QFETCH(FakeGoogleOAuth::Answer, tokenAnswer);
        QFETCH(FakeGoogleOAuth::Answer, userInfoAnswer);
        QFETCH(GoogleDriveAuthError, expected);
        Fixture f;
        // An account from before stays as it was, in memory and in the store.
        const GoogleDriveAccount previous =
            accountExpiringIn(3600, QStringLiteral("old@example.com"));
        // A connected account is set up first, so a failed sign-in can be seen not to disturb it.
        f.connectedAs(previous);
        f.google.queue(tokenPath, tokenAnswer);
        f.google.queue(userInfoPath, userInfoAnswer);
        FakeWebAuthenticationSession browser(f.google.browser());
        const auto connected = await(f.service->connectAccount(&browser));
        QVERIFY(!connected);
        QCOMPARE(authErrorOf(connected.error()), std::optional<GoogleDriveAuthError>(expected));
        QCOMPARE(f.service->account(), std::optional<GoogleDriveAccount>(previous));
        QCOMPARE(f.storedAccount(), std::optional<GoogleDriveAccount>(previous));
    }

    // Google's own answers, nothing queued: the exchange and the refresh need the client's
    // secret, and the code needs its verifier.
    void clientMustProveItself_data() {
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("error");
        QTest::newRow("no secret") << QString() << QStringLiteral("invalid_request");
        QTest::newRow("wrong secret")
            << QStringLiteral("GOCSPX-other") << QStringLiteral("invalid_client");
    }

    // Builds the service directly because Fixture always passes the fake's expected secret; here
    // the secret is the row's.
    void clientMustProveItself() {
        QFETCH(QString, secret);
        QFETCH(QString, error);
        FakeGoogleOAuth google;
        auto keychain =
            std::make_shared<KeychainStore>(QStringLiteral("id.sorvalind.kilapo.test-") +
                                            QUuid::createUuid().toString(QUuid::WithoutBraces));
        // Without Fixture, this keychain item is removed by hand at the end.
        GoogleDriveAuthService service(
            keychain, GoogleDriveAuthService::OAuthClient{clientId, secret}, google.endpoints());
        // An empty secret is no client at all: nothing is asked of Google.
        QCOMPARE(service.isConfigured(), !secret.isEmpty());

        FakeWebAuthenticationSession browser(google.browser());
        const auto connected = await(service.connectAccount(&browser));
        QVERIFY(!connected);
        // With no secret the browser is never opened; with a wrong one Google's own error code
        // comes back as denied, and nothing is stored.
        if (secret.isEmpty()) {
            QCOMPARE(authErrorOf(connected.error()), GoogleDriveAuthError::of(Code::notConfigured));
            QVERIFY(browser.openedUrls().isEmpty());
        } else {
            QCOMPARE(authErrorOf(connected.error()), GoogleDriveAuthError::denied(error));
            QVERIFY(!service.account());
            QVERIFY(!await(keychain->readJson(Key::googleDrive)).value());
        }

        // The refresh of an account stored by an earlier run.
        QVERIFY(await(keychain->write(accountExpiringIn(10), Key::googleDrive)).has_value());
        await(service.load());
        const auto token = await(service.validAccessToken());
        QVERIFY(!token);
        if (secret.isEmpty()) {
            // An unconfigured service reports notConnected for a stored account and sends nothing
            // to the token endpoint.
            QCOMPARE(authErrorOf(token.error()), GoogleDriveAuthError::of(Code::notConnected));
            QVERIFY(google.requestsTo(tokenPath).isEmpty());
        } else {
            // Google refusing the client ends the account, as any refused refresh does.
            QCOMPARE(authErrorOf(token.error()), GoogleDriveAuthError::of(Code::disconnected));
            // The refresh form carries the secret the service was given.
            QCOMPARE(google.requestsTo(tokenPath).last().formValue(QStringLiteral("client_secret")),
                     secret);
        }
        // Manual cleanup, standing in for the Fixture destructor this test lacks.
        await(keychain->remove(Key::googleDrive));
    }

    void wrongVerifierFailsTheExchange() {
        Fixture f;
        const GoogleSignInRequest request = f.service->beginSignIn(redirect).value();
        // authorize() plays the browser against the fake, returning the callback URL with code and
        // state.
        const QUrl callback = f.google.authorize(request.url).value();
        GoogleSignInRequest forged = request;
        // A well-formed but wrong verifier of 64 'a' characters; the fake refuses it as
        // invalid_grant, and nothing is stored.
        forged.verifier = QString(64, QLatin1Char('a'));
        const auto finished = await(f.service->finishSignIn(callback, forged));
        QVERIFY(!finished);
        QCOMPARE(authErrorOf(finished.error()),
                 GoogleDriveAuthError::denied(QStringLiteral("invalid_grant")));
        QVERIFY(!f.service->account());
        QVERIFY(!f.storedItem());
        // The right verifier would have done: the fake is not refusing everything.
        const GoogleSignInRequest again = f.service->beginSignIn(redirect).value();
        QVERIFY(await(f.service->finishSignIn(f.google.authorize(again.url).value(), again))
                    .has_value());
        QCOMPARE(f.service->account()->email, FakeGoogleOAuth::accountEmail);
    }

    // Google's consent lets the person untick Drive; such a sign-in connects nothing.
    void signInWithoutDriveStoresNoAccount() {
        Fixture f;
        const GoogleDriveAccount previous =
            accountExpiringIn(3600, QStringLiteral("old@example.com"));
        f.connectedAs(previous);
        // The fake grants only openid and email, as if Drive had been unticked on the consent
        // page.
        f.google.setGrantedScopes(QStringList{QStringLiteral("openid"), QStringLiteral("email")});
        FakeWebAuthenticationSession browser(f.google.browser());
        const auto connected = await(f.service->connectAccount(&browser));
        QVERIFY(!connected);
        QCOMPARE(authErrorOf(connected.error()), GoogleDriveAuthError::of(Code::driveNotGranted));
        QCOMPARE(f.service->account(), std::optional<GoogleDriveAccount>(previous));
        QCOMPARE(f.storedAccount(), std::optional<GoogleDriveAccount>(previous));
        // The scope is checked before user info is requested, so a refused scope costs no
        // user-info call.
        QVERIFY(f.google.requestsTo(userInfoPath).isEmpty());

        // Ticked again, the same booth connects.
        f.google.setGrantedScopes(std::nullopt);
        QCOMPARE(await(f.service->connectAccount(&browser)).value(), true);
        QCOMPARE(f.service->account()->email, FakeGoogleOAuth::accountEmail);
    }

    // grantsDrive splits the granted scope into words and looks for the exact per-file Drive
    // scope; no scope at all means what was asked was granted.
    void grantedScopeIsReadWordByWord_data() {
        QTest::addColumn<std::optional<QString>>("scope");
        QTest::addColumn<bool>("grants");
        QTest::newRow("as Google writes it")
            << std::optional<QString>(FakeGoogleOAuth::grantedByDefault()) << true;
        QTest::newRow("none said: as asked") << std::optional<QString>() << true;
        QTest::newRow("e-mail only")
            << std::optional<QString>(QStringLiteral("openid ") + FakeGoogleOAuth::emailScope)
            << false;
        // A word that merely starts with the Drive scope must not count.
        QTest::newRow("a longer scope that starts the same")
            << std::optional<QString>(QStringLiteral("https://www.googleapis.com/auth/drive.filex"))
            << false;
        QTest::newRow("full Drive is not the per-file scope")
            << std::optional<QString>(QStringLiteral("https://www.googleapis.com/auth/drive"))
            << false;
    }

    void grantedScopeIsReadWordByWord() {
        QFETCH(std::optional<QString>, scope);
        QFETCH(bool, grants);
        QCOMPARE(GoogleDriveAuthService::grantsDrive(scope), grants);
    }

    // Unreachable endpoints make sign-in fail as offline, with nothing stored.
    void unreachableGoogleIsOffline() {
        Fixture f(clientId, false);
        FakeWebAuthenticationSession browser(f.google.browser());
        const auto connected = await(f.service->connectAccount(&browser));
        QVERIFY(!connected);
        QCOMPARE(authErrorOf(connected.error()), GoogleDriveAuthError::of(Code::offline));
        QVERIFY(!f.storedItem());
    }

    // Texts

    void messages_data() {
        QTest::addColumn<GoogleDriveAuthError>("error");
        QTest::addColumn<QString>("message");
        QTest::newRow("access_denied")
            << GoogleDriveAuthError::denied(QStringLiteral("access_denied"))
            << QStringLiteral("Access wasn't granted.");
        QTest::newRow("HTTP 500") << GoogleDriveAuthError::denied(QStringLiteral("HTTP 500"))
                                  << QStringLiteral("Google refused the sign-in (HTTP 500).");
        QTest::newRow("invalid_grant")
            << GoogleDriveAuthError::denied(QStringLiteral("invalid_grant"))
            << QStringLiteral("Google refused the sign-in (invalid_grant).");
        QTest::newRow("notConfigured") << GoogleDriveAuthError::of(Code::notConfigured)
                                       << QStringLiteral("This build has no Google client ID.");
        QTest::newRow("notConnected") << GoogleDriveAuthError::of(Code::notConnected)
                                      << QStringLiteral("Google Drive isn't connected.");
        QTest::newRow("disconnected")
            << GoogleDriveAuthError::of(Code::disconnected)
            << QStringLiteral("Google signed this device out. Connect again.");
        QTest::newRow("stateMismatch")
            << GoogleDriveAuthError::of(Code::stateMismatch)
            << QStringLiteral("The sign-in response didn't match this request. Try again.");
        QTest::newRow("offline")
            << GoogleDriveAuthError::of(Code::offline)
            << QStringLiteral("Can't reach Google. Check the internet connection and try again.");
        QTest::newRow("invalidResponse")
            << GoogleDriveAuthError::of(Code::invalidResponse)
            << QStringLiteral("Google sent a response the app doesn't understand.");
        QTest::newRow("driveNotGranted")
            << GoogleDriveAuthError::of(Code::driveNotGranted)
            << QStringLiteral(
                   "Google Drive access wasn't allowed. Connect again and allow access to Drive.");
    }

    void messages() {
        QFETCH(GoogleDriveAuthError, error);
        QFETCH(QString, message);
        QCOMPARE(error.message(), message);
    }

    // Stored account

    void storedFormOfTheAccount() {
        // expiresAt is stored as seconds with the fraction kept: the time's 1 min 40.5 s shows up
        // as 100.5.
        const GoogleDriveAccount account{
            QStringLiteral("a@example.com"), QStringLiteral("at"), QStringLiteral("rt"),
            QDateTime(QDate(2001, 1, 1), QTime(0, 1, 40, 500), Qt::UTC), std::nullopt};
        const QJsonObject json = account.toJson();
        QCOMPARE(json.value(QStringLiteral("expiresAt")).toDouble(), 100.5);
        // QJsonObject::keys() is sorted; rootFolderId is absent when nullopt.
        QCOMPARE(json.keys(),
                 (QStringList{QStringLiteral("accessToken"), QStringLiteral("email"),
                              QStringLiteral("expiresAt"), QStringLiteral("refreshToken")}));
        QCOMPARE(GoogleDriveAccount::fromJson(json), std::optional<GoogleDriveAccount>(account));

        // A current time with milliseconds must survive the round trip, along with a set root.
        GoogleDriveAccount withRoot = account;
        withRoot.rootFolderId = QStringLiteral("folder");
        withRoot.expiresAt = QDateTime::currentDateTimeUtc();
        QCOMPARE(GoogleDriveAccount::fromJson(withRoot.toJson()),
                 std::optional<GoogleDriveAccount>(withRoot));
    }

    // Each row lacks a required field or gives one the wrong JSON type; fromJson must refuse them
    // all.
    void unreadableAccounts_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no e-mail")
            << QByteArray(R"({"accessToken":"a","refreshToken":"r","expiresAt":1})");
        QTest::newRow("no expiry")
            << QByteArray(R"({"email":"e","accessToken":"a","refreshToken":"r"})");
        QTest::newRow("expiry as text")
            << QByteArray(R"({"email":"e","accessToken":"a","refreshToken":"r","expiresAt":"1"})");
        QTest::newRow("root as number") << QByteArray(
            R"({"email":"e","accessToken":"a","refreshToken":"r","expiresAt":1,"rootFolderId":5})");
    }

    void unreadableAccounts() {
        QFETCH(QByteArray, json);
        QVERIFY(!GoogleDriveAccount::fromJson(QJsonDocument::fromJson(json).object()));
    }

    // RawSecrets writes under the item's raw name, bypassing KeychainStore, to plant JSON the
    // service cannot parse.
    void unreadableItemLeavesNotConnectedAndTheItem() {
        Fixture f;
        QVERIFY(RawSecrets::store(f.keychain->service(), QStringLiteral("google_drive"),
                                  "{\"email\":1}"));
        await(f.service->load());
        QVERIFY(!f.service->account());
        // A failed load leaves the account unset but does not delete the item.
        QCOMPARE(RawSecrets::itemCount(f.keychain->service(), QStringLiteral("google_drive")), 1);
    }

    // Tokens

    void tokenWithMoreThanAMinuteLeftSendsNoRequest() {
        // 61 s left is just above the one-minute margin.
        Fixture f;
        const GoogleDriveAccount account = accountExpiringIn(61);
        f.connectedAs(account);
        QCOMPARE(await(f.service->validAccessToken()).value(), QStringLiteral("old-access"));
        QCOMPARE(await(f.service->validAccessToken()).value(), QStringLiteral("old-access"));
        QCOMPARE(f.service->account(), std::optional<GoogleDriveAccount>(account));
        // Two calls, no requests: the token is served from memory and the account is unchanged.
        QVERIFY(f.google.requests().isEmpty());
    }

    // Exactly 60 s left already counts as near the end, as does a token long expired.
    void tokenNearItsEndIsRefreshed_data() {
        QTest::addColumn<qint64>("secondsLeft");
        QTest::newRow("60 s left") << qint64(60);
        QTest::newRow("expired") << qint64(-600);
    }

    void tokenNearItsEndIsRefreshed() {
        QFETCH(qint64, secondsLeft);
        Fixture f;
        const GoogleDriveAccount before = accountExpiringIn(secondsLeft);
        f.connectedAs(before);
        // Google may send a new refresh token: the first one is kept.
        f.google.queue(tokenPath, FakeGoogleOAuth::tokenAnswer(QStringLiteral("access-2"), 3599,
                                                               QStringLiteral("refresh-2")));
        // The time the refresh was sent is the lower bound for checking the new expiry below.
        const QDateTime sent = QDateTime::currentDateTimeUtc();
        QCOMPARE(await(f.service->validAccessToken()).value(), QStringLiteral("access-2"));

        const auto refreshes = f.google.requestsTo(tokenPath);
        QCOMPARE(refreshes.size(), 1);
        const auto form = refreshes.first().form();
        // Four fields only: client_id, client_secret, grant_type and refresh_token.
        QCOMPARE(form.size(), 4);
        QCOMPARE(refreshes.first().formValue(QStringLiteral("client_id")), clientId);
        QCOMPARE(refreshes.first().formValue(QStringLiteral("client_secret")),
                 FakeGoogleOAuth::clientSecret);
        QCOMPARE(refreshes.first().formValue(QStringLiteral("grant_type")),
                 QStringLiteral("refresh_token"));
        QCOMPARE(refreshes.first().formValue(QStringLiteral("refresh_token")),
                 QStringLiteral("refresh-1"));

        const GoogleDriveAccount after = f.service->account().value();
        QCOMPARE(after.accessToken, QStringLiteral("access-2"));
        // refresh-2 from the answer is ignored; the account keeps refresh-1.
        QCOMPARE(after.refreshToken, QStringLiteral("refresh-1"));
        QCOMPARE(after.email, before.email);
        // The e-mail and root come over from the previous account.
        QCOMPARE(after.rootFolderId, before.rootFolderId);
        QVERIFY(after.expiresAt >= sent.addSecs(3599));
        QCOMPARE(f.storedAccount(), std::optional<GoogleDriveAccount>(after));
        // Now fresh: no second request.
        QCOMPARE(await(f.service->validAccessToken()).value(), QStringLiteral("access-2"));
        // After the refresh the token has over a minute left, so the second call sends nothing.
        QCOMPARE(f.google.requestsTo(tokenPath).size(), 1);
    }

    // A 4xx answer carrying an OAuth error code ends the account.
    void refusedRefreshDisconnects_data() {
        QTest::addColumn<FakeGoogleOAuth::Answer>("answer");
        QTest::newRow("400 invalid_grant")
            << FakeGoogleOAuth::errorAnswer(400, QStringLiteral("invalid_grant"));
        QTest::newRow("401 invalid_client")
            << FakeGoogleOAuth::errorAnswer(401, QStringLiteral("invalid_client"));
    }

    void refusedRefreshDisconnects() {
        QFETCH(FakeGoogleOAuth::Answer, answer);
        Fixture f;
        f.connectedAs(accountExpiringIn(10));
        f.google.queue(tokenPath, answer);
        const auto token = await(f.service->validAccessToken());
        QVERIFY(!token);
        QCOMPARE(authErrorOf(token.error()), GoogleDriveAuthError::of(Code::disconnected));
        QVERIFY(!f.service->account());
        // The stored item is removed along with the account in memory.
        QVERIFY(!f.storedItem());
    }

    // None of these disconnect: server errors, rate limiting, and 4xx answers with no OAuth error
    // code are treated as Google being unavailable.
    void failingGoogleKeepsTheAccount_data() {
        QTest::addColumn<FakeGoogleOAuth::Answer>("answer");
        QTest::newRow("503 HTML") << FakeGoogleOAuth::htmlAnswer(503);
        QTest::newRow("500 with an OAuth error")
            << FakeGoogleOAuth::errorAnswer(500, QStringLiteral("internal_failure"));
        QTest::newRow("429") << FakeGoogleOAuth::errorAnswer(429,
                                                             QStringLiteral("rate_limit_exceeded"));
        QTest::newRow("400 HTML page") << FakeGoogleOAuth::htmlAnswer(400);
        QTest::newRow("401 JSON without error")
            << FakeGoogleOAuth::Answer{401, R"({"message":"no"})"};
    }

    void failingGoogleKeepsTheAccount() {
        QFETCH(FakeGoogleOAuth::Answer, answer);
        Fixture f;
        const GoogleDriveAccount account = accountExpiringIn(10);
        f.connectedAs(account);
        f.google.queue(tokenPath, answer);
        const auto token = await(f.service->validAccessToken());
        QVERIFY(!token);
        QCOMPARE(authErrorOf(token.error()), GoogleDriveAuthError::of(Code::offline));
        QCOMPARE(f.service->account(), std::optional<GoogleDriveAccount>(account));
        QCOMPARE(f.storedAccount(), std::optional<GoogleDriveAccount>(account));
        // The next call tries again.
        f.google.queue(tokenPath, FakeGoogleOAuth::tokenAnswer(QStringLiteral("access-2"), 3599));
        QCOMPARE(await(f.service->validAccessToken()).value(), QStringLiteral("access-2"));
    }

    // The token endpoint receives the refresh token and user info the access token: an
    // answer that sends the booth to another server must take neither there, and nothing
    // that server would answer may be used.
    void redirectToAnotherServerSendsItNothing_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("token refresh, 307") << tokenPath << 307;
        QTest::newRow("token refresh, 302") << tokenPath << 302;
        QTest::newRow("user info, 307") << userInfoPath << 307;
        QTest::newRow("user info, 302") << userInfoPath << 302;
    }

    // `elsewhere` is preloaded with answers that would succeed, so if the service used them the
    // account would change visibly.
    void redirectToAnotherServerSendsItNothing() {
        QFETCH(QString, path);
        QFETCH(int, status);
        FakeGoogleOAuth elsewhere;
        elsewhere.queue(tokenPath, FakeGoogleOAuth::tokenAnswer(QStringLiteral("stolen"), 3599));
        elsewhere.queue(userInfoPath, {200, R"({"email":"other@example.com","sub":"7"})"});
        Fixture f;
        f.google.queue(path, FakeGoogleOAuth::redirectAnswer(status, elsewhere.url(path)));

        // The token path is exercised through a refresh, the user-info path through a sign-in,
        // which needs a good code exchange first.
        if (path == tokenPath) {
            const GoogleDriveAccount account = accountExpiringIn(10);
            f.connectedAs(account);
            const auto token = await(f.service->validAccessToken());
            QVERIFY(!token);
            QCOMPARE(authErrorOf(token.error()), GoogleDriveAuthError::of(Code::offline));
            QCOMPARE(f.service->account(), std::optional<GoogleDriveAccount>(account));
            QCOMPARE(f.storedAccount(), std::optional<GoogleDriveAccount>(account));
        } else {
            f.google.queue(tokenPath, FakeGoogleOAuth::tokenAnswer(QStringLiteral("access-1"), 3599,
                                                                   QStringLiteral("refresh-1")));
            FakeWebAuthenticationSession browser(f.google.browser());
            const auto connected = await(f.service->connectAccount(&browser));
            QVERIFY(!connected);
            QCOMPARE(authErrorOf(connected.error()), GoogleDriveAuthError::of(Code::offline));
            QVERIFY(!f.service->isConnected());
            QVERIFY(!f.storedAccount());
        }
        // Exactly one request reached the redirecting path: the redirect was not retried there
        // either.
        QCOMPARE(f.google.requestsTo(path).size(), 1);
        // Gives a redirected request time to arrive before counting what `elsewhere` received.
        QTest::qWait(100);
        QCOMPARE(elsewhere.requestCount(), 0);
    }

    // With Google unreachable, a refresh fails as offline and the stored account is untouched.
    void offlineRefreshChangesNothing() {
        Fixture f(clientId, false);
        const GoogleDriveAccount account = accountExpiringIn(10);
        f.connectedAs(account);
        const auto token = await(f.service->validAccessToken());
        QCOMPARE(authErrorOf(token.error()), GoogleDriveAuthError::of(Code::offline));
        QCOMPARE(f.service->account(), std::optional<GoogleDriveAccount>(account));
        QCOMPARE(f.storedAccount(), std::optional<GoogleDriveAccount>(account));
    }

    void unreadableRefreshAnswerKeepsTheAccount() {
        Fixture f;
        const GoogleDriveAccount account = accountExpiringIn(10);
        f.connectedAs(account);
        // Status 200 but no usable token: invalidResponse, and the account is kept rather than
        // disconnected.
        f.google.queue(tokenPath, FakeGoogleOAuth::Answer{200, R"({"token":"x"})"});
        QCOMPARE(authErrorOf(await(f.service->validAccessToken()).error()),
                 GoogleDriveAuthError::of(Code::invalidResponse));
        QCOMPARE(f.service->account(), std::optional<GoogleDriveAccount>(account));
    }

    // A token answer that never ends is cut off at the HTTP policy's cap, having read little
    // more than that: the refresh or the sign-in fails as an answer the booth cannot use, and
    // the account stays as it was.
    void anEndlessTokenAnswerIsCutOff_data() {
        QTest::addColumn<bool>("signingIn");
        QTest::newRow("refresh") << false;
        QTest::newRow("sign-in's code exchange") << true;
    }

    // The fake repeats 64 KiB of spaces without end; the call must finish and fail as
    // invalidResponse.
    void anEndlessTokenAnswerIsCutOff() {
        QFETCH(bool, signingIn);
        Fixture f;
        const GoogleDriveAccount account = accountExpiringIn(10);
        f.connectedAs(account);
        f.google.queue(tokenPath, FakeGoogleOAuth::endlessAnswer(QByteArray(64 * 1024, ' ')));

        std::optional<GoogleDriveAuthError> error;
        if (signingIn) {
            FakeWebAuthenticationSession browser(f.google.browser());
            // awaitWithin bounds the wait, so a service that never stops reading fails the check
            // instead of hanging the suite.
            const auto connected = awaitWithin(f.service->connectAccount(&browser), 20s);
            QVERIFY2(connected.has_value(), "the sign-in never ended");
            QVERIFY(!connected->has_value());
            error = authErrorOf(connected->error());
        } else {
            const auto token = awaitWithin(f.service->validAccessToken(), 20s);
            QVERIFY2(token.has_value(), "the refresh never ended");
            QVERIFY(!token->has_value());
            error = authErrorOf(token->error());
        }
        QCOMPARE(error, std::optional(GoogleDriveAuthError::of(Code::invalidResponse)));
        QCOMPARE(f.service->account(), std::optional<GoogleDriveAccount>(account));
        QCOMPARE(f.storedAccount(), std::optional<GoogleDriveAccount>(account));
        // What went out on the wire bounds what was read.
        QVERIFY2(f.google.streamedBytes() < 16LL * 1024 * 1024,
                 qPrintable(QString::number(f.google.streamedBytes())));
        QVERIFY(f.google.streamedBytes() > HttpPolicy::maximumAnswerBytes);
    }

    // An answer that trickles in, each piece well inside the session's idle bound, ends at
    // the request's own bound as Google unreachable: a refresh, a sign-in's code exchange and
    // its user info keep the account as it was; a disconnect still ends, signed out.
    void aTricklingAnswerEndsAtTheRequestBound_data() {
        // Each step the service sends to Google: the token endpoint twice, user info, revoke.
        QTest::addColumn<GoogleStep>("step");
        QTest::newRow("refresh") << GoogleStep::refresh;
        QTest::newRow("sign-in's code exchange") << GoogleStep::codeExchange;
        QTest::newRow("sign-in's user info") << GoogleStep::userInfo;
        QTest::newRow("disconnect's revoke") << GoogleStep::revoke;
    }

    void aTricklingAnswerEndsAtTheRequestBound() {
        QFETCH(GoogleStep, step);
        // A 600 ms request bound and a 2 s idle bound. One byte every 50 ms keeps the idle bound
        // from firing, so only the request bound can end the call.
        Fixture f(clientId, true, {.session = 2s, .request = 600ms});
        const GoogleDriveAccount account = accountExpiringIn(10);
        f.connectedAs(account);
        const FakeGoogleOAuth::Answer trickle = FakeGoogleOAuth::endlessAnswer(" ", 50ms);
        // The user-info step is reached only after a good code exchange, so one is queued first.
        if (step == GoogleStep::userInfo)
            f.google.queue(tokenPath, FakeGoogleOAuth::tokenAnswer(QStringLiteral("access-1"), 3599,
                                                                   QStringLiteral("refresh-1")));
        // Picks the path whose answer trickles: user info, revoke, or the token endpoint for the
        // refresh and code-exchange steps.
        f.google.queue(step == GoogleStep::userInfo ? userInfoPath
                       : step == GoogleStep::revoke ? revokePath
                                                    : tokenPath,
                       trickle);

        QElapsedTimer elapsed;
        elapsed.start();
        if (step == GoogleStep::revoke) {
            // A trickling revoke still lets disconnect finish and clear the account and the item.
            QVERIFY2(awaitWithin(ended(f.service->disconnectAccount()), 20s),
                     "the disconnect never ended");
            QVERIFY(!f.service->account());
            QVERIFY(!f.storedItem());
        } else if (step == GoogleStep::refresh) {
            const auto token = awaitWithin(f.service->validAccessToken(), 20s);
            QVERIFY2(token.has_value(), "the refresh never ended");
            QCOMPARE(authErrorOf(token->error()), GoogleDriveAuthError::of(Code::offline));
        } else {
            FakeWebAuthenticationSession browser(f.google.browser());
            const auto connected = awaitWithin(f.service->connectAccount(&browser), 20s);
            QVERIFY2(connected.has_value(), "the sign-in never ended");
            QCOMPARE(authErrorOf(connected->error()), GoogleDriveAuthError::of(Code::offline));
        }
        // At least 500 ms shows the call ran to near its 600 ms bound; under 5 s shows it did not
        // wait on the idle bound or the 20 s guard.
        QVERIFY2(elapsed.elapsed() >= 500, qPrintable(QString::number(elapsed.elapsed())));
        QVERIFY2(elapsed.elapsed() < 5000, qPrintable(QString::number(elapsed.elapsed())));
        if (step != GoogleStep::revoke) {
            QCOMPARE(f.service->account(), std::optional<GoogleDriveAccount>(account));
            QCOMPARE(f.storedAccount(), std::optional<GoogleDriveAccount>(account));
        }
    }

    // A stored account with no client ID: the token call reports notConnected, and the account is
    // kept rather than removed.
    void noClientIdGivesNotConnectedAndKeepsTheAccount() {
        Fixture f(std::nullopt);
        const GoogleDriveAccount account = accountExpiringIn(3600);
        f.connectedAs(account);
        QCOMPARE(authErrorOf(await(f.service->validAccessToken()).error()),
                 GoogleDriveAuthError::of(Code::notConnected));
        QCOMPARE(f.service->account(), std::optional<GoogleDriveAccount>(account));
    }

    // With nothing stored, asking for a token sends no request.
    void notConnectedHasNoToken() {
        Fixture f;
        QCOMPARE(authErrorOf(await(f.service->validAccessToken()).error()),
                 GoogleDriveAuthError::of(Code::notConnected));
        QVERIFY(f.google.requests().isEmpty());
    }

    // A refresh still on the wire when staff disconnect must not bring the account back.
    void lateRefreshAfterDisconnectIsDropped() {
        Fixture f;
        f.connectedAs(accountExpiringIn(10));
        // holdNext keeps the next token request open until release(), so the disconnect can happen
        // while it is on the wire.
        f.google.holdNext(tokenPath);
        auto pending = f.service->validAccessToken();
        // Waits until the fake actually holds the request; disconnecting before it arrives would
        // test something else.
        QTRY_VERIFY(f.google.isHolding());
        await(f.service->disconnectAccount());
        QVERIFY(!f.service->account());
        f.google.release(FakeGoogleOAuth::tokenAnswer(QStringLiteral("access-late"), 3599));
        const auto token = await(std::move(pending));
        QVERIFY(!token);
        // The late grant is dropped; the caller gets notConnected, and nothing is written back.
        QCOMPARE(authErrorOf(token.error()), GoogleDriveAuthError::of(Code::notConnected));
        QVERIFY(!f.service->account());
        QVERIFY(!f.storedItem());
    }

    // Nor overwrite the account staff signed in to meanwhile; nor, refused, remove it.
    void lateRefreshAfterNewSignInIsDropped_data() {
        QTest::addColumn<FakeGoogleOAuth::Answer>("lateAnswer");
        QTest::newRow("granted") << FakeGoogleOAuth::tokenAnswer(QStringLiteral("access-late"),
                                                                 3599);
        QTest::newRow("refused") << FakeGoogleOAuth::errorAnswer(400,
                                                                 QStringLiteral("invalid_grant"));
    }

    // A held refresh for the old account is released only after the new sign-in.
    void lateRefreshAfterNewSignInIsDropped() {
        QFETCH(FakeGoogleOAuth::Answer, lateAnswer);
        Fixture f;
        f.connectedAs(accountExpiringIn(10, QStringLiteral("old@example.com")));
        f.google.holdNext(tokenPath);
        auto pending = f.service->validAccessToken();
        QTRY_VERIFY(f.google.isHolding());

        f.queueSignIn(QStringLiteral("new@example.com"));
        FakeWebAuthenticationSession browser(f.google.browser());
        // The sign-in uses its own token request, which is not held.
        QCOMPARE(await(f.service->connectAccount(&browser)).value(), true);
        const GoogleDriveAccount fresh = f.service->account().value();

        f.google.release(lateAnswer);
        // The caller gets the current account's token.
        QCOMPARE(await(std::move(pending)).value(), QStringLiteral("access-1"));
        QCOMPARE(f.service->account(), std::optional<GoogleDriveAccount>(fresh));
        QCOMPARE(f.storedAccount(), std::optional<GoogleDriveAccount>(fresh));
    }

    // Root folder

    void rememberingTheSameRootWritesNothing() {
        // Remembers the root the account already has ("root-1"), with a marker written behind the
        // service's back.
        Fixture f;
        const GoogleDriveAccount account = accountExpiringIn(3600);
        f.connectedAs(account);
        // Changed behind the service's back: a write would put it back.
        QVERIFY(await(f.keychain->writeJson(QJsonObject{{QStringLiteral("marker"), true}},
                                            Key::googleDrive)));
        QSignalSpy changed(f.service.get(), &GoogleDriveAuthService::accountChanged);
        await(f.service->rememberRootFolder(account.email, QStringLiteral("root-1")));
        // The marker is still there, so no write happened; no accountChanged signal either.
        QCOMPARE(f.storedItem()->value(QStringLiteral("marker")).toBool(), true);
        QCOMPARE(changed.count(), 0);
    }

    // A new root is written to memory and to the store; nullopt then clears it, and the key
    // disappears from the JSON.
    void rememberingARootStoresIt() {
        Fixture f;
        const GoogleDriveAccount account = accountExpiringIn(3600);
        f.connectedAs(account);
        await(f.service->rememberRootFolder(account.email, QStringLiteral("root-2")));
        QCOMPARE(f.service->account()->rootFolderId,
                 std::optional<QString>(QStringLiteral("root-2")));
        QCOMPARE(f.storedItem()->value(QStringLiteral("rootFolderId")).toString(),
                 QStringLiteral("root-2"));
        await(f.service->rememberRootFolder(account.email, std::nullopt));
        QVERIFY(!f.service->account()->rootFolderId);
        QVERIFY(!f.storedItem()->contains(QStringLiteral("rootFolderId")));
    }

    // With no account loaded, remembering a root creates no item.
    void rememberingWithoutAnAccountDoesNothing() {
        Fixture f;
        await(f.service->rememberRootFolder(QStringLiteral("booth@example.com"),
                                            QStringLiteral("root")));
        QVERIFY(!f.service->account());
        QVERIFY(!f.storedItem());
    }

    // A lookup that ends after staff connected another account found the first account's root.
    void rememberingForAnotherAccountDoesNothing() {
        // The e-mail must match the current account; a lookup for a different e-mail is ignored.
        Fixture f;
        const GoogleDriveAccount account = accountExpiringIn(3600);
        f.connectedAs(account);
        QSignalSpy changed(f.service.get(), &GoogleDriveAuthService::accountChanged);
        await(f.service->rememberRootFolder(QStringLiteral("other@example.com"),
                                            QStringLiteral("root-of-other")));
        QCOMPARE(f.service->account(), std::optional<GoogleDriveAccount>(account));
        // The stored root is still the account's own "root-1".
        QCOMPARE(f.storedItem()->value(QStringLiteral("rootFolderId")).toString(),
                 account.rootFolderId.value_or(QString()));
        QCOMPARE(changed.count(), 0);
    }

    // Disconnect

    void disconnectRevokesAndForgets() {
        // Disconnect revokes once, then forgets the account.
        Fixture f;
        f.connectedAs(accountExpiringIn(3600));
        await(f.service->disconnectAccount());
        QVERIFY(!f.service->account());
        QVERIFY(!f.storedItem());
        const auto revokes = f.google.requestsTo(revokePath);
        QCOMPARE(revokes.size(), 1);
        QCOMPARE(revokes.first().header("Content-Type"),
                 QByteArray("application/x-www-form-urlencoded"));
        // The revoke form sends the refresh token, not the access token, and nothing else.
        QCOMPARE(revokes.first().form(),
                 (QList<QPair<QString, QString>>{
                     {QStringLiteral("token"), QStringLiteral("refresh-1")}}));
    }

    void disconnectWhileNotConnectedStillClearsTheItem() {
        Fixture f;
        // A damaged item that load() cannot read leaves the service with no account.
        QVERIFY(
            RawSecrets::store(f.keychain->service(), QStringLiteral("google_drive"), "damaged"));
        await(f.service->load());
        await(f.service->disconnectAccount());
        // With no account known, there is no token to revoke, yet the item is still removed.
        QVERIFY(f.google.requests().isEmpty());
        QCOMPARE(RawSecrets::itemCount(f.keychain->service(), QStringLiteral("google_drive")), 0);
    }

    // Clearing does not depend on reaching Google: offline, the account and the item still go.
    void offlineDisconnectStillClears() {
        Fixture f(clientId, false);
        f.connectedAs(accountExpiringIn(3600));
        await(f.service->disconnectAccount());
        QVERIFY(!f.service->account());
        QVERIFY(!f.storedItem());
    }

    // A revoke Google refuses still clears locally.
    void refusedRevokeStillClears() {
        Fixture f;
        f.connectedAs(accountExpiringIn(3600));
        f.google.queue(revokePath,
                       FakeGoogleOAuth::errorAnswer(400, QStringLiteral("invalid_token")));
        await(f.service->disconnectAccount());
        QVERIFY(!f.service->account());
        QVERIFY(!f.storedItem());
    }
};

// Runs the tests without a GUI application object; the .moc include is needed because the Q_OBJECT
// class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestGoogleDriveAuthService)
#include "tst_GoogleDriveAuthService.moc"
