#pragma once

#include "Services/GoogleDrive/GoogleDriveAuthService.h"
#include "support/FakeHttpServer.h"

#include <QMap>
#include <QPointer>
#include <QString>

#include <deque>

// Google's OAuth endpoints played by a FakeHttpServer: "/token", "/revoke" and "/v1/userinfo"
// answer what the test queued (other paths 404), and every request is recorded.
class FakeGoogleOAuth : public FakeHttpServer {
    Q_OBJECT

public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        Headers headers;
    };

    static constexpr const char *tokenPath = "/token";
    static constexpr const char *revokePath = "/revoke";
    static constexpr const char *userInfoPath = "/v1/userinfo";

    explicit FakeGoogleOAuth(QObject *parent = nullptr);

    [[nodiscard]] bool isListening() const { return port() != 0; }
    [[nodiscard]] GoogleDriveAuthService::Endpoints endpoints() const;
    // Endpoints on a port where nothing listens: every request fails to connect.
    [[nodiscard]] static GoogleDriveAuthService::Endpoints unreachableEndpoints();

    // Answers for a path, used one per request; once they are used up the last one repeats.
    // Before any, a path answers 200 with an empty JSON object.
    void queue(const QString &path, Answer answer);
    // Keeps the next request on the path waiting until release() answers it.
    void holdNext(const QString &path) { m_holdPath = path; }
    [[nodiscard]] bool isHolding() const { return !m_held.isNull(); }
    void release(Answer answer);

    [[nodiscard]] QList<Request> requestsTo(const QString &path) const { return requests(path); }

    static Answer tokenAnswer(const QString &accessToken, int expiresIn,
                              const QString &refreshToken = QString());
    static Answer errorAnswer(int status, const QString &error);
    static Answer htmlAnswer(int status);
    // A redirect (302, 307, ...) to the location.
    static Answer redirectAnswer(int status, const QUrl &location);

protected:
    std::optional<Response> answer(Request &request, QTcpSocket *socket) override;

private:
    [[nodiscard]] static Response toResponse(const Answer &answer);

    QMap<QString, std::deque<Answer>> m_answers;
    QMap<QString, Answer> m_lastAnswers;
    QString m_holdPath;
    QPointer<QTcpSocket> m_held;
};
