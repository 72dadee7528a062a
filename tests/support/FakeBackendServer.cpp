/*
 * Plays an HTTP backend on a loopback port for tests. Each incoming request is recorded in a list,
 * announced with requestReceived, and then looked up by its upper-case method and path in a route
 * table that respond, respondInOrder and handle fill. A matched handler returns a Response, which
 * deliver writes as an HTTP/1.1 answer, as a dropped connection or as raw bytes, either at once or
 * after its delay. An unmatched request gets missingHandler's JSON 404. Response builders return
 * copies, so withDelay and withHeader can be chained, and routes must be set before the request
 * they answer arrives.
 */
#include "support/FakeBackendServer.h"

#include <QHttpServerRequest>
#include <QMetaEnum>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Upper-casing the enum key's name makes the method match the upper-case keys routeKey builds; a
// value with no key gives "UNKNOWN".
QByteArray methodName(QHttpServerRequest::Method method) {
    const char *key = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(method));
    return key ? QByteArray(key).toUpper() : QByteArrayLiteral("UNKNOWN");
}

// Only the statuses listed get their own phrase; any other code, e.g. 418, gets the generic
// "Status" after its number.
QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// 1xx, 204 and 304 answers carry no body, so httpAnswer sends them neither a Content-Length nor
// body bytes.
bool hasNoBody(int status) {
    return status == 204 || status == 304 || (status >= 100 && status < 200);
}

// Builds the status line, the response's headers in their order, a Content-Length counted from the
// body, a blank line and then the body. E.g. text(200, "hi", "text/plain") gives "200 OK",
// Content-Type: text/plain, Content-Length: 2, then hi.
QByteArray httpAnswer(const FakeBackendServer::Response &response) {
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                       reasonPhrase(response.status) + "\r\n";
    for (const auto &[name, value] : response.headers)
        bytes += name + ": " + value + "\r\n";
    if (!hasNoBody(response.status))
        bytes += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    bytes += "\r\n";
    if (!hasNoBody(response.status))
        bytes += response.body;
    return bytes;
}

} // namespace

