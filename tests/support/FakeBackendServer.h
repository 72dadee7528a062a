#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <chrono>
#include <functional>

class QTcpSocket;

// A real HTTP server on 127.0.0.1 (a port the system chooses) that plays a remote party in
// tests: the operator's backend, Google's endpoints. It records every request and answers
// with what the test scripted for the method and path; anything unscripted gets a 404 with
// a JSON error body. Answers can be delayed, dropped, or be bytes that are not HTTP.
class FakeBackendServer : public QAbstractHttpServer {
    Q_OBJECT

public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Request {
        QByteArray method; // "POST", "GET", ...
        QString path;
        QUrlQuery query;
        Headers headers;
        QByteArray body;

        // Header lookup ignores case; an absent header reads as a null QByteArray.
        [[nodiscard]] QByteArray header(const QByteArray &name) const;
        [[nodiscard]] bool hasHeader(const QByteArray &name) const;
        // The body as a JSON object; an empty object when it is not one.
        [[nodiscard]] QJsonObject json() const;
    };

    struct Response {
        enum class Mode {
            answer,          // an HTTP answer with status, headers and body
            closeConnection, // the connection is dropped before any byte of an answer
            raw,             // `body` is written as it is, then the connection closes
        };

        int status = 200;
        Headers headers;
        QByteArray body;
        std::chrono::milliseconds delay{0};
        Mode mode = Mode::answer;

        [[nodiscard]] static Response json(int status, const QJsonObject &object);
        [[nodiscard]] static Response json(int status, const QJsonDocument &document);
        [[nodiscard]] static Response text(int status, QByteArray body,
                                           QByteArray contentType = "text/plain; charset=utf-8");
        [[nodiscard]] static Response html(int status, QByteArray body);
        [[nodiscard]] static Response empty(int status);
        // A 2xx-looking JSON answer whose body is cut off mid-object.
        [[nodiscard]] static Response malformedJson(int status = 200);
        [[nodiscard]] static Response closeConnection();
        [[nodiscard]] static Response raw(QByteArray bytes);

        [[nodiscard]] Response withDelay(std::chrono::milliseconds delay) const;
        [[nodiscard]] Response withHeader(QByteArray name, QByteArray value) const;
    };

    using Handler = std::function<Response(const Request &)>;

    explicit FakeBackendServer(QObject *parent = nullptr);

    [[nodiscard]] quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>", no path.
    [[nodiscard]] QUrl baseUrl() const;
    [[nodiscard]] QUrl url(const QString &path) const;

    // Every request for the method and path gets this answer.
    void respond(const QByteArray &method, const QString &path, Response response);
    // One answer per request, in order; the last one then repeats.
    void respondInOrder(const QByteArray &method, const QString &path, QList<Response> responses);
    // The answer is made from the request.
    void handle(const QByteArray &method, const QString &path, Handler handler);

    [[nodiscard]] QList<Request> requests() const { return m_requests; }
    [[nodiscard]] QList<Request> requests(const QString &path) const;
    [[nodiscard]] qsizetype requestCount() const { return m_requests.size(); }
    void clearRequests() { m_requests.clear(); }
    // Turns the event loop until that many requests have arrived in all, or the time is up.
    bool waitForRequests(qsizetype count,
                         std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // An http URL on 127.0.0.1 where nothing listens: connections are refused.
    [[nodiscard]] static QUrl closedPortUrl();

Q_SIGNALS:
    void requestReceived();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    [[nodiscard]] static QByteArray routeKey(const QByteArray &method, const QString &path);
    void deliver(QTcpSocket *socket, const Response &response);

    quint16 m_port = 0;
    QHash<QByteArray, Handler> m_routes;
    QList<Request> m_requests;
};
