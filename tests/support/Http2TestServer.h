#pragma once

#include "support/FakeHttpServer.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslServer>
#include <QString>
#include <QUrl>

// A real HTTPS server on 127.0.0.1 (a port the system chooses) that speaks HTTP/2 only: TLS
// with ALPN "h2" (what Qt takes for https by default), through libnghttp2. A connection that
// does not agree on h2 is closed unanswered, so a request it records came over HTTP/2.
// Its certificate, for 127.0.0.1 and localhost, is made when it starts; a client reaches it
// once it trusts that certificate (trustInThisProcess()).
//
// It records every request when its headers are in (a body adds to it as it arrives), and
// answers what the test scripted for the method and path once the request has ended; anything
// unscripted gets a 404 with a JSON error body.
class Http2TestServer final : public QObject {
    Q_OBJECT

public:
    using Request = FakeHttpServer::Request;
    using Headers = FakeHttpServer::Headers;

    struct Response {
        int status = 200;
        Headers headers; // names in lower case, as HTTP/2 has them
        QByteArray body;

        [[nodiscard]] static Response json(int status, const QJsonObject &object);
        [[nodiscard]] static Response empty(int status);
        [[nodiscard]] Response withHeader(QByteArray name, QByteArray value) const;
    };

    explicit Http2TestServer(QObject *parent = nullptr);
    ~Http2TestServer() override;

    [[nodiscard]] bool isListening() const { return m_listener.isListening(); }
    [[nodiscard]] quint16 port() const { return m_listener.serverPort(); }
    // "https://127.0.0.1:<port>", no path.
    [[nodiscard]] QUrl baseUrl() const;
    [[nodiscard]] QUrl url(const QString &path) const;
    [[nodiscard]] const QSslCertificate &certificate() const { return m_certificate; }

    // Adds the certificate to the default TLS configuration's CA certificates, which every
    // request of this process made afterwards starts from.
    void trustInThisProcess() const;

    // Every request for the method and path gets this answer.
    void respond(const QByteArray &method, const QString &path, Response response);

    [[nodiscard]] QList<Request> requests() const { return m_requests; }
    // The requests for exactly that path.
    [[nodiscard]] QList<Request> requests(const QString &path) const;
    [[nodiscard]] qsizetype requestCount() const { return m_requests.size(); }
    // Connections closed because they did not agree on h2.
    [[nodiscard]] int refusedConnections() const { return m_refusedConnections; }
    // What is wrong, after a short wait for anything still to come, with "one request on
    // `path`, none on `redirectedTo`, every connection on h2"; empty when nothing is.
    [[nodiscard]] QString besidesOneRequest(const QString &path, const QString &redirectedTo) const;

private:
    class Connection;

    void accept();
    // Adds a request whose headers are in to the log; its index there.
    qsizetype record(Request request);
    void addBody(qsizetype index, QByteArrayView bytes);
    [[nodiscard]] Response answer(qsizetype index) const;

    QHash<QByteArray, Response> m_routes;
    QList<Request> m_requests;
    int m_refusedConnections = 0;
    QSslCertificate m_certificate;
    // Last: its connections, which call back into the server, go before the rest.
    QSslServer m_listener;
};
