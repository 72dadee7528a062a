#pragma once

#include "Platform/WebAuthenticationSession.h"
#include "Services/GoogleDrive/GoogleDriveAccount.h"
#include "Services/GoogleDrive/GoogleDriveAuthError.h"
#include "Services/GoogleDrive/GoogleSignInRequest.h"
#include "Services/Secrets/KeychainStore.h"
#include "Shared/SharedFlight.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// The booth's connection to one Google account, whose Drive receives the sessions' files:
// OAuth 2.0 sign-in with PKCE (S256) as Google runs it for a "Desktop app" client (the browser
// comes back to a loopback address, and the code exchange and the refresh carry the client's
// secret, which an installed app cannot keep confidential but never logs or shows), a sign-in
// that did not grant Drive refused, the account in the secret store
// ("google_drive"), access tokens refreshed when 60 seconds or less remain, the remembered
// root folder, and the disconnect.
//
// Lives on the GUI thread. Every change of the connected account (sign-in, disconnect, a
// refused refresh, the first load) starts a new generation: work begun for an older account
// (a refresh still on the wire) is dropped when it finishes, so it can neither bring back a
// disconnected account nor overwrite a newer one. One refresh runs at a time: callers that
// need one while it is on the wire wait for it and share its outcome.
class GoogleDriveAuthService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool connected READ isConnected NOTIFY accountChanged)
    Q_PROPERTY(QString email READ email NOTIFY accountChanged)
    Q_PROPERTY(bool configured READ isConfigured CONSTANT)

