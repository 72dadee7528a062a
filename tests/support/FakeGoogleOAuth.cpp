#include "support/FakeGoogleOAuth.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>

QList<QPair<QString, QString>> FakeGoogleOAuth::Request::form() const {
    QList<QPair<QString, QString>> pairs;
    for (const QByteArray &pair : body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        if (equals < 0)
            continue;
        pairs.append({QUrl::fromPercentEncoding(pair.left(equals)),
                      QUrl::fromPercentEncoding(pair.mid(equals + 1))});
    }
    return pairs;
}

QString FakeGoogleOAuth::Request::formValue(const QString &name) const {
    for (const auto &[key, value] : form()) {
        if (key == name)
            return value;
    }
    return {};
}

FakeGoogleOAuth::FakeGoogleOAuth() {
    for (const char *path : {tokenPath, revokePath, userInfoPath}) {
        const QString name = QString::fromLatin1(path);
        m_server.route(name, [this, name](const QHttpServerRequest &request,
                                          QHttpServerResponder &&responder) {
            handle(name, request, std::move(responder));
        });
    }
    m_port = m_server.listen(QHostAddress::LocalHost, 0);
}

FakeGoogleOAuth::~FakeGoogleOAuth() = default;

QUrl FakeGoogleOAuth::url(const QString &path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

GoogleDriveAuthService::Endpoints FakeGoogleOAuth::endpoints() const {
    return {url(QStringLiteral("/o/oauth2/v2/auth")), url(QString::fromLatin1(tokenPath)),
            url(QString::fromLatin1(revokePath)), url(QString::fromLatin1(userInfoPath))};
}

GoogleDriveAuthService::Endpoints FakeGoogleOAuth::unreachableEndpoints() {
    // A port that was free a moment ago: connections are refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    const auto at = [port](const char *path) {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QLatin1String(path)));
    };
    return {at("/o/oauth2/v2/auth"), at(tokenPath), at(revokePath), at(userInfoPath)};
}

void FakeGoogleOAuth::queue(const QString &path, Answer answer) {
    m_answers[path].push_back(std::move(answer));
}

QList<FakeGoogleOAuth::Request> FakeGoogleOAuth::requestsTo(const QString &path) const {
    QList<Request> matching;
    for (const Request &request : m_requests) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

void FakeGoogleOAuth::handle(const QString &path, const QHttpServerRequest &request,
                             QHttpServerResponder &&responder) {
    Request recorded{path, {}, {}, request.body()};
    for (const auto &[name, value] : request.headers()) {
        if (name.compare("Authorization", Qt::CaseInsensitive) == 0)
            recorded.authorization = value;
        else if (name.compare("Content-Type", Qt::CaseInsensitive) == 0)
            recorded.contentType = value;
    }
    m_requests.append(recorded);

    if (m_holdPath == path) {
        m_holdPath.clear();
        m_held = std::make_unique<QHttpServerResponder>(std::move(responder));
        return;
    }
    auto &answers = m_answers[path];
    if (!answers.empty()) {
        m_lastAnswers[path] = answers.front();
        answers.pop_front();
    }
    respond(responder, m_lastAnswers.value(path, Answer{200, "{}"}));
}

void FakeGoogleOAuth::release(Answer answer) {
    if (!m_held)
        return;
    respond(*m_held, answer);
    m_held.reset();
}

void FakeGoogleOAuth::respond(QHttpServerResponder &responder, const Answer &answer) {
    responder.write(answer.body, answer.contentType,
                    static_cast<QHttpServerResponder::StatusCode>(answer.status));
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
