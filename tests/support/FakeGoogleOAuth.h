#pragma once

#include "Platform/FakeWebAuthenticationSession.h"
#include "Services/GoogleDrive/GoogleDriveAuthService.h"
#include "support/FakeHttpServer.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

// Google's OAuth endpoints played by a FakeHttpServer, as strict as Google is with a
// "Desktop app" client:
// - the authorisation page ("/o/oauth2/v2/auth", or authorize() in-process) takes only the
//   registered client, a loopback redirect and an S256 challenge, and sends the browser back
//   with a one-time code (or `error=access_denied` when consent is refused);
// - "/token" refuses a missing or wrong `client_secret`, an unknown or used code, a wrong
//   PKCE verifier and a redirect that is not the code's, each with Google's error answer;
//   its answers carry the `scope` actually granted;
// - "/v1/userinfo" answers for the access tokens it issued, "/revoke" takes anything.
// A test may queue answers for a path; they replace the fake's own once a request passed the
// checks. Every request is recorded.
class FakeGoogleOAuth : public FakeHttpServer {
    Q_OBJECT

public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        Headers headers;
        bool endless = false; // `body` again and again, never ending
        // endless: the pause between two pieces; 0 sends as fast as they are read.
        std::chrono::milliseconds interval{0};
    };

    static constexpr const char *authorizePath = "/o/oauth2/v2/auth";
    static constexpr const char *tokenPath = "/token";
    static constexpr const char *revokePath = "/revoke";
    static constexpr const char *userInfoPath = "/v1/userinfo";

    // The registered "Desktop app" client.
    static const QString clientId;
    static const QString clientSecret;
    [[nodiscard]] static GoogleDriveAuthService::OAuthClient client();
    // The e-mail of the account that signs in.
    static const QString accountEmail;
    // Google's names of what the booth asks for, as its token answers spell them.
    static const QString driveScope;
    static const QString emailScope;

    explicit FakeGoogleOAuth(QObject *parent = nullptr);

    [[nodiscard]] bool isListening() const { return port() != 0; }
    [[nodiscard]] GoogleDriveAuthService::Endpoints endpoints() const;
    // Endpoints on a port where nothing listens: every request fails to connect.
    [[nodiscard]] static GoogleDriveAuthService::Endpoints unreachableEndpoints();

    // What the signing-in person does on the consent page: leave only these of the asked
    // scopes ticked (none: everything asked), or refuse.
    void setGrantedScopes(std::optional<QStringList> scopes) { m_granted = std::move(scopes); }
    void setConsentRefused(bool refused) { m_refused = refused; }
    // The authorisation page's answer to the URL: where it sends the browser, or none when
    // Google would show an error page instead (unknown client, a redirect that is not a
    // loopback address, no S256 challenge).
    [[nodiscard]] std::optional<QUrl> authorize(const QUrl &authorizationUrl);
    // A browser for FakeWebAuthenticationSession that goes through authorize(); where Google
    // would show an error page it never comes back (`timedOut`).
    [[nodiscard]] FakeWebAuthenticationSession::Responder browser();

    // Answers for a path, used one per request that passed the checks; once they are used
    // up the last one repeats. Before any, the fake answers as Google would.
    void queue(const QString &path, Answer answer);
    // Keeps the next request on the path that passed the checks waiting until release().
    void holdNext(const QString &path) { m_holdPath = path; }
    [[nodiscard]] bool isHolding() const { return !m_held.isNull(); }
    void release(Answer answer);

    [[nodiscard]] QList<Request> requestsTo(const QString &path) const { return requests(path); }

    // A token answer granting everything the booth asks for, unless `scope` says otherwise.
    static Answer tokenAnswer(const QString &accessToken, int expiresIn,
                              const QString &refreshToken = QString(),
                              const QString &scope = grantedByDefault());
    static Answer errorAnswer(int status, const QString &error,
                              const QString &description = QStringLiteral("Bad Request"));
    static Answer htmlAnswer(int status);
    // A 200 answer that never ends: `piece` again and again, every `interval` (0: as fast as
    // the client reads).
    static Answer endlessAnswer(const QByteArray &piece, std::chrono::milliseconds interval = {});
    // A redirect (302, 307, ...) to the location.
    static Answer redirectAnswer(int status, const QUrl &location);
    // The `scope` of a token answer when nothing was unticked.
    [[nodiscard]] static QString grantedByDefault();

protected:
    std::optional<Response> answer(Request &request, QTcpSocket *socket) override;

private:
    struct IssuedCode {
        QString challenge;
        QString redirectUri;
        QString scope;
        bool used = false;
    };

    [[nodiscard]] static Response toResponse(const Answer &answer);
    [[nodiscard]] std::optional<Answer> refusal(const Request &request);
    [[nodiscard]] std::optional<Answer> codeRefusal(const Request &request);
    [[nodiscard]] Answer ownAnswer(const Request &request);
    [[nodiscard]] Answer issueTokens(const QString &scope, bool withRefreshToken);
    [[nodiscard]] Response authorizationPage(const Request &request);

    QMap<QString, std::deque<Answer>> m_answers;
    QMap<QString, Answer> m_lastAnswers;
    QString m_holdPath;
    QPointer<QTcpSocket> m_held;
    std::optional<QStringList> m_granted;
    bool m_refused = false;
    QHash<QString, IssuedCode> m_codes;
    QHash<QString, QString> m_accessTokens; // token -> scope
    QString m_lastScope;
    int m_issued = 0;
};
