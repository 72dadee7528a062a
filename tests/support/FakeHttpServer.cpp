#include "support/FakeHttpServer.h"

#include <QHttpServerRequest>
#include <QMetaEnum>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

QByteArray methodName(QHttpServerRequest::Method method) {
    // Enumerator names are upper-cased, so a Get request is recorded as "GET". Subclasses such as
    // FakeGoogleOAuth compare against these upper-case spellings.
    const char *key = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(method));
    return key ? QByteArray(key).toUpper() : QByteArrayLiteral("UNKNOWN");
}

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
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    // Codes not listed get a generic phrase; clients read the number, not the phrase.
    default:
        return "Status";
    }
}

bool hasNoBody(int status) {
    // These statuses carry no body, so httpBytes() writes neither a Content-Length header nor a
    // body for them.
    return status == 204 || status == 304 || (status >= 100 && status < 200);
}

// The first bytes of an answer, then nothing: the client cannot take the connection for one
// that merely went stale and send the request again unseen.
void cutOff(QTcpSocket *socket) {
    // The declared length is larger than the bytes that follow, so the client sees a body that
    // breaks off.
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=UTF-8\r\n"
                  "Content-Length: 64\r\n\r\n{\"id\": ");
    // Flushing first pushes the partial answer out before abort() drops the connection together
    // with anything still unsent.
    socket->flush();
    socket->abort();
}

// Writes `piece` to the socket over and over until it closes: on a timer, or whenever what
// was written before has gone out.
void streamEndlessly(QTcpSocket *socket, const QByteArray &piece,
                     std::chrono::milliseconds interval, const std::shared_ptr<qint64> &sent) {
    // Every byte that leaves the socket is added to the shared counter, so a test can see how much
    // of the stream the client took.
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket,
                     [sent](qint64 bytes) { *sent += bytes; });
    // No Content-Length is sent, so the body can only end when the connection closes.
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=UTF-8\r\n"
                  "Connection: close\r\n\r\n");
    socket->write(piece);
    if (interval.count() > 0) {
        // The timer is a child of the socket and dies with it.
        auto *timer = new QTimer(socket);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, piece] {
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->write(piece);
        });
        timer->start(interval);
        return;
    }
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket, piece] {
        // Each write refills only when less than one piece is still pending, so the queue holds at
        // most about two pieces instead of growing without end.
        if (socket->state() == QAbstractSocket::ConnectedState &&
            socket->bytesToWrite() < piece.size())
            socket->write(piece);
    });
}

} // namespace

// Request

