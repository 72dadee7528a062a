#pragma once

#include <algorithm>

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;

// A real HTTP server on 127.0.0.1 (a port the system chooses) that plays a remote party in
// tests. It numbers and records every request, and answers with what the test scripted for
// the method and path; anything unscripted gets a 404 with a JSON error body. Answers can be
// delayed, dropped, cut off after their first bytes, or be bytes that are not HTTP.
//
// The operator's backend, Drive and Google's sign-in are played by subclasses, which may
// answer in their own way by overriding answer().
class FakeHttpServer : public QAbstractHttpServer {
    Q_OBJECT

public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Request {
        int number = 0;    // 1-based, in order of arrival
        QByteArray method; // "POST", "GET", ...
        QString path;      // decoded
        QString rawPath;   // as sent, percent-encoding kept
        QUrlQuery query;
        Headers headers;       // as sent, in order
        QByteArray body;       // what arrived of it
        quint16 localPort = 0; // the server port it arrived on
        bool cut = false;      // the connection was cut instead of answered

        // Header lookup ignores case; an absent header reads as a null QByteArray.
        [[nodiscard]] QByteArray header(const QByteArray &name) const;
        [[nodiscard]] bool hasHeader(const QByteArray &name) const;
        // The names of the headers, in the order sent.
        [[nodiscard]] QList<QByteArray> headerNames() const;
        // A query item fully decoded; a null string when absent.
        [[nodiscard]] QString queryValue(const QString &name) const;
        // The names of the query items, in order.
        [[nodiscard]] QStringList queryNames() const;
        // The body as a JSON object; an empty object when it is not one.
        [[nodiscard]] QJsonObject json() const;
        // The body as a form, pair by pair (names and values percent-decoded).
        [[nodiscard]] QList<QPair<QString, QString>> form() const;
        [[nodiscard]] QString formValue(const QString &name) const;
    };

    struct Response {
        enum class Mode {
            answer,          // an HTTP answer with status, headers and body
            closeConnection, // the connection is dropped before any byte of an answer
            raw,             // `body` is written as it is, then the connection closes
            cut,             // the first bytes of a 200 answer, then the connection is cut
            endless,         // a 200 answer whose body is `body` over and over, never ending
        };

        int status = 200;
        Headers headers;
        QByteArray body;
        std::chrono::milliseconds delay{0};
        Mode mode = Mode::answer;
        // endless: the pause between two pieces of the body; 0 sends as fast as it is read.
        std::chrono::milliseconds interval{0};

        [[nodiscard]] static Response json(int status, const QJsonObject &object);
        [[nodiscard]] static Response json(int status, const QJsonDocument &document);
        [[nodiscard]] static Response text(int status, QByteArray body,
                                           QByteArray contentType = "text/plain; charset=utf-8");
        [[nodiscard]] static Response html(int status, QByteArray body);
        [[nodiscard]] static Response empty(int status);
        // A 2xx-looking JSON answer whose body is cut off mid-object.
        [[nodiscard]] static Response malformedJson(int status = 200);
        // A redirect (301, 302, 303, 307, 308) to the location.
        [[nodiscard]] static Response redirect(int status, const QUrl &location);
        [[nodiscard]] static Response closeConnection();
        [[nodiscard]] static Response raw(QByteArray bytes);
        [[nodiscard]] static Response cut();
        // A 200 JSON answer without a length whose body never ends: `piece` again and again,
        // every `interval` (0: as fast as the client reads), until the client goes away.
        [[nodiscard]] static Response endless(QByteArray piece,
                                              std::chrono::milliseconds interval = {});

        [[nodiscard]] Response withDelay(std::chrono::milliseconds delay) const;
        [[nodiscard]] Response withHeader(QByteArray name, QByteArray value) const;
    };

    using Handler = std::function<Response(const Request &)>;

    explicit FakeHttpServer(QObject *parent = nullptr);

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
    // The requests for exactly that path.
    [[nodiscard]] QList<Request> requests(const QString &path) const;
    [[nodiscard]] qsizetype requestCount() const { return m_requests.size(); }
    // How many requests so far match `predicate`.
    [[nodiscard]] qsizetype countRequests(bool (*predicate)(const Request &)) const {
        return std::count_if(m_requests.cbegin(), m_requests.cend(), predicate);
    }
    void clearRequests() { m_requests.clear(); }
    // Turns the event loop until that many requests have arrived in all, or the time is up.
    bool waitForRequests(qsizetype count,
                         std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // Bytes of endless answers that went out to the system so far: more than any client
    // read of them.
    [[nodiscard]] qint64 streamedBytes() const { return *m_streamedBytes; }

    // An http URL on 127.0.0.1 where nothing listens: connections are refused.
    [[nodiscard]] static QUrl closedPortUrl();
    // The response as the bytes sent on the wire.
    [[nodiscard]] static QByteArray httpBytes(const Response &response);

Q_SIGNALS:
    void requestReceived();

protected:
    // The answer to a request, which is recorded once this returns (a subclass may mark it
    // `cut`). None: the subclass answers later through deliver(). By default the scripted
    // answer for the method and path, else unscripted().
    virtual std::optional<Response> answer(Request &request, QTcpSocket *socket);
    // The answer to a request nothing was scripted for: a 404 with a JSON error body.
    [[nodiscard]] virtual Response unscripted(const Request &request) const;

    // Numbers the request and adds it to the log.
    [[nodiscard]] int nextNumber() { return ++m_numbered; }
    void record(const Request &request);
    void deliver(QTcpSocket *socket, const Response &response);

    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    [[nodiscard]] static QByteArray routeKey(const QByteArray &method, const QString &path);

    quint16 m_port = 0;
    int m_numbered = 0;
    QHash<QByteArray, Handler> m_routes;
    QList<Request> m_requests;
    std::shared_ptr<qint64> m_streamedBytes = std::make_shared<qint64>(0);
};
