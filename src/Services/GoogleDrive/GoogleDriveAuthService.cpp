/*
 * Connects a Google account through OAuth with a PKCE verifier and a loopback redirect, keeps its
 * access token fresh, and drops the account when Google refuses its refresh token. connectAccount
 * opens the listener and builds the authorization URL with beginSignIn, then waits for the
 * browser's callback. finishSignIn then checks the state, exchanges the code, checks the Drive
 * scope, fetches the e-mail and writes the account to the keychain. Each HTTP request goes through
 * perform. m_generation rises on each sign-in, load, refused refresh and disconnect: coroutines
 * compare it after their awaits, so a result meant for an account that has since changed is
 * dropped or started over.
 */
#include "Services/GoogleDrive/GoogleDriveAuthService.h"

#include "BuildConfig.h"
#include "Services/Http/HttpPolicy.h"
#include "Shared/SecureRandom.h"

#include <QCoro/QCoroNetworkReply>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrlQuery>

#include <cmath>

// Texts, lists and forms are built in the plain functions here rather than inside the
// coroutines: GCC 12 miscompiles some literals and braced lists in coroutine bodies.
namespace {

const QByteArray formContentType = QByteArrayLiteral("application/x-www-form-urlencoded");

// Deleter for perform's reply: the reply is deleted from the event loop rather than at once.
struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

// The callback's query items as Google sends them. The first item of a name counts; an item
// without "=" has no value and counts as absent.
struct CallbackItems {
    std::optional<QString> error;
    std::optional<QString> state;
    std::optional<QString> code;
};

// Splits the still-encoded query on '&' and decodes each name and value afterwards. A
// percent-encoded '&' or '=' inside a value therefore does not split it. Example:
// "code=a&code=b&state" gives code "a" and no state. An invalid URL, or one without a query, gives
// no items.
CallbackItems callbackItems(const QUrl &callback) {
    CallbackItems items;
    if (!callback.isValid() || !callback.hasQuery())
        return items;
    const QStringList pairs = callback.query(QUrl::FullyEncoded).split(QLatin1Char('&'));
    for (const QString &pair : pairs) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString name = QUrl::fromPercentEncoding(pair.left(equals).toUtf8());
        const QString value = QUrl::fromPercentEncoding(pair.mid(equals + 1).toUtf8());
        std::optional<QString> *slot = nullptr;
        if (name == QLatin1String("error"))
            slot = &items.error;
        else if (name == QLatin1String("state"))
            slot = &items.state;
        else if (name == QLatin1String("code"))
            slot = &items.code;
        // Only the first item of each name is kept; later duplicates are ignored.
        if (slot && !slot->has_value())
            *slot = value;
    }
    return items;
}

// A parse error, or a document that is an array rather than an object, gives none.
std::optional<QJsonObject> jsonObject(const QByteArray &body) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// The OAuth error code of an error answer ({"error": "...", ...}), if the body is one.
std::optional<QString> oauthErrorCode(const QByteArray &body) {
    const std::optional<QJsonObject> object = jsonObject(body);
    if (!object)
        return std::nullopt;
    // A body without a text "error" is not an OAuth error answer, so refusal falls back to the
    // HTTP status.
    const QJsonValue error = object->value(QLatin1String("error"));
    if (!error.isString())
        return std::nullopt;
    return error.toString();
}