// Names compare case-insensitively and the first match wins; a missing header and a header with an
// empty value both give an empty array, which hasHeader tells apart.
QByteArray FakeBackendServer::Request::header(const QByteArray &name) const {
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool FakeBackendServer::Request::hasHeader(const QByteArray &name) const {
    for (const auto &entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A body that is not JSON, or not a JSON object, gives an empty object.
QJsonObject FakeBackendServer::Request::json() const {
    return QJsonDocument::fromJson(body).object();
}

FakeBackendServer::Response FakeBackendServer::Response::json(int status,
                                                              const QJsonObject &object) {
    return json(status, QJsonDocument(object));
}

FakeBackendServer::Response FakeBackendServer::Response::json(int status,
                                                              const QJsonDocument &document) {
    return text(status, document.toJson(QJsonDocument::Compact), "application/json");
}

FakeBackendServer::Response FakeBackendServer::Response::text(int status, QByteArray body,
                                                              QByteArray contentType) {
    Response response;
    response.status = status;
    response.headers.append({"Content-Type", std::move(contentType)});
    response.body = std::move(body);
    return response;
}

FakeBackendServer::Response FakeBackendServer::Response::html(int status, QByteArray body) {
    return text(status, std::move(body), "text/html; charset=utf-8");
}

FakeBackendServer::Response FakeBackendServer::Response::empty(int status) {
    Response response;
    response.status = status;
    return response;
}

// The body stops in the middle of an object, so a JSON parser rejects it while the Content-Type
// still says JSON.
FakeBackendServer::Response FakeBackendServer::Response::malformedJson(int status) {
    return text(status, R"({"paymentTransactionId": "tx-1", "status": )", "application/json");
}

// Nothing is written: deliver only disconnects, so the client sees the connection end with no
// answer.
FakeBackendServer::Response FakeBackendServer::Response::closeConnection() {
    Response response;
    response.mode = Mode::closeConnection;
    return response;
}

// The bytes go out as given, with no status line or headers added, and the connection is closed
// afterwards, so a test can send any malformed HTTP.
FakeBackendServer::Response FakeBackendServer::Response::raw(QByteArray bytes) {
    Response response;
    response.mode = Mode::raw;
    response.body = std::move(bytes);
    return response;
}

// Returns a copy; deliver waits this long on a timer before it writes.
FakeBackendServer::Response
FakeBackendServer::Response::withDelay(std::chrono::milliseconds value) const {
    Response response = *this;
    response.delay = value;
    return response;
}

FakeBackendServer::Response FakeBackendServer::Response::withHeader(QByteArray name,
                                                                    QByteArray value) const {
    Response response = *this;
    response.headers.append({std::move(name), std::move(value)});
    return response;
}

// Port 0 lets the system pick a free port; listen returns the chosen port, or 0 on failure, which
// aborts the test run.
FakeBackendServer::FakeBackendServer(QObject *parent) : QAbstractHttpServer(parent) {
    m_port = listen(QHostAddress::LocalHost, 0);
    if (m_port == 0)
        qFatal("FakeBackendServer: cannot listen on 127.0.0.1");
}

QUrl FakeBackendServer::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

// Host and port come from baseUrl; only the path is replaced.
QUrl FakeBackendServer::url(const QString &path) const {
    QUrl result = baseUrl();
    result.setPath(path);
    return result;
}

// E.g. ("post", "/v1/pay") gives "POST /v1/pay"; paths compare exactly, so a trailing slash makes
// a different route.
QByteArray FakeBackendServer::routeKey(const QByteArray &method, const QString &path) {
    return method.toUpper() + ' ' + path.toUtf8();
}

void FakeBackendServer::respond(const QByteArray &method, const QString &path, Response response) {
    // The lambda holds its own copy of the response, so every matching request gets the same
    // answer.
    handle(method, path, [response](const Request &) { return response; });
}

// Each request takes the next response, and the last one stays to answer every later request. E.g.
// with [503, 200] the first call gets 503 and all later calls get 200.
void FakeBackendServer::respondInOrder(const QByteArray &method, const QString &path,
                                       QList<Response> responses) {
    // An empty list would leave first() nothing to return.
    Q_ASSERT(!responses.isEmpty());
    // Shared, so every copy of the handler lambda pops from one queue.
    auto queue = std::make_shared<QList<Response>>(std::move(responses));
    handle(method, path, [queue](const Request &) {
        return queue->size() > 1 ? queue->takeFirst() : queue->first();
    });
}

void FakeBackendServer::handle(const QByteArray &method, const QString &path, Handler handler) {
    // insert replaces any route set earlier for the same method and path.
    m_routes.insert(routeKey(method, path), std::move(handler));
}

QList<FakeBackendServer::Request> FakeBackendServer::requests(const QString &path) const {
    QList<Request> matching;
    for (const Request &request : m_requests) {
        // Compared with the exact path; the query is not part of it.
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

bool FakeBackendServer::waitForRequests(qsizetype count, std::chrono::milliseconds timeout) {
    // qWaitFor keeps the event loop running, so requests are still accepted while it waits. It
    // counts every request recorded so far, not only new ones, and gives false if fewer than
    // `count` arrived in time.
    return QTest::qWaitFor([&] { return m_requests.size() >= count; },
                           static_cast<int>(timeout.count()));
}

// Binds a free port and closes it again, so the URL points at a port nothing listens on, which
// tests use for refused connections.
QUrl FakeBackendServer::closedPortUrl() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        qFatal("FakeBackendServer: cannot find a free port");
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

bool FakeBackendServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) {
    Request recorded{methodName(request.method()), request.url().path(), request.query(),
                     request.headers(), request.body()};
    // The request is recorded and signalled before routing, so unmatched requests show in
    // requests() too.
    m_requests.append(recorded);
    Q_EMIT requestReceived();

    const auto route = m_routes.constFind(routeKey(recorded.method, recorded.path));
    // Returning false passes the request on to missingHandler.
    if (route == m_routes.constEnd())
        return false;
    // The handler gets the recorded copy, with method, path, query, headers and body.
    deliver(socket, (*route)(recorded));
    return true;
}

void FakeBackendServer::missingHandler(const QHttpServerRequest &, QTcpSocket *socket) {
    deliver(socket, Response::json(404, QJsonObject{{QStringLiteral("error"),
                                                     QStringLiteral("No scripted answer")}}));
}

void FakeBackendServer::deliver(QTcpSocket *socket, const Response &response) {
    // A delayed write may run after the socket is gone; the QPointer turns that into a skipped
    // write rather than a use of a freed socket, and a socket that is no longer connected is
    // skipped as well.
    const QPointer<QTcpSocket> guarded(socket);
    auto write = [guarded, response] {
        if (!guarded || guarded->state() != QAbstractSocket::ConnectedState)
            return;
        switch (response.mode) {
        case Response::Mode::answer:
            guarded->write(httpAnswer(response));
            return;
        case Response::Mode::closeConnection:
            guarded->disconnectFromHost();
            return;
        case Response::Mode::raw:
            guarded->write(response.body);
            guarded->disconnectFromHost();
            return;
        }
    };
    // A delay of zero or less writes at once, inside the request handling. Otherwise the timer is
    // tied to this server, so it never fires after the server is destroyed.
    if (response.delay.count() > 0)
        QTimer::singleShot(response.delay, this, write);
    else
        write();
}
