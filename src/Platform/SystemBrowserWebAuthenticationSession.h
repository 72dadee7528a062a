#pragma once

#include "Platform/ExternalLinkOpener.h"
#include "Platform/WebAuthenticationSession.h"

#include <QByteArray>
#include <QHash>
#include <QTcpServer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QTcpSocket;

// Sign-in in the desktop's default browser, coming back to a one-shot HTTP listener on
// 127.0.0.1 (a port the system chooses), the redirect Google documents for desktop apps.
//
// The page goes to the desktop's browser through an ExternalLinkOpener, which first asks the
// desktop for an https handler: the desktop's own opener reports success even when it finds
// no browser, and the attempt would then wait minutes for a redirect that cannot come. When
// the desktop names no handler the attempt ends at once with `browserUnavailable` and the
// listener closes; a desktop too busy to answer in time gets the page all the same. An
// attempt that ends while the desktop is asked stops the asking and launches no browser; one
// that ends without the browser coming back (cancelled, timed out) ends what the opener
// started for it (a browser started cold would otherwise show up seconds later, over whatever
// the booth shows then).
//
// The listener takes one request: a GET of "/" whose `state` is the attempt's. It answers
// that with a small HTML page and closes at once; any other request is refused with a 400
// and the attempt goes on waiting. The listener also closes when the attempt is cancelled or
// times out. Nothing but the loopback address is listened on.
//
// The system browser is not an ephemeral, cookie-free session: it keeps its own cookies, so a
// Google account already signed in there may be offered again.
class SystemBrowserWebAuthenticationSession final : public WebAuthenticationSession {
    Q_OBJECT

public:
    // Opens the page as it is, without asking the desktop first (tests play the browser).
    using Opener = std::function<bool(const QUrl &)>;

    static constexpr std::chrono::milliseconds defaultTimeout{std::chrono::minutes(5)};
    // What the browser shows once it came back.
    static constexpr const char *returnPage = "You can go back to the booth.";
    // Longest request head taken, and how long a connection may stay silent.
    static constexpr qsizetype maxHeadBytes = 8192;
    static constexpr std::chrono::milliseconds connectionIdleLimit{5000};

    // The desktop's browser (DesktopLinkOpener).
    SystemBrowserWebAuthenticationSession();
    explicit SystemBrowserWebAuthenticationSession(
        std::unique_ptr<ExternalLinkOpener> browser,
        std::chrono::milliseconds timeout = defaultTimeout, QObject *parent = nullptr);
    explicit SystemBrowserWebAuthenticationSession(
        Opener opener, std::chrono::milliseconds timeout = defaultTimeout,
        QObject *parent = nullptr);
    ~SystemBrowserWebAuthenticationSession() override;

    tl::expected<QUrl, Error> listen() override;
    QCoro::Task<Result> authenticate(QUrl url, QString state) override;
    void cancel() override;

    // The listener's port while it is open, else 0.
    [[nodiscard]] quint16 listeningPort() const;

Q_SIGNALS:
    // Internal: an attempt has its outcome in m_outcomes.
    void attemptEnded();

private:
    struct Pending {
        quint64 id = 0;
        QString state;
        bool started = false;
    };

    // Whether the attempt `id` has not ended yet, for as long as the session lives.
    [[nodiscard]] ExternalLinkOpener::StillWanted waits(quint64 id);
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void take(QTcpSocket *socket, const QUrl &callback);
    void refuse(QTcpSocket *socket, int status, const QByteArray &reason);
    void closeListener(QTcpSocket *keep = nullptr);
    void finish(quint64 id, Result result);

    // Shared with a running attempt, which may outlive the session while the desktop answers.
    std::shared_ptr<ExternalLinkOpener> m_browser;
    std::chrono::milliseconds m_timeout;
    // Before the server: its sockets, destroyed with it, still find this map.
    QHash<QTcpSocket *, QByteArray> m_heads;
    QTcpServer m_server;
    QTimer m_deadline;
    std::optional<Pending> m_pending;
    std::map<quint64, Result> m_outcomes;
    quint64 m_lastAttempt = 0;
};