// Random bytes as unpadded base64url: 32 bytes give 43 characters. A random-source failure passes
// its status code through.
tl::expected<QString, int> randomUrlSafe(int bytes) {
    const auto random = SecureRandom::bytes(bytes);
    if (!random)
        return tl::unexpected(random.error());
    return QString::fromLatin1(
        random->toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The S256 challenge: the SHA-256 digest of the verifier's UTF-8, as unpadded base64url, so it is
// always 43 characters.
QString challengeFor(const QString &verifier) {
    return QString::fromLatin1(
        QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Only 2xx counts as success, so a 3xx answer is judged like a refusal.
bool isSuccess(int status) {
    return status >= 200 && status <= 299;
}

// Copies whichever alternative the error holds into the wider variant. It compiles only when each
// of Error's alternatives is also one of Variant's; here it turns keychain write errors into
// SignInError or TokenError.
template <typename Variant, typename Error> Variant widen(const Error &error) {
    return std::visit([](const auto &alternative) -> Variant { return alternative; }, error);
}

GoogleDriveAuthError authError(GoogleDriveAuthError::Code code) {
    return GoogleDriveAuthError::of(code);
}

} // namespace

// The four Google addresses come from the build configuration.
GoogleDriveAuthService::Endpoints GoogleDriveAuthService::Endpoints::configured() {
    return {QUrl(QString::fromUtf8(BuildConfig::googleAuthUrl)),
            QUrl(QString::fromUtf8(BuildConfig::googleTokenUrl)),
            QUrl(QString::fromUtf8(BuildConfig::googleRevokeUrl)),
            QUrl(QString::fromUtf8(BuildConfig::googleUserInfoUrl))};
}

GoogleDriveAuthService::OAuthClient GoogleDriveAuthService::OAuthClient::configured() {
    // The client id is none when the build has an empty one.
    return {configuredClientId(), QString::fromUtf8(BuildConfig::googleClientSecret)};
}

GoogleDriveAuthService::GoogleDriveAuthService(std::shared_ptr<KeychainStore> keychain,
                                               OAuthClient client, Endpoints endpoints,
                                               QObject *parent)
    : GoogleDriveAuthService(std::move(keychain), std::move(client), std::move(endpoints),
                             Timeouts{}, parent) {}

GoogleDriveAuthService::GoogleDriveAuthService(std::shared_ptr<KeychainStore> keychain,
                                               OAuthClient client, Endpoints endpoints,
                                               Timeouts timeouts, QObject *parent)
    : QObject(parent), m_keychain(std::move(keychain)), m_clientSecret(std::move(client.secret)),
      m_endpoints(std::move(endpoints)), m_timeouts(timeouts),
      m_network(HttpPolicy::makeManager(m_timeouts.session)) {
    // An empty id is treated like none, so m_clientId stays unset.
    if (client.id && !client.id->isEmpty())
        m_clientId = std::move(client.id);
}

// Only the id is given: the secret is the build's.
GoogleDriveAuthService::GoogleDriveAuthService(std::shared_ptr<KeychainStore> keychain,
                                               std::optional<QString> clientId, Endpoints endpoints,
                                               QObject *parent)
    : GoogleDriveAuthService(std::move(keychain),
                             OAuthClient{std::move(clientId), OAuthClient::configured().secret},
                             std::move(endpoints), parent) {}

GoogleDriveAuthService::~GoogleDriveAuthService() = default;

std::optional<QString> GoogleDriveAuthService::configuredClientId() {
    const QString id = QString::fromUtf8(BuildConfig::googleClientId);
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

// Google errors keep their own text, and a missing browser gets an install hint. Every other
// failure, such as a keychain error or another browser-session error, gets one generic retry text.
QString GoogleDriveAuthService::signInMessage(const SignInError &error) {
    if (const auto *auth = std::get_if<GoogleDriveAuthError>(&error))
        return auth->message();
    const auto *web = std::get_if<WebAuthenticationSession::Error>(&error);
    if (web && web->code == WebAuthenticationSession::ErrorCode::browserUnavailable)
        return QStringLiteral("This device has no web browser for the Google sign-in. Install "
                              "one with scripts/install-deps, then try again.");
    return QStringLiteral("Couldn't finish signing in. Try again.");
}

QString GoogleDriveAuthService::driveFileScope() {
    return QStringLiteral("https://www.googleapis.com/auth/drive.file");
}

// An answer without "scope" counts as granting Drive. Otherwise the space-separated list must
// contain the drive.file scope exactly: "openid email" gives false.
bool GoogleDriveAuthService::grantsDrive(const std::optional<QString> &scope) {
    if (!scope)
        return true;
    return scope->split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(driveFileScope());
}

void GoogleDriveAuthService::setAccount(std::optional<GoogleDriveAccount> account) {
    // The defaulted comparison lets accountChanged fire only on a real change, so writing
    // identical values emits nothing.
    if (m_account == account)
        return;
    m_account = std::move(account);
    Q_EMIT accountChanged();
}

// Sign-in

tl::expected<GoogleSignInRequest, GoogleDriveAuthService::SignInError>
GoogleDriveAuthService::beginSignIn(const QUrl &redirectUri) const {
    // Fresh random values for the verifier and state on each call. Both are returned with the URL,
    // so finishSignIn can match the state and send the verifier. A random-source failure is
    // reported as a keychain failure carrying its status.
    if (!isConfigured())
        return tl::unexpected(SignInError{authError(GoogleDriveAuthError::Code::notConfigured)});
    const QString redirect = redirectUri.toString(QUrl::FullyEncoded);
    const auto verifier = randomUrlSafe(verifierBytes);
    const auto state = randomUrlSafe(stateBytes);
    if (!verifier || !state) {
        // When both failed, the verifier's status is reported.
        const int status = verifier ? state.error() : verifier.error();
        return tl::unexpected(SignInError{KeychainStore::Failure{status}});
    }

    QUrlQuery query;
    // "access_type=offline" with "prompt=consent" makes Google return a refresh token;
    // finishSignIn refuses an answer without one.
    query.setQueryItems({
        {QStringLiteral("client_id"), *m_clientId},
        {QStringLiteral("redirect_uri"), redirect},
        {QStringLiteral("response_type"), QStringLiteral("code")},
        {QStringLiteral("scope"), QStringLiteral("openid email ") + driveFileScope()},
        {QStringLiteral("code_challenge"), challengeFor(*verifier)},
        {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
        {QStringLiteral("access_type"), QStringLiteral("offline")},
        {QStringLiteral("prompt"), QStringLiteral("consent")},
        {QStringLiteral("state"), *state},
    });
    QUrl url = m_endpoints.authorize;
    url.setQuery(query);
    return GoogleSignInRequest{url, redirect, *verifier, *state};
}

QCoro::Task<tl::expected<bool, GoogleDriveAuthService::SignInError>>
GoogleDriveAuthService::connectAccount(WebAuthenticationSession *session) {
    // Checked before a port is opened: no listener and no browser without a client.
    if (!isConfigured())
        co_return tl::unexpected(SignInError{authError(GoogleDriveAuthError::Code::notConfigured)});
    // The listener supplies the redirect URI, so it has to exist before the URL can be built.
    const auto redirect = session->listen();
    if (!redirect)
        co_return tl::unexpected(SignInError{redirect.error()});
    const auto request = beginSignIn(*redirect);
    if (!request) {
        // Closes the listener that was just opened, so no port stays open after a failure here.
        session->cancel();
        co_return tl::unexpected(request.error());
    }
    QPointer<GoogleDriveAuthService> self(this);
    const WebAuthenticationSession::Result callback =
        co_await session->authenticate(request->url, request->state);
    // The service may be destroyed while the browser is open. It then reports false, like a
    // cancel, without touching members.
    if (!self)
        co_return false;
    if (!callback) {
        // A sign-in the user cancelled is false, not an error: nothing changed and there is
        // nothing to show.
        if (callback.error().code == WebAuthenticationSession::ErrorCode::canceledLogin)
            co_return false;
        co_return tl::unexpected(SignInError{callback.error()});
    }
    const auto finished = co_await finishSignIn(*callback, *request);
    if (!finished)
        co_return tl::unexpected(finished.error());
    co_return true;
}

QCoro::Task<tl::expected<void, GoogleDriveAuthService::SignInError>>
GoogleDriveAuthService::finishSignIn(QUrl callback, GoogleSignInRequest request) {
    using Code = GoogleDriveAuthError::Code;
    if (!isConfigured())
        co_return tl::unexpected(SignInError{authError(Code::notConfigured)});
    const CallbackItems items = callbackItems(callback);
    // Google's error item is checked before the state, so a denial is reported as such even when
    // the state is missing.
    if (items.error)
        co_return tl::unexpected(SignInError{GoogleDriveAuthError::denied(*items.error)});
    // An absent state counts as a mismatch as well.
    if (!items.state || *items.state != request.state)
        co_return tl::unexpected(SignInError{authError(Code::stateMismatch)});
    if (!items.code)
        co_return tl::unexpected(SignInError{authError(Code::invalidResponse)});

    QPointer<GoogleDriveAuthService> self(this);
    const auto token = co_await exchangeCode(*items.code, request.verifier, request.redirectUri);
    if (!token)
        co_return tl::unexpected(SignInError{token.error()});
    // Without a refresh token the account could not outlive its first access token, so the answer
    // counts as invalid.
    if (!token->refreshToken)
        co_return tl::unexpected(SignInError{authError(Code::invalidResponse)});
    // Google's consent lets the user untick Drive: such an account could upload nothing.
    if (!grantsDrive(token->scope))
        co_return tl::unexpected(SignInError{authError(Code::driveNotGranted)});
    const auto email = co_await fetchEmail(token->accessToken);
    if (!email)
        co_return tl::unexpected(SignInError{email.error()});
    // The first use of members after the network awaits, so the guard comes here.
    if (!self)
        co_return tl::unexpected(SignInError{authError(Code::notConnected)});

    // The expiry runs from the moment the answer is handled: an expires_in of 3599 ends 59 min 59
    // s later. A new account starts with no root folder and no legacy shares.
    const GoogleDriveAccount account{*email,
                                     token->accessToken,
                                     *token->refreshToken,
                                     QDateTime::currentDateTimeUtc().addSecs(token->expiresIn),
                                     std::nullopt,
                                     {}};
    // Raised before the write, so a refresh that started earlier sees the change and starts over.
    // A disconnect during the write raises it again, and this account is then not set.
    const quint64 generation = ++m_generation;
    const auto written = co_await m_keychain->write(account, KeychainStore::Key::googleDrive);
    if (!written)
        co_return tl::unexpected(widen<SignInError>(written.error()));
    // A disconnect or another sign-in since the write went out has the last word.
    if (self && generation == m_generation)
        setAccount(account);
    co_return tl::expected<void, SignInError>{};
}

// HTTP

QByteArray GoogleDriveAuthService::formBody(const Form &form) {
    // Names go as UTF-8 unescaped, since they are fixed ASCII, and values are percent-encoded,
    // joined by '&': ("a", "x y") becomes "a=x%20y".
    QByteArray body;
    for (const auto &[name, value] : form) {
        if (!body.isEmpty())
            body += '&';
        body += name.toUtf8() + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

std::optional<GoogleDriveAuthService::TokenResponse>
GoogleDriveAuthService::decodeToken(const QByteArray &body) {
    // access_token as a text and expires_in as a whole number within ±1e12 are required: 3599
    // passes, 3599.5 fails. scope and refresh_token may be absent or null, but any other type
    // fails the whole answer.
    const std::optional<QJsonObject> object = jsonObject(body);
    if (!object)
        return std::nullopt;
    const QJsonValue accessToken = object->value(QLatin1String("access_token"));
    const QJsonValue expiresIn = object->value(QLatin1String("expires_in"));
    const QJsonValue refreshToken = object->value(QLatin1String("refresh_token"));
    if (!accessToken.isString() || !expiresIn.isDouble())
        return std::nullopt;
    const double seconds = expiresIn.toDouble();
    if (seconds != std::floor(seconds) || std::abs(seconds) > 1e12)
        return std::nullopt;
    const QJsonValue scope = object->value(QLatin1String("scope"));
    TokenResponse token{accessToken.toString(), qint64(seconds), std::nullopt, std::nullopt};
    if (scope.isString())
        token.scope = scope.toString();
    else if (!scope.isUndefined() && !scope.isNull())
        return std::nullopt;
    if (refreshToken.isString())
        token.refreshToken = refreshToken.toString();
    else if (!refreshToken.isUndefined() && !refreshToken.isNull())
        return std::nullopt;
    return token;
}

GoogleDriveAuthError GoogleDriveAuthService::refusal(const HttpAnswer &answer) {
    // An OAuth error body gives its code; otherwise the status is used, so a 503 with an HTML body
    // becomes "HTTP 503".
    if (const std::optional<QString> code = oauthErrorCode(answer.body))
        return GoogleDriveAuthError::denied(*code);
    return GoogleDriveAuthError::denied(QStringLiteral("HTTP ") + QString::number(answer.status));
}

QNetworkReply *GoogleDriveAuthService::startPost(const QUrl &url, const Form &form) {
    QNetworkRequest request = HttpPolicy::request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, formContentType);
    return m_network->post(request, formBody(form));
}

QNetworkReply *GoogleDriveAuthService::startUserInfo(const QString &accessToken) {
    QNetworkRequest request = HttpPolicy::request(m_endpoints.userInfo);
    request.setRawHeader(QByteArrayLiteral("Authorization"), "Bearer " + accessToken.toUtf8());
    return m_network->get(request);
}

QCoro::Task<tl::expected<GoogleDriveAuthService::HttpAnswer, GoogleDriveAuthError>>
GoogleDriveAuthService::perform(QNetworkReply *started) {
    // Takes ownership of the started reply; it is deleted later on every way out, including when
    // the coroutine returns early.
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(started);
    HttpPolicy::boundRun(reply.get(), m_timeouts.request);
    HttpPolicy::capAnswer(reply.get());
    co_await reply.get();
    // Cut off past the cap: nothing of it is read, and the account stays as it was.
    if (HttpPolicy::wasAnswerTooLarge(*reply))
        co_return tl::unexpected(authError(GoogleDriveAuthError::Code::invalidResponse));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status: the request never got an HTTP answer (no network, refused, timed out). A
    // redirect to another server is not followed: the answer never came. An answer cut off
    // on the way (the run's bound, a dropped connection) did not come whole.
    if (!status.isValid() || HttpPolicy::wasRedirectRefused(*reply) ||
        !HttpPolicy::isStatusError(reply->error()))
        co_return tl::unexpected(authError(GoogleDriveAuthError::Code::offline));
    // Any HTTP status, 4xx and 5xx included, comes back as an answer for the caller to judge.
    co_return HttpAnswer{status.toInt(), HttpPolicy::answerBody(*reply)};
}

namespace {

std::vector<std::pair<QString, QString>>
codeExchangeForm(const QString &clientId, const QString &clientSecret, const QString &code,
                 const QString &verifier, const QString &redirectUri) {
    // Sends the client secret together with the verifier, the PKCE proof for the code.
    return {{QStringLiteral("client_id"), clientId},
            {QStringLiteral("client_secret"), clientSecret},
            {QStringLiteral("code"), code},
            {QStringLiteral("code_verifier"), verifier},
            {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
            {QStringLiteral("redirect_uri"), redirectUri}};
}

std::vector<std::pair<QString, QString>>
refreshForm(const QString &clientId, const QString &clientSecret, const QString &refreshToken) {
    return {{QStringLiteral("client_id"), clientId},
            {QStringLiteral("client_secret"), clientSecret},
            {QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
            {QStringLiteral("refresh_token"), refreshToken}};
}

// Revocation sends the refresh token alone.
std::vector<std::pair<QString, QString>> revokeForm(const QString &refreshToken) {
    return {{QStringLiteral("token"), refreshToken}};
}

std::optional<QString> emailOf(const QByteArray &body) {
    const std::optional<QJsonObject> object = jsonObject(body);
    if (!object)
        return std::nullopt;
    const QJsonValue email = object->value(QLatin1String("email"));
    if (!email.isString())
        return std::nullopt;
    return email.toString();
}

} // namespace

QCoro::Task<tl::expected<GoogleDriveAuthService::TokenResponse, GoogleDriveAuthError>>
GoogleDriveAuthService::exchangeCode(QString code, QString verifier, QString redirectUri) {
    // A failed transfer stays offline or invalid, a non-2xx answer becomes a denial, and a 2xx
    // answer that does not decode is an invalid response.
    const auto answer = co_await perform(
        startPost(m_endpoints.token,
                  codeExchangeForm(*m_clientId, m_clientSecret, code, verifier, redirectUri)));
    if (!answer)
        co_return tl::unexpected(answer.error());
    if (!isSuccess(answer->status))
        co_return tl::unexpected(refusal(*answer));
    const std::optional<TokenResponse> token = decodeToken(answer->body);
    if (!token)
        co_return tl::unexpected(authError(GoogleDriveAuthError::Code::invalidResponse));
    co_return *token;
}

QCoro::Task<tl::expected<QString, GoogleDriveAuthError>>
GoogleDriveAuthService::fetchEmail(QString accessToken) {
    // Judged like the code exchange: the userinfo answer must be 2xx and hold a text "email".
    const auto answer = co_await perform(startUserInfo(accessToken));
    if (!answer)
        co_return tl::unexpected(answer.error());
    if (!isSuccess(answer->status))
        co_return tl::unexpected(refusal(*answer));
    const std::optional<QString> email = emailOf(answer->body);
    if (!email)
        co_return tl::unexpected(authError(GoogleDriveAuthError::Code::invalidResponse));
    co_return *email;
}

// The account after sign-in

QCoro::Task<void> GoogleDriveAuthService::load() {
    QPointer<GoogleDriveAuthService> self(this);
    // The generation is taken before the read, so a sign-in or disconnect finishing during it wins
    // over the stored account.
    const quint64 generation = m_generation;
    const auto stored =
        co_await m_keychain->read<GoogleDriveAccount>(KeychainStore::Key::googleDrive);
    // A sign-in or disconnect while the item was read knows better.
    if (!self || generation != m_generation)
        co_return;
    // A read failure or an empty item leaves the account as it is. Raising the generation makes a
    // refresh in flight start over with the loaded account.
    if (stored && stored->has_value()) {
        ++m_generation;
        setAccount(**stored);
    }
}

QCoro::Task<tl::expected<QString, GoogleDriveAuthService::TokenError>>
GoogleDriveAuthService::validAccessToken() {
    if (!m_account || !isConfigured())
        co_return tl::unexpected(TokenError{authError(GoogleDriveAuthError::Code::notConnected)});
    // Strictly more than the margin must remain: exactly the margin, or an expired token with a
    // negative msLeft, already refreshes.
    const qint64 msLeft = QDateTime::currentDateTimeUtc().msecsTo(m_account->expiresAt);
    // A copy: GCC 12 moves from a member named in co_return.
    if (msLeft > refreshMarginSeconds * 1000)
        co_return QString(m_account->accessToken);
    co_return co_await refresh();
}

QCoro::Task<tl::expected<GoogleDriveAuthService::Access, GoogleDriveAuthService::TokenError>>
GoogleDriveAuthService::access() {
    QPointer<GoogleDriveAuthService> self(this);
    // A sign-in that lands while the token is refreshed makes the token another account's:
    // take it again then.
    for (int tries = 0; tries < 3; ++tries) {
        const auto token = co_await validAccessToken();
        if (!token)
            co_return tl::unexpected(token.error());
        if (!self || !m_account)
            break;
        if (m_account->accessToken == *token)
            co_return Access{m_account->email, *token, m_account->rootFolderId};
    }
    co_return tl::unexpected(TokenError{authError(GoogleDriveAuthError::Code::notConnected)});
}

QCoro::Task<tl::expected<QString, GoogleDriveAuthService::TokenError>>
GoogleDriveAuthService::refresh() {
    // Google answers each refresh of one refresh token on its own: one refused among several
    // would sign the booth out although another gave a good token. So there is only ever one.
    if (m_refresh && m_refreshGeneration == m_generation) {
        RefreshFlight::Joined joined{m_refresh};
        co_return co_await joined;
    }
    const auto flight = std::make_shared<RefreshFlight>();
    m_refresh = flight;
    m_refreshGeneration = m_generation;
    QPointer<GoogleDriveAuthService> self(this);
    const auto result = co_await refreshOnce();
    // Clears the slot only if it still holds this flight, since a newer account's refresh may have
    // replaced it.
    if (self && m_refresh == flight)
        m_refresh.reset();
    // Joined callers receive the same result, failures included.
    flight->finish(result);
    co_return result;
}

QCoro::Task<tl::expected<QString, GoogleDriveAuthService::TokenError>>
GoogleDriveAuthService::refreshOnce() {
    using Code = GoogleDriveAuthError::Code;
    QPointer<GoogleDriveAuthService> self(this);
    // Needs an account and a client id; both callers of refresh here check them first.
    const quint64 generation = m_generation;
    const auto answer = co_await perform(startPost(
        m_endpoints.token, refreshForm(*m_clientId, m_clientSecret, m_account->refreshToken)));
    if (!self)
        co_return tl::unexpected(TokenError{authError(Code::notConnected)});
    // The account changed while the refresh was on the wire: its answer belongs to an account
    // that is gone. Start over with the current one.
    if (generation != m_generation)
        co_return co_await validAccessToken();
    if (!answer)
        co_return tl::unexpected(TokenError{answer.error()});

    if (!isSuccess(answer->status)) {
        // Only a 400 or 401 carrying an OAuth error code, such as {"error":"invalid_grant"}, signs
        // the booth out. A 500, or a 400 without that body, is taken as Google being unreachable
        // for now, and the account is kept.
        const bool refused = (answer->status == 400 || answer->status == 401) &&
                             oauthErrorCode(answer->body).has_value();
        if (!refused)
            co_return tl::unexpected(TokenError{authError(Code::offline)});
        // The generation is raised before the account is cleared, so other work in flight starts
        // over and finds no account. The keychain removal's result is not checked.
        ++m_generation;
        setAccount(std::nullopt);
        co_await m_keychain->remove(KeychainStore::Key::googleDrive);
        co_return tl::unexpected(TokenError{authError(Code::disconnected)});
    }

    const std::optional<TokenResponse> token = decodeToken(answer->body);
    if (!token)
        co_return tl::unexpected(TokenError{authError(Code::invalidResponse)});
    const QDateTime expiresAt = QDateTime::currentDateTimeUtc().addSecs(token->expiresIn);
    // Built from the account as it was before the write. Any refresh_token in the answer is
    // ignored, so the sign-in's token stays.
    GoogleDriveAccount updated = *m_account;
    updated.accessToken = token->accessToken;
    updated.expiresAt = expiresAt;
    const auto written = co_await m_keychain->write(updated, KeychainStore::Key::googleDrive);
    if (!self)
        co_return tl::unexpected(TokenError{authError(Code::notConnected)});
    // The account may have changed during the keychain write, so the generation is checked again.
    if (generation != m_generation)
        co_return co_await validAccessToken();
    if (!written)
        co_return tl::unexpected(widen<TokenError>(written.error()));

    // The root folder may have been remembered during the write: keep it, and store it too.
    GoogleDriveAccount merged = *m_account;
    merged.accessToken = token->accessToken;
    merged.expiresAt = expiresAt;
    setAccount(merged);
    // A second write only when something changed during the first, such as a root folder
    // remembered meanwhile; its result is not checked.
    if (merged != updated)
        co_await m_keychain->write(merged, KeychainStore::Key::googleDrive);
    co_return token->accessToken;
}

QCoro::Task<void> GoogleDriveAuthService::rememberRootFolder(QString email,
                                                             std::optional<QString> id) {
    // Only for the account of that e-mail, so a root found under one account is never stored as
    // another's. Nothing is done when the value is unchanged, and none clears it.
    if (!m_account || m_account->email != email || m_account->rootFolderId == id)
        co_return;
    GoogleDriveAccount updated = *m_account;
    updated.rootFolderId = id;
    // Memory is updated before the write, so readers see the new root at once.
    setAccount(updated);
    co_await m_keychain->write(updated, KeychainStore::Key::googleDrive);
}

QCoro::Task<tl::expected<QString, GoogleDriveAuthService::TokenError>>
GoogleDriveAuthService::renewAccessToken(QString rejected) {
    if (!m_account || !isConfigured())
        co_return tl::unexpected(TokenError{authError(GoogleDriveAuthError::Code::notConnected)});
    // Another call already replaced the token Drive refused.
    if (m_account->accessToken != rejected)
        co_return co_await validAccessToken();
    co_return co_await refresh();
}

QCoro::Task<void> GoogleDriveAuthService::forgetLegacyShares(QStringList folderIds) {
    if (!m_account)
        co_return;
    GoogleDriveAccount updated = *m_account;
    // Ids not on the list are ignored. Nothing is written unless at least one was removed.
    for (const QString &id : folderIds)
        updated.unsharedFolderIds.removeAll(id);
    if (updated == *m_account)
        co_return;
    setAccount(updated);
    co_await m_keychain->write(updated, KeychainStore::Key::googleDrive);
}

QCoro::Task<void> GoogleDriveAuthService::disconnectAccount() {
    // The old account is kept for revoking its refresh token. The generation is raised and the
    // account cleared before any await, so work in flight sees the change at once.
    const std::optional<GoogleDriveAccount> previous = m_account;
    ++m_generation;
    setAccount(std::nullopt);
    QPointer<GoogleDriveAuthService> self(this);
    co_await m_keychain->remove(KeychainStore::Key::googleDrive);
    // Revokes only when there was an account and the service still exists, and only after the
    // keychain item is removed.
    if (self && previous)
        co_await revoke(previous->refreshToken);
}

QCoro::Task<void> GoogleDriveAuthService::revoke(QString refreshToken) {
    // Best effort: the answer, and whether there was one, do not matter.
    co_await perform(startPost(m_endpoints.revoke, revokeForm(refreshToken)));
}
