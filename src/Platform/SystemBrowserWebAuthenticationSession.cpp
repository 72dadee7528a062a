/*
 * Runs one browser sign-in attempt at a time. listen() opens a loopback server and a Pending with
 * a fresh id. authenticate() stores the state, starts the deadline, opens the page, then waits on
 * attemptEnded until m_outcomes holds its id. Incoming heads gather in m_heads and are either
 * taken or refused. finish() is the single ending for success, cancel, timeout and browser
 * failure: it drops Pending, stops the timer, closes the listener, keeps the first outcome per id
 * and emits the signals.
 */
#include "Platform/SystemBrowserWebAuthenticationSession.h"

#include "Platform/DesktopLinkOpener.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QTcpSocket>
#include <QUrlQuery>

namespace {

// Content-Length counts the body's bytes, and Connection: close matches the disconnect after every
// answer.
QByteArray answer(int status, const QByteArray &reason, const QByteArray &contentType,
                  const QByteArray &body) {
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body;
}

QByteArray plainAnswer(int status, const QByteArray &reason, const QByteArray &text) {
    return answer(status, reason, "text/plain; charset=utf-8", text);
}

// What the browser shows once Google sent it back: a page a person reads, not a bare text.
QByteArray returnPageAnswer() {
    const QByteArray text = SystemBrowserWebAuthenticationSession::returnPage;
    const QByteArray page = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                            "<meta name=\"viewport\" content=\"width=device-width\">"
                            "<title>Kilapo</title></head>\n<body style=\"font-family:sans-serif;"
                            "text-align:center;margin-top:20vh\"><h1>Kilapo</h1><p>" +
                            text + "</p></body></html>\n";
    return answer(200, "OK", "text/html; charset=utf-8", page);
}

// The page handed straight to a function that plays the browser.
class DirectOpener final : public ExternalLinkOpener {
public:
    explicit DirectOpener(SystemBrowserWebAuthenticationSession::Opener opener)
        : m_opener(std::move(opener)) {}
    QCoro::Task<bool> open(QUrl url) override {
        // The opener answers synchronously, so the task already holds its result when first
        // awaited.
        const bool opened = m_opener(url);
        co_return opened;
    }

private:
    SystemBrowserWebAuthenticationSession::Opener m_opener;
};

// The request target of a head "GET <target> HTTP/1.x", or none when it is not such a line.
std::optional<QByteArray> getTarget(const QByteArray &head) {
    // The head arrives without its final CRLF CRLF. A one-line head has no CRLF left, and
    // indexOf's -1 makes left() keep all of it.
    const QByteArray line = head.left(head.indexOf("\r\n"));
    const QList<QByteArray> parts = line.split(' ');
    // "GET /?code=a&state=b HTTP/1.1" yields "/?code=a&state=b". A POST, a fourth word, or
    // "HTTP/2" yields none.
    if (parts.size() != 3 || parts.at(0) != "GET" || !parts.at(2).startsWith("HTTP/1."))
        return std::nullopt;
    if (!parts.at(1).startsWith('/'))
        return std::nullopt;
    return parts.at(1);
}

} // namespace

SystemBrowserWebAuthenticationSession::SystemBrowserWebAuthenticationSession()
    : SystemBrowserWebAuthenticationSession(std::make_unique<DesktopLinkOpener>()) {}

SystemBrowserWebAuthenticationSession::SystemBrowserWebAuthenticationSession(
    Opener opener, std::chrono::milliseconds timeout, QObject *parent)
    : SystemBrowserWebAuthenticationSession(std::make_unique<DirectOpener>(std::move(opener)),
                                            timeout, parent) {}

