#include "support/FakeGoogleOAuth.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

FakeGoogleOAuth::FakeGoogleOAuth(QObject *parent) : FakeHttpServer(parent) {}

GoogleDriveAuthService::Endpoints FakeGoogleOAuth::endpoints() const {
    return {url(QStringLiteral("/o/oauth2/v2/auth")), url(QString::fromLatin1(tokenPath)),
            url(QString::fromLatin1(revokePath)), url(QString::fromLatin1(userInfoPath))};
}

GoogleDriveAuthService::Endpoints FakeGoogleOAuth::unreachableEndpoints() {
    const QUrl base = closedPortUrl();
    const auto at = [&base](const char *path) {
        QUrl url = base;
        url.setPath(QLatin1String(path));
        return url;
    };
    return {at("/o/oauth2/v2/auth"), at(tokenPath), at(revokePath), at(userInfoPath)};
}

void FakeGoogleOAuth::queue(const QString &path, Answer answer) {
    m_answers[path].push_back(std::move(answer));
}

std::optional<FakeHttpServer::Response> FakeGoogleOAuth::answer(Request &request,
                                                                QTcpSocket *socket) {
    const QString &path = request.path;
    if (path != QLatin1String(tokenPath) && path != QLatin1String(revokePath) &&
        path != QLatin1String(userInfoPath))
        return unscripted(request);
    if (m_holdPath == path) {
        m_holdPath.clear();
        m_held = socket;
        return std::nullopt;
    }
    auto &answers = m_answers[path];
    if (!answers.empty()) {
        m_lastAnswers[path] = answers.front();
        answers.pop_front();
    }
    return toResponse(m_lastAnswers.value(path, Answer{200, "{}"}));
}

void FakeGoogleOAuth::release(Answer answer) {
    if (!m_held)
        return;
    deliver(m_held, toResponse(answer));
    m_held.clear();
}

FakeHttpServer::Response FakeGoogleOAuth::toResponse(const Answer &answer) {
    Response response = Response::text(answer.status, answer.body, answer.contentType);
    response.headers += answer.headers;
    return response;
}

FakeGoogleOAuth::Answer FakeGoogleOAuth::tokenAnswer(const QString &accessToken, int expiresIn,
                                                     const QString &refreshToken) {
    QJsonObject body{{QStringLiteral("access_token"), accessToken},
                     {QStringLiteral("expires_in"), expiresIn},
                     {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                     {QStringLiteral("scope"), QStringLiteral("openid email")}};
    if (!refreshToken.isNull())
        body.insert(QStringLiteral("refresh_token"), refreshToken);
    return {200, QJsonDocument(body).toJson(QJsonDocument::Compact)};
}

FakeGoogleOAuth::Answer FakeGoogleOAuth::errorAnswer(int status, const QString &error) {
    const QJsonObject body{{QStringLiteral("error"), error},
                           {QStringLiteral("error_description"), QStringLiteral("Bad Request")}};
    return {status, QJsonDocument(body).toJson(QJsonDocument::Compact)};
}

FakeGoogleOAuth::Answer FakeGoogleOAuth::htmlAnswer(int status) {
    return {status, "<!DOCTYPE html><html><body><h1>Error</h1></body></html>",
            "text/html; charset=UTF-8"};
}

FakeGoogleOAuth::Answer FakeGoogleOAuth::redirectAnswer(int status, const QUrl &location) {
    return {status, {}, "text/html; charset=UTF-8", {{"Location", location.toEncoded()}}};
}
