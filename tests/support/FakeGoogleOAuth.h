#pragma once

#include "Services/GoogleDrive/GoogleDriveAuthService.h"

#include <QHttpServer>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <deque>
#include <memory>

class QHttpServerResponder;

// Google's OAuth endpoints played by a real HTTP server on 127.0.0.1 (a port chosen at run
// time): "/token", "/revoke" and "/v1/userinfo" answer what the test queued, and every
// request is recorded.
class FakeGoogleOAuth {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
    };
    struct Request {
        QString path;
        QByteArray authorization;
        QByteArray contentType;
        QByteArray body;
        // The form body, decoded pair by pair (names and values percent-decoded).
        [[nodiscard]] QList<QPair<QString, QString>> form() const;
        [[nodiscard]] QString formValue(const QString &name) const;
    };

    static constexpr const char *tokenPath = "/token";
    static constexpr const char *revokePath = "/revoke";
    static constexpr const char *userInfoPath = "/v1/userinfo";

    FakeGoogleOAuth();
    ~FakeGoogleOAuth();

    [[nodiscard]] bool isListening() const { return m_port != 0; }
    [[nodiscard]] QUrl url(const QString &path) const;
    [[nodiscard]] GoogleDriveAuthService::Endpoints endpoints() const;
    // Endpoints on a port where nothing listens: every request fails to connect.
    [[nodiscard]] static GoogleDriveAuthService::Endpoints unreachableEndpoints();

    // Answers for a path, used one per request; once they are used up the last one repeats.
    // Before any, a path answers 200 with an empty JSON object.
    void queue(const QString &path, Answer answer);
    // Keeps the next request on the path waiting until release() answers it.
    void holdNext(const QString &path) { m_holdPath = path; }
    [[nodiscard]] bool isHolding() const { return m_held != nullptr; }
    void release(Answer answer);

    [[nodiscard]] const QList<Request> &requests() const { return m_requests; }
    [[nodiscard]] QList<Request> requestsTo(const QString &path) const;

    static Answer tokenAnswer(const QString &accessToken, int expiresIn,
                              const QString &refreshToken = QString());
    static Answer errorAnswer(int status, const QString &error);
    static Answer htmlAnswer(int status);

private:
    void handle(const QString &path, const QHttpServerRequest &request,
                QHttpServerResponder &&responder);
    static void respond(QHttpServerResponder &responder, const Answer &answer);

    QHttpServer m_server;
    quint16 m_port = 0;
    QMap<QString, std::deque<Answer>> m_answers;
    QMap<QString, Answer> m_lastAnswers;
    QList<Request> m_requests;
    QString m_holdPath;
    std::unique_ptr<QHttpServerResponder> m_held;
};