public:
    // Google's OAuth endpoints; tests point them at a local server.
    struct Endpoints {
        QUrl authorize;
        QUrl token;
        QUrl revoke;
        QUrl userInfo;

        // The build's configured endpoints.
        static Endpoints configured();
        friend bool operator==(const Endpoints &, const Endpoints &) = default;
    };

    using SignInError = std::variant<GoogleDriveAuthError, KeychainStore::Failure,
                                     KeychainStore::EncodeError, WebAuthenticationSession::Error>;
    using TokenError =
        std::variant<GoogleDriveAuthError, KeychainStore::Failure, KeychainStore::EncodeError>;

    // The build's "Desktop app" OAuth client. Sign-in needs both; the secret never leaves
    // this service but in the code exchange and the refresh.
    struct OAuthClient {
        std::optional<QString> id;
        QString secret;

        [[nodiscard]] static OAuthClient configured();
    };

    // The connected account as one Drive operation holds it from its start: the Google account
    // it works in, a valid access token of that account, and that account's remembered root
    // folder. What the operation makes belongs to `email`, whatever is connected by then.
    struct Access {
        QString email;
        QString token;
        std::optional<QString> rootFolderId;
    };

    struct Timeouts {
        // The session's: a request with no data moving for this long fails.
        std::chrono::milliseconds session{15'000};
        // Each request's bound on its whole run, so an answer that trickles in ends too.
        std::chrono::milliseconds request{60'000};
    };

    static constexpr int verifierBytes = 48;
    static constexpr int stateBytes = 16;
    static constexpr qint64 refreshMarginSeconds = 60;

    // An empty client id or secret counts as none: sign-in is then not configured.
    explicit GoogleDriveAuthService(std::shared_ptr<KeychainStore> keychain,
                                    OAuthClient client = OAuthClient::configured(),
                                    Endpoints endpoints = Endpoints::configured(),
                                    QObject *parent = nullptr);
    GoogleDriveAuthService(std::shared_ptr<KeychainStore> keychain, OAuthClient client,
                           Endpoints endpoints, Timeouts timeouts, QObject *parent = nullptr);
    // The client id given, with the build's secret.
    GoogleDriveAuthService(std::shared_ptr<KeychainStore> keychain, std::optional<QString> clientId,
                           Endpoints endpoints = Endpoints::configured(),
                           QObject *parent = nullptr);
    ~GoogleDriveAuthService() override;

    // The staff text for a failed sign-in: Google's refusals by their own message, a device
    // without a browser by what to do about it, anything else "Couldn't finish signing in.
    // Try again.".
    [[nodiscard]] static QString signInMessage(const SignInError &error);

    // The build's client id, or none when it is empty.
    [[nodiscard]] static std::optional<QString> configuredClientId();
    [[nodiscard]] static QString driveFileScope();
    // Whether a token answer's `scope` (space-separated) grants Drive; an answer without one
    // grants what was asked.
    [[nodiscard]] static bool grantsDrive(const std::optional<QString> &scope);

    [[nodiscard]] const std::optional<GoogleDriveAccount> &account() const { return m_account; }
    [[nodiscard]] const std::optional<QString> &clientId() const { return m_clientId; }
    [[nodiscard]] bool isConnected() const { return m_account.has_value(); }
    [[nodiscard]] QString email() const { return m_account ? m_account->email : QString(); }
    [[nodiscard]] bool isConfigured() const {
        return m_clientId.has_value() && !m_clientSecret.isEmpty();
    }

    // Reads the stored account. A missing, unreadable or undecodable item leaves the service
    // not connected and the item as it is. Await it once at start-up.
    QCoro::Task<void> load();

    // A whole sign-in in `session`: true once the account is connected and stored, false when
    // staff cancelled the web session.
    QCoro::Task<tl::expected<bool, SignInError>> connectAccount(WebAuthenticationSession *session);
    // The attempt whose browser comes back to `redirectUri` (the session's loopback address).
    [[nodiscard]] tl::expected<GoogleSignInRequest, SignInError>
    beginSignIn(const QUrl &redirectUri) const;
    QCoro::Task<tl::expected<void, SignInError>> finishSignIn(QUrl callback,
                                                              GoogleSignInRequest request);

    // The access token while more than 60 seconds remain, else a freshly refreshed one. Only
    // Google refusing the refresh (400 or 401 with an OAuth error) removes the account
    // (`disconnected`); a failing or unreachable Google is `offline` and keeps it.
    QCoro::Task<tl::expected<QString, TokenError>> validAccessToken();

    // The connected account with a valid access token (see validAccessToken()), taken at one
    // moment, so the token and the account it belongs to cannot come from two sign-ins.
    QCoro::Task<tl::expected<Access, TokenError>> access();

    // Stores the id as the root folder of `email`'s account (none clears it) while that account
    // is the connected one; otherwise nothing. Writes only on a change. A failed write is
    // ignored: the account in memory keeps the id.
    QCoro::Task<void> rememberRootFolder(QString email, std::optional<QString> id);
    // Drive refused `rejected` as no longer valid (a 401: Google may end a token early): a
    // token refreshed now, or the current one when it was renewed meanwhile. A refused refresh
    // signs the booth out (`disconnected`), as in validAccessToken().
    QCoro::Task<tl::expected<QString, TokenError>> renewAccessToken(QString rejected);
    // Drops these ids from the account's list of shares an earlier version kept, once they
    // are safe elsewhere. Writes only on a change; a failed write is ignored.
    QCoro::Task<void> forgetLegacyShares(QStringList folderIds);

    // Forgets the account on the booth, then revokes its refresh token as far as Google can
    // be reached. Never fails.
    QCoro::Task<void> disconnectAccount();

Q_SIGNALS:
    void accountChanged();

private:
    using Form = std::vector<std::pair<QString, QString>>;
    struct HttpAnswer {
        int status = 0;
        QByteArray body;
    };
    struct TokenResponse {
        QString accessToken;
        qint64 expiresIn = 0;
        std::optional<QString> refreshToken;
        std::optional<QString> scope;
    };

    [[nodiscard]] static QByteArray formBody(const Form &form);
    [[nodiscard]] static std::optional<TokenResponse> decodeToken(const QByteArray &body);
    [[nodiscard]] static GoogleDriveAuthError refusal(const HttpAnswer &answer);

    QNetworkReply *startPost(const QUrl &url, const Form &form);
    QNetworkReply *startUserInfo(const QString &accessToken);
    QCoro::Task<tl::expected<HttpAnswer, GoogleDriveAuthError>> perform(QNetworkReply *reply);
    QCoro::Task<tl::expected<TokenResponse, GoogleDriveAuthError>>
    exchangeCode(QString code, QString verifier, QString redirectUri);
    QCoro::Task<tl::expected<QString, GoogleDriveAuthError>> fetchEmail(QString accessToken);
    using RefreshFlight = SharedFlight<tl::expected<QString, TokenError>>;

    // Joins the refresh on the wire for the connected account, or starts one.
    QCoro::Task<tl::expected<QString, TokenError>> refresh();
    QCoro::Task<tl::expected<QString, TokenError>> refreshOnce();
    QCoro::Task<void> revoke(QString refreshToken);

    void setAccount(std::optional<GoogleDriveAccount> account);

    std::shared_ptr<KeychainStore> m_keychain;
    std::optional<QString> m_clientId;
    QString m_clientSecret;
    Endpoints m_endpoints;
    Timeouts m_timeouts;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::optional<GoogleDriveAccount> m_account;
    quint64 m_generation = 0;
    // The refresh on the wire and the generation it was started for.
    std::shared_ptr<RefreshFlight> m_refresh;
    quint64 m_refreshGeneration = 0;
};
