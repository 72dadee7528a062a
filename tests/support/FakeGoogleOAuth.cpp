/*
 * Plays the authorisation server for sign-in tests on top of FakeHttpServer, holding the state one
 * sign-in needs between calls. authorize() checks the authorisation URL and stores a one-time code
 * with its PKCE challenge, redirect and granted scope; "/token" checks the client, then the code,
 * verifier and redirect, before answering; the access tokens it issues are what "/v1/userinfo"
 * accepts. answer() runs the checks first, then a held socket, queued answers or the fake's own
 * answer, in that order. Codes and tokens draw numbers from one counter.
 */
#include "support/FakeGoogleOAuth.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

const QString FakeGoogleOAuth::clientId =
    QStringLiteral("123456-abcdef.apps.googleusercontent.com");
const QString FakeGoogleOAuth::clientSecret = QStringLiteral("GOCSPX-booth-test-secret");
const QString FakeGoogleOAuth::accountEmail = QStringLiteral("booth@example.com");
const QString FakeGoogleOAuth::driveScope =
    QStringLiteral("https://www.googleapis.com/auth/drive.file");
const QString FakeGoogleOAuth::emailScope =
    QStringLiteral("https://www.googleapis.com/auth/userinfo.email");

namespace {

// Google answers the short names the booth asks for with their full ones.
QString grantedName(const QString &asked) {
    if (asked == QLatin1String("email"))
        return FakeGoogleOAuth::emailScope;
    return asked;
}

// SHA-256 gives 32 bytes; base64url makes 44 characters of them, ending in one '=', and dropping
// it leaves 43. That is the length authorize() demands of `code_challenge`, and the form stored
// codes are compared in.
QString challengeOf(const QString &verifier) {
    return QString::fromLatin1(
        QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Google takes loopback IP literals on any port for a desktop client, and nothing else.
bool isLoopbackRedirect(const QUrl &url) {
    // Both spellings of the IPv6 loopback host are accepted. The port is never checked, since
    // desktop clients listen on any free one.
    return url.isValid() && url.scheme() == QLatin1String("http") &&
           (url.host() == QLatin1String("127.0.0.1") || url.host() == QLatin1String("[::1]") ||
            url.host() == QLatin1String("::1")) &&
           url.userInfo().isEmpty();
}

} // namespace

FakeGoogleOAuth::FakeGoogleOAuth(QObject *parent) : FakeHttpServer(parent) {}

GoogleDriveAuthService::OAuthClient FakeGoogleOAuth::client() {
    return {clientId, clientSecret};
}

QString FakeGoogleOAuth::grantedByDefault() {
    return driveScope + QLatin1Char(' ') + emailScope + QStringLiteral(" openid");
}

GoogleDriveAuthService::Endpoints FakeGoogleOAuth::endpoints() const {
    return {url(QString::fromLatin1(authorizePath)), url(QString::fromLatin1(tokenPath)),
            url(QString::fromLatin1(revokePath)), url(QString::fromLatin1(userInfoPath))};
}

GoogleDriveAuthService::Endpoints FakeGoogleOAuth::unreachableEndpoints() {
    const QUrl base = closedPortUrl();
    const auto at = [&base](const char *path) {
        QUrl url = base;
        url.setPath(QLatin1String(path));
        return url;
    };
    return {at(authorizePath), at(tokenPath), at(revokePath), at(userInfoPath)};
}

// Returns nullopt when any one check fails: an unknown client, a redirect that is not a loopback
// URL, a response type other than "code", or a challenge that is not S256 with 43 characters. On
// refusal no code is stored and the counter does not move.
std::optional<QUrl> FakeGoogleOAuth::authorize(const QUrl &authorizationUrl) {
    const QUrlQuery query(authorizationUrl);
    const auto value = [&query](const char *name) {
        return query.queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
    };
    const QUrl redirect(value("redirect_uri"), QUrl::StrictMode);
    if (value("client_id") != clientId || !isLoopbackRedirect(redirect) ||
        value("response_type") != QLatin1String("code") ||
        value("code_challenge_method") != QLatin1String("S256") ||
        value("code_challenge").size() != 43)
        return std::nullopt;

    QUrlQuery back;
    if (m_refused) {
        back.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
        back.addQueryItem(QStringLiteral("state"), value("state"));
    } else {
        QStringList granted;
        // The asked scopes are filtered by the ticked list: with none set everything passes. A
        // scope is kept when either its short or its full name is ticked. For example, asking
        // "email openid" with only emailScope ticked grants just emailScope.
        const QStringList asked = value("scope").split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &scope : asked) {
            const QString name = grantedName(scope);
            if (!m_granted || m_granted->contains(name) || m_granted->contains(scope))
                granted.append(name);
        }
        // The counter is shared with issueTokens(), so no code and token carry the same number.
        const QString code = QStringLiteral("4/0Ab-fake-code-%1").arg(++m_issued);
        // The challenge and redirect are stored exactly as decoded here. codeRefusal() later
        // compares the token request's verifier hash and `redirect_uri` against them character for
        // character.
        m_codes.insert(code, IssuedCode{value("code_challenge"), value("redirect_uri"),
                                        granted.join(QLatin1Char(' ')), false});
        back.addQueryItem(QStringLiteral("state"), value("state"));
        back.addQueryItem(QStringLiteral("code"), code);
        back.addQueryItem(QStringLiteral("scope"), granted.join(QLatin1Char(' ')));
    }
    QUrl target = redirect;
    if (target.path().isEmpty())
        target.setPath(QStringLiteral("/"));
    target.setQuery(back);
    return target;
}

FakeWebAuthenticationSession::Responder FakeGoogleOAuth::browser() {
    // The callback URL argument is ignored. The lambda keeps `this`, so the fake must outlive
    // every session using this responder.
    return [this](const QUrl &url, const QUrl &) -> WebAuthenticationSession::Result {
        const std::optional<QUrl> back = authorize(url);
        if (!back)
            return tl::unexpected(
                WebAuthenticationSession::Error{WebAuthenticationSession::ErrorCode::timedOut});
        return *back;
    };
}

FakeHttpServer::Response FakeGoogleOAuth::authorizationPage(const Request &request) {
    // The request's query is put back onto this server's own authorise URL, so authorize() sees
    // the same parameters it sees in-process.
    QUrl asked = url(QString::fromLatin1(authorizePath));
    asked.setQuery(request.query);
    const std::optional<QUrl> target = authorize(asked);
    if (!target)
        return Response::html(400, "<html><body>Error 400: invalid_request</body></html>");
    return Response::redirect(302, *target);
}

void FakeGoogleOAuth::queue(const QString &path, Answer answer) {
    m_answers[path].push_back(std::move(answer));
}

// Returns nullopt when the token request passes. The order of checks decides the error: a missing
// secret gives 400 even when the client id is also wrong, and only then are the id and the secret
// checked, each with 401.
std::optional<FakeGoogleOAuth::Answer> FakeGoogleOAuth::refusal(const Request &request) {
    const QString secret = request.formValue(QStringLiteral("client_secret"));
    if (secret.isEmpty())
        return errorAnswer(400, QStringLiteral("invalid_request"),
                           QStringLiteral("client_secret is missing."));
    if (request.formValue(QStringLiteral("client_id")) != clientId)
        return errorAnswer(401, QStringLiteral("invalid_client"),
                           QStringLiteral("The OAuth client was not found."));
    if (secret != clientSecret)
        return errorAnswer(401, QStringLiteral("invalid_client"), QStringLiteral("Unauthorized"));
    const QString grantType = request.formValue(QStringLiteral("grant_type"));
    if (grantType == QLatin1String("authorization_code"))
        return codeRefusal(request);
    if (grantType == QLatin1String("refresh_token")) {
        // Any non-empty refresh token passes; the refresh tokens issued are not recorded anywhere.
        if (request.formValue(QStringLiteral("refresh_token")).isEmpty())
            return errorAnswer(400, QStringLiteral("invalid_request"),
                               QStringLiteral("Missing required parameter: refresh_token"));
        return std::nullopt;
    }
    return errorAnswer(400, QStringLiteral("unsupported_grant_type"),
                       QStringLiteral("Invalid grant_type: ") + grantType);
}

// The code is marked used only after every check passes, so an exchange that fails on the verifier
// or the redirect leaves the code usable for a retry.
std::optional<FakeGoogleOAuth::Answer> FakeGoogleOAuth::codeRefusal(const Request &request) {
    const auto issued = m_codes.find(request.formValue(QStringLiteral("code")));
    if (issued == m_codes.end())
        return errorAnswer(400, QStringLiteral("invalid_grant"),
                           QStringLiteral("Malformed auth code."));
    if (issued->used)
        return errorAnswer(400, QStringLiteral("invalid_grant"), QStringLiteral("Bad Request"));
    const QString verifier = request.formValue(QStringLiteral("code_verifier"));
    if (verifier.isEmpty())
        return errorAnswer(400, QStringLiteral("invalid_grant"),
                           QStringLiteral("Missing code verifier."));
    if (challengeOf(verifier) != issued->challenge)
        return errorAnswer(400, QStringLiteral("invalid_grant"),
                           QStringLiteral("Invalid code verifier."));
    if (request.formValue(QStringLiteral("redirect_uri")) != issued->redirectUri)
        return errorAnswer(400, QStringLiteral("redirect_uri_mismatch"),
                           QStringLiteral("Bad Request"));
    issued->used = true;
    // Remembered so that ownAnswer() puts this scope on the exchange's token answer and on every
    // later refresh.
    m_lastScope = issued->scope;
    return std::nullopt;
}

FakeGoogleOAuth::Answer FakeGoogleOAuth::issueTokens(const QString &scope, bool withRefreshToken) {
    const int n = ++m_issued;
    const QString access = QStringLiteral("ya29.fake-access-%1").arg(n);
    // Recording the token with its scope is what makes "/v1/userinfo" accept it. Tokens from
    // queued answers never pass here, so they are refused there unless that path is also queued.
    m_accessTokens.insert(access, scope);
    return tokenAnswer(access, 3599,
                       withRefreshToken ? QStringLiteral("1//fake-refresh-%1").arg(n) : QString(),
                       scope);
}

// Answers a request that passed the checks when nothing is queued or held for its path. "/revoke"
// and any other path get 200 with "{}".
FakeGoogleOAuth::Answer FakeGoogleOAuth::ownAnswer(const Request &request) {
    const QString path = request.path;
    if (path == QLatin1String(tokenPath)) {
        const bool exchange =
            request.formValue(QStringLiteral("grant_type")) == QLatin1String("authorization_code");
        // A refresh before any exchange falls back to the default full scope.
        const QString scope = m_lastScope.isEmpty() ? grantedByDefault() : m_lastScope;
        return issueTokens(scope, exchange);
    }
    if (path == QLatin1String(userInfoPath)) {
        const QByteArray authorization = request.header("Authorization");
        // mid(7) skips the seven characters of "Bearer "; the prefix itself is checked on the next
        // line.
        const QString token = QString::fromUtf8(authorization.mid(7));
        if (!authorization.startsWith("Bearer ") || !m_accessTokens.contains(token))
            return errorAnswer(401, QStringLiteral("invalid_request"),
                               QStringLiteral("Invalid Credentials"));
        return {200, QJsonDocument(QJsonObject{{QStringLiteral("sub"), QStringLiteral("1042")},
                                               {QStringLiteral("email"), accountEmail},
                                               {QStringLiteral("email_verified"), true}})
                         .toJson(QJsonDocument::Compact)};
    }
    return {200, "{}"};
}

std::optional<FakeHttpServer::Response> FakeGoogleOAuth::answer(Request &request,
                                                                QTcpSocket *socket) {
    const QString &path = request.path;
    // Only GET reaches the authorisation page; any other method on that path falls through to
    // unscripted().
    if (path == QLatin1String(authorizePath) && request.method == "GET")
        return authorizationPage(request);
    if (path != QLatin1String(tokenPath) && path != QLatin1String(revokePath) &&
        path != QLatin1String(userInfoPath))
        return unscripted(request);
    if (path == QLatin1String(tokenPath)) {
        // The token checks run before holds and queued answers, so a queued answer can never hide
        // a bad client, code or verifier.
        if (const std::optional<Answer> refused = refusal(request))
            return toResponse(*refused);
    }
    // A hold applies once: the path is cleared and the socket kept. Returning nullopt makes
    // handleRequest() record the request but write nothing. A held request consumes no queued
    // answer.
    if (m_holdPath == path) {
        m_holdPath.clear();
        m_held = socket;
        return std::nullopt;
    }
    auto &answers = m_answers[path];
    if (!answers.empty()) {
        // The popped answer becomes the path's last one, so once the queue empties the last answer
        // repeats for every later request.
        m_lastAnswers[path] = answers.front();
        answers.pop_front();
    }
    const auto last = m_lastAnswers.constFind(path);
    if (last != m_lastAnswers.constEnd())
        return toResponse(*last);
    return toResponse(ownAnswer(request));
}

void FakeGoogleOAuth::release(Answer answer) {
    // QPointer clears itself if the client has closed and the socket has been deleted; then there
    // is nothing to answer.
    if (!m_held)
        return;
    deliver(m_held, toResponse(answer));
    m_held.clear();
}

FakeHttpServer::Response FakeGoogleOAuth::toResponse(const Answer &answer) {
    // An endless answer sends only its body pieces; its status, headers and content type are not
    // used.
    if (answer.endless)
        return Response::endless(answer.body, answer.interval);
    Response response = Response::text(answer.status, answer.body, answer.contentType);
    response.headers += answer.headers;
    return response;
}

FakeGoogleOAuth::Answer FakeGoogleOAuth::tokenAnswer(const QString &accessToken, int expiresIn,
                                                     const QString &refreshToken,
                                                     const QString &scope) {
    QJsonObject body{{QStringLiteral("access_token"), accessToken},
                     {QStringLiteral("expires_in"), expiresIn},
                     {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                     {QStringLiteral("scope"), scope}};
    // Only a null string leaves the field out; an empty but non-null string still adds an empty
    // `refresh_token`.
    if (!refreshToken.isNull())
        body.insert(QStringLiteral("refresh_token"), refreshToken);
    return {200, QJsonDocument(body).toJson(QJsonDocument::Compact)};
}

FakeGoogleOAuth::Answer FakeGoogleOAuth::errorAnswer(int status, const QString &error,
                                                     const QString &description) {
    const QJsonObject body{{QStringLiteral("error"), error},
                           {QStringLiteral("error_description"), description}};
    return {status, QJsonDocument(body).toJson(QJsonDocument::Compact)};
}

FakeGoogleOAuth::Answer FakeGoogleOAuth::htmlAnswer(int status) {
    return {status, "<!DOCTYPE html><html><body><h1>Error</h1></body></html>",
            "text/html; charset=UTF-8"};
}

FakeGoogleOAuth::Answer FakeGoogleOAuth::endlessAnswer(const QByteArray &piece,
                                                       std::chrono::milliseconds interval) {
    Answer answer{200, piece};
    answer.endless = true;
    answer.interval = interval;
    return answer;
}

FakeGoogleOAuth::Answer FakeGoogleOAuth::redirectAnswer(int status, const QUrl &location) {
    return {status, {}, "text/html; charset=UTF-8", {{"Location", location.toEncoded()}}};
}
