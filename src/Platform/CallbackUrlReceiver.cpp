/*
 * Listens for the callback URL from a second launch. Each connection has its peer's user checked
 * and gets an idle limit. One newline-ended line is then read from it and answered "ok\n" or
 * "no\n" before the socket is closed. Sockets delete themselves once disconnected or refused. Only
 * an accepted URL is emitted.
 */
#include "Platform/CallbackUrlReceiver.h"

#include <QLocalSocket>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// A peer that sends no complete line within this time is refused, so a stalled client cannot keep
// its socket.
constexpr int idleLimitMs = 5000;

bool peerIsThisUser(const QLocalSocket *socket) {
    // SO_PEERCRED gives the connecting process's user id; a failed lookup counts as a stranger.
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials,
                   &length) != 0)
        return false;
    return credentials.uid == geteuid();
}

void refuse(QLocalSocket *socket) {
    socket->abort();
    socket->deleteLater();
}

} // namespace

CallbackUrlReceiver::CallbackUrlReceiver(QObject *parent) : QObject(parent) {
    // The socket file is limited to the user's access.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &CallbackUrlReceiver::onNewConnection);
}

bool CallbackUrlReceiver::listen(const QString &name) {
    if (m_server.isListening())
        m_server.close();
    // Asked first: with access options Qt binds beside the name and renames over it, which
    // would silently take the socket from a booth that is running.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(1000)) {
        probe.abort();
        return false;
    }
    // Reached only when nobody answered, so a leftover file is stale and is removed before
    // binding.
    QLocalServer::removeServer(name);
    return m_server.listen(name);
}

void CallbackUrlReceiver::onNewConnection() {
    // Drains every pending connection, as one signal may stand for several.
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(socket)) {
            refuse(socket);
            continue;
        }
        // The timer is parented to the socket, so it dies with a socket that ended earlier.
        QTimer::singleShot(idleLimitMs, socket, [socket] { refuse(socket); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // Data that arrived before readyRead was connected is read now rather than missed.
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void CallbackUrlReceiver::onReadyRead(QLocalSocket *socket) {
    if (!socket->canReadLine()) {
        // A partial line waits for more, unless the buffer already holds the limit without a
        // newline.
        if (socket->bytesAvailable() >= CallbackHandOver::maxMessageBytes)
            refuse(socket);
        return;
    }
    const QByteArray line = socket->readLine(CallbackHandOver::maxMessageBytes + 1);
    // A line cut off before its newline was too long and is refused.
    if (!line.endsWith('\n')) {
        refuse(socket);
        return;
    }
    // The newline is chopped before strict parsing, and a URL without a scheme is answered "no\n".
    const QUrl url = QUrl::fromEncoded(line.chopped(1), QUrl::StrictMode);
    const bool accepted = url.isValid() && !url.scheme().isEmpty();
    socket->write(accepted ? "ok\n" : "no\n");
    socket->disconnectFromServer();
    // The reply is written before the signal, so the sender hears back even if a handler is slow.
    if (accepted)
        Q_EMIT urlReceived(url);
}