SystemBrowserWebAuthenticationSession::SystemBrowserWebAuthenticationSession(
    std::unique_ptr<ExternalLinkOpener> browser, std::chrono::milliseconds timeout, QObject *parent)
    : WebAuthenticationSession(parent), m_browser(std::move(browser)), m_timeout(timeout) {
    m_deadline.setSingleShot(true);
    // The timer fires once per start. Checking m_pending makes a late timeout after the attempt
    // ended do nothing.
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (m_pending)
            finish(m_pending->id, tl::unexpected(Error{ErrorCode::timedOut}));
    });
    connect(&m_server, &QTcpServer::newConnection, this,
            &SystemBrowserWebAuthenticationSession::onNewConnection);
}

SystemBrowserWebAuthenticationSession::~SystemBrowserWebAuthenticationSession() {
    // Cancelling first stores a canceledLogin outcome and emits attemptEnded for a waiting
    // coroutine, before the sockets in m_heads are aborted.
    cancel();
    closeListener();
}

quint16 SystemBrowserWebAuthenticationSession::listeningPort() const {
    return m_server.isListening() ? m_server.serverPort() : 0;
}

tl::expected<QUrl, WebAuthenticationSession::Error>
SystemBrowserWebAuthenticationSession::listen() {
    cancel();
    closeListener();
    // Port 0 lets the system pick a free port, read back with serverPort().
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        return tl::unexpected(Error{ErrorCode::listenFailed});
    // A new id, an empty state and not started: only authenticate() fills the state and starts it.
    m_pending = Pending{++m_lastAttempt, QString(), false};
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

QCoro::Task<WebAuthenticationSession::Result>
SystemBrowserWebAuthenticationSession::authenticate(QUrl url, QString state) {
    // A missing listen(), a second authenticate() on one attempt, a closed listener or an empty
    // state all fail at once.
    if (!m_pending || m_pending->started || !m_server.isListening() || state.isEmpty())
        co_return tl::unexpected(Error{ErrorCode::listenFailed});
    const quint64 id = m_pending->id;
    m_pending->state = state;
    m_pending->started = true;
    m_deadline.start(m_timeout);
    Q_EMIT signInStarted();
    // The session may be destroyed during the co_await, so self is checked after it. The opener is
    // held through a shared copy so it survives too.
    QPointer<SystemBrowserWebAuthenticationSession> self(this);
    const std::shared_ptr<ExternalLinkOpener> browser = m_browser;
    // A cancel while the desktop is asked for its browser must not launch it afterwards.
    const ExternalLinkOpener::StillWanted stillWanted = waits(id);
    auto opening = browser->openWhile(url, stillWanted);
    const bool opened = co_await std::move(opening);
    if (!self)
        co_return tl::unexpected(Error{ErrorCode::canceledLogin});
    // The outcome is stored at once, so the loop below finds it without waiting.
    if (!opened)
        finish(id, tl::unexpected(Error{ErrorCode::browserUnavailable}));
    // attemptEnded fires for any attempt's ending, so the loop waits again until this id has an
    // outcome.
    while (m_outcomes.find(id) == m_outcomes.end())
        co_await qCoro(this, &SystemBrowserWebAuthenticationSession::attemptEnded);
    // Extracting removes the entry, so m_outcomes does not keep finished attempts.
    auto outcome = m_outcomes.extract(id);
    co_return outcome.mapped();
}

ExternalLinkOpener::StillWanted SystemBrowserWebAuthenticationSession::waits(quint64 id) {
    return [self = QPointer<SystemBrowserWebAuthenticationSession>(this), id] {
        // A later listen() gives m_pending a new id, so an older attempt reads as no longer
        // wanted.
        return self && self->m_pending && self->m_pending->id == id;
    };
}

void SystemBrowserWebAuthenticationSession::cancel() {
    if (m_pending)
        finish(m_pending->id, tl::unexpected(Error{ErrorCode::canceledLogin}));
}

void SystemBrowserWebAuthenticationSession::onNewConnection() {
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // The socket deletes itself on disconnect, and its destruction removes its entry from
        // m_heads.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_heads.remove(socket); });
        // Connections before authenticate() has started, or after the attempt ended, are dropped
        // without an answer.
        if (!m_pending || !m_pending->started) {
            socket->abort();
            continue;
        }
        m_heads.insert(socket, QByteArray());
        // The timer runs from acceptance and is tied to the socket, so it goes with it if the
        // socket is deleted first.
        QTimer::singleShot(connectionIdleLimit, socket, [socket] { socket->abort(); });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // Data may have arrived before readyRead was connected.
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void SystemBrowserWebAuthenticationSession::onReadyRead(QTcpSocket *socket) {
    const auto head = m_heads.find(socket);
    if (head == m_heads.end() || !m_pending)
        return;
    // Reads only up to maxHeadBytes + 1 in total: with 8000 bytes held, at most 193 more are read.
    head.value() += socket->read(maxHeadBytes + 1 - head.value().size());
    const qsizetype end = head.value().indexOf("\r\n\r\n");
    if (end < 0) {
        // More than 8192 bytes without the end of the head gets a 431. Shorter input keeps waiting
        // for the rest.
        if (head.value().size() > maxHeadBytes)
            refuse(socket, 431, "Request Header Fields Too Large");
        return;
    }
    const std::optional<QByteArray> target = getTarget(head.value().left(end));
    // Removed before answering, so later readyRead calls on this socket return early.
    m_heads.remove(socket);
    if (!target) {
        refuse(socket, 400, "Bad Request");
        return;
    }
    // StrictMode turns bad percent-encoding into an invalid URL, which is refused below.
    const QUrl callback =
        QUrl::fromEncoded("http://127.0.0.1:" + QByteArray::number(m_server.serverPort()) + *target,
                          QUrl::StrictMode);
    const QString state =
        QUrlQuery(callback).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    // The path must be exactly "/", and the fully decoded state must equal the attempt's. A
    // refusal leaves the attempt waiting.
    if (!callback.isValid() || callback.path() != QLatin1String("/") || state != m_pending->state) {
        refuse(socket, 400, "Bad Request");
        return;
    }
    take(socket, callback);
}

void SystemBrowserWebAuthenticationSession::take(QTcpSocket *socket, const QUrl &callback) {
    // The page is written before the listener closes, and the taken socket is spared from the
    // abort so the answer can still leave.
    socket->write(returnPageAnswer());
    socket->disconnectFromHost();
    // One request only: the port closes before anything else is read.
    closeListener(socket);
    finish(m_pending->id, callback);
}

void SystemBrowserWebAuthenticationSession::refuse(QTcpSocket *socket, int status,
                                                   const QByteArray &reason) {
    // Removing the entry makes further data on this socket be ignored.
    m_heads.remove(socket);
    socket->write(plainAnswer(status, reason, "This address only takes the booth's sign-in."));
    socket->disconnectFromHost();
}

void SystemBrowserWebAuthenticationSession::closeListener(QTcpSocket *keep) {
    m_server.close();
    const QList<QTcpSocket *> sockets = m_heads.keys();
    for (QTcpSocket *socket : sockets) {
        if (socket != keep)
            socket->abort();
    }
    m_heads.clear();
}

void SystemBrowserWebAuthenticationSession::finish(quint64 id, Result result) {
    bool browserWasAsked = false;
    // Only the current attempt's id clears the shared state. A stale id, such as a
    // browserUnavailable after a cancel, only records an outcome, and try_emplace keeps the first
    // one.
    if (m_pending && m_pending->id == id) {
        browserWasAsked = m_pending->started;
        m_pending.reset();
        m_deadline.stop();
        closeListener();
    }
    // A browser started for an attempt that ended without it coming back is not needed: one
    // still starting would show up over the booth later.
    if (browserWasAsked && !result)
        m_browser->withdraw();
    // The first ending counts (a cancel while the desktop was still being asked, say).
    m_outcomes.try_emplace(id, std::move(result));
    Q_EMIT attemptEnded();
    if (browserWasAsked)
        Q_EMIT signInEnded();
}