QByteArray FakeHttpServer::Request::header(const QByteArray &name) const {
    // Names match case-insensitively and the first match wins. A missing header gives an empty
    // array, the same as an empty value; hasHeader() tells the two apart.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool FakeHttpServer::Request::hasHeader(const QByteArray &name) const {
    for (const auto &entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QList<QByteArray> FakeHttpServer::Request::headerNames() const {
    QList<QByteArray> names;
    for (const auto &entry : headers)
        names.append(entry.first);
    return names;
}

QString FakeHttpServer::Request::queryValue(const QString &name) const {
    if (!query.hasQueryItem(name))
        return {};
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

QStringList FakeHttpServer::Request::queryNames() const {
    QStringList names;
    for (const auto &item : query.queryItems(QUrl::FullyDecoded))
        names.append(item.first);
    return names;
}

QJsonObject FakeHttpServer::Request::json() const {
    // A body that is not valid JSON, or not an object, gives an empty object.
    return QJsonDocument::fromJson(body).object();
}

QList<QPair<QString, QString>> FakeHttpServer::Request::form() const {
    QList<QPair<QString, QString>> pairs;
    // A URL-encoded form body: pairs without '=' are skipped, and names and values are
    // percent-decoded.
    for (const QByteArray &pair : body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        if (equals < 0)
            continue;
        pairs.append({QUrl::fromPercentEncoding(pair.left(equals)),
                      QUrl::fromPercentEncoding(pair.mid(equals + 1))});
    }
    return pairs;
}

QString FakeHttpServer::Request::formValue(const QString &name) const {
    // The first pair with the name wins. A missing field returns an empty string, so callers treat
    // missing and empty alike.
    for (const auto &[key, value] : form()) {
        if (key == name)
            return value;
    }
    return {};
}

// Response

FakeHttpServer::Response FakeHttpServer::Response::json(int status, const QJsonObject &object) {
    return json(status, QJsonDocument(object));
}

FakeHttpServer::Response FakeHttpServer::Response::json(int status, const QJsonDocument &document) {
    return text(status, document.toJson(QJsonDocument::Compact), "application/json");
}

FakeHttpServer::Response FakeHttpServer::Response::text(int status, QByteArray body,
                                                        QByteArray contentType) {
    Response response;
    response.status = status;
    // Content-Type comes first; headers added later with withHeader() follow it.
    response.headers.append({"Content-Type", std::move(contentType)});
    response.body = std::move(body);
    return response;
}

FakeHttpServer::Response FakeHttpServer::Response::html(int status, QByteArray body) {
    return text(status, std::move(body), "text/html; charset=utf-8");
}

FakeHttpServer::Response FakeHttpServer::Response::empty(int status) {
    Response response;
    response.status = status;
    return response;
}

FakeHttpServer::Response FakeHttpServer::Response::malformedJson(int status) {
    // The body stops in the middle of an object, so no JSON parser accepts it.
    return text(status, R"({"paymentTransactionId": "tx-1", "status": )", "application/json");
}

FakeHttpServer::Response FakeHttpServer::Response::redirect(int status, const QUrl &location) {
    return empty(status).withHeader("Location", location.toEncoded());
}

FakeHttpServer::Response FakeHttpServer::Response::closeConnection() {
    Response response;
    response.mode = Mode::closeConnection;
    return response;
}

FakeHttpServer::Response FakeHttpServer::Response::raw(QByteArray bytes) {
    Response response;
    response.mode = Mode::raw;
    response.body = std::move(bytes);
    return response;
}

FakeHttpServer::Response FakeHttpServer::Response::cut() {
    Response response;
    response.mode = Mode::cut;
    return response;
}

FakeHttpServer::Response FakeHttpServer::Response::endless(QByteArray piece,
                                                           std::chrono::milliseconds interval) {
    Response response;
    response.mode = Mode::endless;
    response.body = std::move(piece);
    response.interval = interval;
    return response;
}

FakeHttpServer::Response
FakeHttpServer::Response::withDelay(std::chrono::milliseconds value) const {
    // A modified copy is returned and the original stays as it was, so shared responses can be
    // varied per use.
    Response response = *this;
    response.delay = value;
    return response;
}

FakeHttpServer::Response FakeHttpServer::Response::withHeader(QByteArray name,
                                                              QByteArray value) const {
    Response response = *this;
    response.headers.append({std::move(name), std::move(value)});
    return response;
}

// The server

FakeHttpServer::FakeHttpServer(QObject *parent) : QAbstractHttpServer(parent) {
    // Port 0 lets the system choose a free port. If no socket can be opened, the test run stops
    // here.
    m_port = listen(QHostAddress::LocalHost, 0);
    if (m_port == 0)
        qFatal("FakeHttpServer: cannot listen on 127.0.0.1");
}

QUrl FakeHttpServer::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

QUrl FakeHttpServer::url(const QString &path) const {
    QUrl result = baseUrl();
    result.setPath(path);
    return result;
}

QByteArray FakeHttpServer::routeKey(const QByteArray &method, const QString &path) {
    // For example "get" and "/token" give the key "GET /token".
    return method.toUpper() + ' ' + path.toUtf8();
}

void FakeHttpServer::respond(const QByteArray &method, const QString &path, Response response) {
    // Handlers are stored by key, so registering a method and path again replaces the earlier
    // handler.
    handle(method, path, [response](const Request &) { return response; });
}

void FakeHttpServer::respondInOrder(const QByteArray &method, const QString &path,
                                    QList<Response> responses) {
    // The list must not be empty, because the handler reads first() on every call.
    Q_ASSERT(!responses.isEmpty());
    // The queue is shared so that every copy of the handler consumes the same list. Responses are
    // taken one per request while more than one remains, then the last one repeats.
    auto queue = std::make_shared<QList<Response>>(std::move(responses));
    handle(method, path, [queue](const Request &) {
        return queue->size() > 1 ? queue->takeFirst() : queue->first();
    });
}

void FakeHttpServer::handle(const QByteArray &method, const QString &path, Handler handler) {
    m_routes.insert(routeKey(method, path), std::move(handler));
}

QList<FakeHttpServer::Request> FakeHttpServer::requests(const QString &path) const {
    QList<Request> matching;
    for (const Request &request : m_requests) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

bool FakeHttpServer::waitForRequests(qsizetype count, std::chrono::milliseconds timeout) {
    // The count covers every path since the server started, not just requests since this call.
    // Events are processed while waiting.
    return QTest::qWaitFor([&] { return m_requests.size() >= count; },
                           static_cast<int>(timeout.count()));
}

QUrl FakeHttpServer::closedPortUrl() {
    // The chosen port is closed again before the URL is returned, so a connection to it is
    // refused.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        qFatal("FakeHttpServer: cannot find a free port");
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

QByteArray FakeHttpServer::httpBytes(const Response &response) {
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                       reasonPhrase(response.status) + "\r\n";
    for (const auto &[name, value] : response.headers)
        bytes += name + ": " + value + "\r\n";
    // Content-Length is added after the response's own headers, from the actual body size.
    if (!hasNoBody(response.status))
        bytes += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    bytes += "\r\n";
    if (!hasNoBody(response.status))
        bytes += response.body;
    return bytes;
}

std::optional<FakeHttpServer::Response> FakeHttpServer::answer(Request &request, QTcpSocket *) {
    const auto route = m_routes.constFind(routeKey(request.method, request.path));
    // A method and path without a route get unscripted()'s 404 instead of hanging.
    if (route == m_routes.constEnd())
        return unscripted(request);
    return (*route)(request);
}

FakeHttpServer::Response FakeHttpServer::unscripted(const Request &) const {
    return Response::json(
        404, QJsonObject{{QStringLiteral("error"), QStringLiteral("No scripted answer")}});
}

void FakeHttpServer::record(const Request &request) {
    m_requests.append(request);
    Q_EMIT requestReceived();
}

bool FakeHttpServer::handleRequest(const QHttpServerRequest &incoming, QTcpSocket *socket) {
    Request request;
    request.number = nextNumber();
    request.method = methodName(incoming.method());
    request.path = incoming.url().path();
    request.rawPath = incoming.url().path(QUrl::FullyEncoded);
    request.query = incoming.query();
    request.headers = incoming.headers();
    request.body = incoming.body();
    request.localPort = socket->localPort();
    // The answer is produced before recording, so a cut-off response can be flagged on the
    // recorded request. A nullopt answer, used for a held request, is recorded but gets no write
    // here.
    const std::optional<Response> response = answer(request, socket);
    if (response && response->mode == Response::Mode::cut)
        request.cut = true;
    record(request);
    if (response)
        deliver(socket, *response);
    return true;
}

void FakeHttpServer::missingHandler(const QHttpServerRequest &, QTcpSocket *socket) {
    // The request could not be parsed into a route, so an empty Request goes to unscripted().
    deliver(socket, unscripted(Request{}));
}

void FakeHttpServer::deliver(QTcpSocket *socket, const Response &response) {
    // The write can run after a delay, by which time the client may have gone and the socket been
    // deleted. The QPointer and the state check make the write do nothing then.
    const QPointer<QTcpSocket> guarded(socket);
    // The response is captured by value, so it outlives the caller. The stream counter is captured
    // too, so it stays reachable for the whole stream.
    auto write = [guarded, response, sent = m_streamedBytes] {
        if (!guarded || guarded->state() != QAbstractSocket::ConnectedState)
            return;
        switch (response.mode) {
        case Response::Mode::answer:
            guarded->write(httpBytes(response));
            return;
        case Response::Mode::closeConnection:
            guarded->disconnectFromHost();
            return;
        case Response::Mode::raw:
            guarded->write(response.body);
            guarded->disconnectFromHost();
            return;
        case Response::Mode::cut:
            cutOff(guarded);
            return;
        case Response::Mode::endless:
            streamEndlessly(guarded, response.body, response.interval, sent);
            return;
        }
    };
    // The server is the timer's context, so a delayed write is dropped if the server is destroyed
    // first.
    if (response.delay.count() > 0)
        QTimer::singleShot(response.delay, this, write);
    else
        write();
}
