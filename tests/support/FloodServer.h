#pragma once

#include <QByteArray>
#include <QUrl>

#include <atomic>
#include <thread>
#include <vector>

// A server on 127.0.0.1 (a port the system chooses) that answers every request with an
// answer whose body never ends, written from threads of its own as fast as the connection
// takes it: a sender nothing paces, unlike FakeHttpServer's endless answers, which are
// written from the test's own event loop. Each connection's request head is read, then the
// status line, a few headers and the body: spaces, piece after piece, without a length,
// until the client goes away or stop() is called.
class FloodServer {
public:
    // `statusLine` is the answer's first line, e.g. "HTTP/1.1 200 OK".
    explicit FloodServer(QByteArray statusLine = QByteArrayLiteral("HTTP/1.1 200 OK"));
    ~FloodServer();
    FloodServer(const FloodServer &) = delete;
    FloodServer &operator=(const FloodServer &) = delete;

    // "http://127.0.0.1:<port>", no path.
    [[nodiscard]] QUrl baseUrl() const;
    [[nodiscard]] QUrl url(const QString &path) const;

    // Bytes handed to the system so far, over every connection.
    [[nodiscard]] qint64 sentBytes() const { return m_sent.load(); }
    // How many connections were accepted.
    [[nodiscard]] int connections() const { return m_connections.load(); }

    // Stops writing and closes every connection; safe from any thread.
    void stop() { m_stopped.store(true); }

private:
    void acceptLoop();
    void flood(int socket);

    const QByteArray m_head;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stopped{false};
    std::atomic<qint64> m_sent{0};
    std::atomic<int> m_connections{0};
    std::vector<std::thread> m_floods;
    std::thread m_acceptor;
};
