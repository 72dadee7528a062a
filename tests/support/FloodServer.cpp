#include "support/FloodServer.h"

#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

// How long a blocking step waits before it looks at the stop flag again.
constexpr int pollMs = 20;

// True only when poll reports the event within pollMs; a timeout or a poll error reads as false,
// and callers loop back to check the stop flag.
bool waitFor(int socket, short events) {
    pollfd entry{socket, events, 0};
    return ::poll(&entry, 1, pollMs) > 0;
}

} // namespace

// The head has no Content-Length and says Connection: close, so the body is bounded only by the
// connection closing.
FloodServer::FloodServer(QByteArray statusLine)
    : m_head(statusLine + "\r\nContent-Type: application/json; charset=UTF-8\r\n"
                          "Connection: close\r\n\r\n") {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname then writes the chosen port back into `address`.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (m_listener < 0 ||
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        qFatal("FloodServer: cannot listen on 127.0.0.1");
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

// The stop flag goes first so every loop ends within a poll interval. The acceptor is joined
// before the floods because it is the only thread that appends to m_floods. The listener closes
// last, once nothing polls it.
FloodServer::~FloodServer() {
    stop();
    m_acceptor.join();
    for (std::thread &flood : m_floods)
        flood.join();
    ::close(m_listener);
}

QUrl FloodServer::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

QUrl FloodServer::url(const QString &path) const {
    QUrl result = baseUrl();
    result.setPath(path);
    return result;
}

void FloodServer::acceptLoop() {
    while (!m_stopped.load()) {
        if (!waitFor(m_listener, POLLIN))
            continue;
        // A failed accept, for example a connection reset while queued, is skipped and the loop
        // polls again.
        const int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        ++m_connections;
        // Only this thread adds to the list; the destructor reads it once this thread ended.
        m_floods.emplace_back([this, socket] { flood(socket); });
    }
}

void FloodServer::flood(int socket) {
    // The request's head; whatever body follows is left unread.
    QByteArray request;
    char buffer[4096];
    // Reading ends once the blank line closing the head has arrived; any bytes after it in the
    // same recv are discarded.
    while (!m_stopped.load() && !request.contains("\r\n\r\n")) {
        if (!waitFor(socket, POLLIN))
            continue;
        const ssize_t got = ::recv(socket, buffer, sizeof(buffer), 0);
        // Zero means the client closed before finishing its head; a negative value is an error.
        // Either way the thread ends without writing.
        if (got <= 0) {
            ::close(socket);
            return;
        }
        request.append(buffer, got);
    }

    const QByteArray piece(64 * 1024, ' ');
    QByteArray pending = m_head;
    qsizetype offset = 0;
    while (!m_stopped.load()) {
        // Once the head is fully written (offset equals its size), pending becomes the 65536-byte
        // piece, which is then resent from offset 0 each time it is used up.
        if (offset == pending.size()) {
            pending = piece;
            offset = 0;
        }
        if (!waitFor(socket, POLLOUT))
            continue;
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE in the test process. MSG_DONTWAIT
        // makes a full buffer return EAGAIN instead of blocking past a stop.
        const ssize_t sent = ::send(socket, pending.constData() + offset,
                                    size_t(pending.size() - offset), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        // Any other failure, such as the peer resetting the connection, ends the flood for this
        // socket.
        if (sent <= 0)
            break;
        offset += sent;
        // Counts bytes the kernel accepted, head bytes included, not bytes the client read.
        m_sent += sent;
    }
    ::close(socket);
}
