/*
 * Serves HTTP/2 over TLS on loopback so tests can script answers and inspect what clients sent.
 * The constructor makes throwaway credentials and listens with ALPN offering only h2. accept()
 * drops and counts any connection that negotiated something else. Each remaining socket gets a
 * Connection, which feeds socket bytes into an nghttp2 server session and writes the session's
 * output back. The session callbacks build a Request per stream and record it once its HEADERS
 * frame is complete. Body chunks are appended to that log entry, and the scripted answer for the
 * method and path is submitted once the stream's request ends.
 */
#include "support/Http2TestServer.h"

#include <QJsonDocument>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTest>
#include <QUrlQuery>
#include <QUuid>

#include <nghttp2/nghttp2.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

struct Credentials {
    QSslCertificate certificate;
    QSslKey key;
};

// Lets unique_ptr release each OpenSSL object with its own free function.
template <typename T, void (*Free)(T *)> struct Freed {
    void operator()(T *value) const { Free(value); }
};
using Key = std::unique_ptr<EVP_PKEY, Freed<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Freed<X509, X509_free>>;
using Extension = std::unique_ptr<X509_EXTENSION, Freed<X509_EXTENSION, X509_EXTENSION_free>>;
using Bio = std::unique_ptr<BIO, Freed<BIO, BIO_free_all>>;

// Copies the memory BIO's contents; the BIO keeps owning its buffer, so the copy must be taken
// before the BIO is freed.
QByteArray memoryOf(BIO *bio) {
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, size);
}

// A key and a self-signed certificate for 127.0.0.1 and localhost, valid for a day: made anew
// for each server, so no key is ever kept anywhere. Each has a name of its own: a client that
// trusts an earlier server's certificate of the same name refuses this one.
Credentials makeCredentials() {
    // An EC P-256 key, which is why the key is read back later as QSsl::Ec.
    const Key key(EVP_EC_gen("P-256"));
    const Certificate certificate(X509_new());
    if (!key || !certificate)
        qFatal("cannot make a key for the HTTP/2 test server");
    X509 *cert = certificate.get();
    // The value 2 is zero-based and means X.509 v3, the version that can carry the subjectAltName
    // extension.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour before now until a day after now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key.get());
    X509_NAME *name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1, 0);
    const QByteArray unique = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>(unique.constData()), -1, -1,
                               0);
    // Issuer equal to subject makes the certificate self-signed.
    X509_set_issuer_name(cert, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    // Clients check the host against these alternative names, so both the IP and localhost are
    // listed.
    const Extension names(
        X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"));
    // Signing comes last because the signature covers every field and extension set above.
    if (!names || !X509_add_ext(cert, names.get(), -1) || !X509_sign(cert, key.get(), EVP_sha256()))
        qFatal("cannot sign the HTTP/2 test server's certificate");

    const Bio certificatePem(BIO_new(BIO_s_mem()));
    const Bio keyPem(BIO_new(BIO_s_mem()));
    if (!PEM_write_bio_X509(certificatePem.get(), cert) ||
        !PEM_write_bio_PrivateKey(keyPem.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr))
        qFatal("cannot write the HTTP/2 test server's certificate");
    // The PEM round trip turns the OpenSSL objects into Qt types for QSslConfiguration.
    return {QSslCertificate(memoryOf(certificatePem.get()), QSsl::Pem),
            QSslKey(memoryOf(keyPem.get()), QSsl::Ec, QSsl::Pem, QSsl::PrivateKey)};
}

// For example "GET" and "/v1/items" give "GET /v1/items"; the query plays no part.
QByteArray routeKey(const QByteArray &method, const QString &path) {
    return method + ' ' + path.toUtf8();
}

QByteArray bytesOf(const uint8_t *data, size_t length) {
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(length));
}

// The field points into the QByteArrays without copying, so they must stay alive and unmoved
// across the submit call that reads them.
nghttp2_nv headerField(const QByteArray &name, const QByteArray &value) {
    return {reinterpret_cast<uint8_t *>(const_cast<char *>(name.constData())),
            reinterpret_cast<uint8_t *>(const_cast<char *>(value.constData())), size_t(name.size()),
            size_t(value.size()), NGHTTP2_NV_FLAG_NONE};
}

} // namespace

// One client connection: its nghttp2 session, fed from the socket and writing to it.
class Http2TestServer::Connection final : public QObject {
public:
    // The socket is the QObject parent, so when the socket's deleteLater runs on disconnect, this
    // Connection and its nghttp2 session go with it.
    Connection(Http2TestServer &server, QSslSocket *socket)
        : QObject(socket), m_server(server), m_socket(socket) {
        nghttp2_session_callbacks *callbacks = nullptr;
        nghttp2_session_callbacks_new(&callbacks);
        nghttp2_session_callbacks_set_send_callback(callbacks, &Connection::send);
        nghttp2_session_callbacks_set_on_begin_headers_callback(callbacks, &Connection::begin);
        nghttp2_session_callbacks_set_on_header_callback(callbacks, &Connection::header);
        nghttp2_session_callbacks_set_on_data_chunk_recv_callback(callbacks, &Connection::data);
        nghttp2_session_callbacks_set_on_frame_recv_callback(callbacks, &Connection::frame);
        nghttp2_session_callbacks_set_on_stream_close_callback(callbacks, &Connection::closed);
        // The callbacks object is only needed to build the session and is released right after.
        nghttp2_session_server_new(&m_session, callbacks, this);
        nghttp2_session_callbacks_del(callbacks);

        // A server session must open with a SETTINGS frame; this one allows 100 concurrent
        // streams.
        const nghttp2_settings_entry settings{NGHTTP2_SETTINGS_MAX_CONCURRENT_STREAMS, 100};
        nghttp2_submit_settings(m_session, NGHTTP2_FLAG_NONE, &settings, 1);
        connect(socket, &QSslSocket::readyRead, this, &Connection::receive);
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // flush() puts the SETTINGS on the wire, and receive() handles any bytes already waiting
        // before readyRead was connected.
        flush();
        receive();
    }

    ~Connection() override { nghttp2_session_del(m_session); }

private:
    // A request's stream: the request while its headers come in, then where it is in the log;
    // its answer while that goes out.
    struct Stream {
        Request request;
        // Index of the request in the server's log; -1 until its HEADERS frame is complete.
        qsizetype logged = -1;
        QByteArray answer;
        // How much of `answer` readAnswer has handed to nghttp2.
        qsizetype sent = 0;
    };

    void receive() {
        const QByteArray bytes = m_socket->readAll();
        // A negative result is a protocol error from nghttp2; the connection is dropped rather
        // than answered.
        if (!bytes.isEmpty() && nghttp2_session_mem_recv(
                                    m_session, reinterpret_cast<const uint8_t *>(bytes.constData()),
                                    size_t(bytes.size())) < 0) {
            m_socket->abort();
            return;
        }
        // Sends whatever the callbacks just queued, such as acknowledgements and submitted
        // responses.
        flush();
    }

    void flush() {
        if (nghttp2_session_send(m_session) != 0)
            m_socket->abort();
    }

    // Null for ids that no request HEADERS opened, or whose stream has already closed.
    Stream *stream(int32_t id) {
        const auto found = m_streams.find(id);
        return found == m_streams.end() ? nullptr : &found->second;
    }

    // Headers start with :status and content-length. Example: Response::json(404, {error: Not
    // Found}) gives ":status" "404", "content-length" "21", "content-type" "application/json".
    void answer(int32_t id, Stream &stream) {
        const Response response = m_server.answer(stream.logged);
        stream.answer = response.body;
        std::vector<QByteArray> texts{":status", QByteArray::number(response.status),
                                      "content-length", QByteArray::number(response.body.size())};
        for (const auto &[name, value] : response.headers) {
            // HTTP/2 requires lowercase field names.
            texts.push_back(name.toLower());
            texts.push_back(value);
        }
        // Fields are built only after `texts` stops growing, so the pointers into its QByteArrays
        // stay valid.
        std::vector<nghttp2_nv> fields;
        for (std::size_t i = 0; i + 1 < texts.size(); i += 2)
            fields.push_back(headerField(texts[i], texts[i + 1]));
        nghttp2_data_provider body;
        // Points at the Stream inside the std::map, whose node address stays fixed until closed()
        // erases it.
        body.source.ptr = &stream;
        body.read_callback = &Connection::readAnswer;
        nghttp2_submit_response(m_session, id, fields.data(), fields.size(),
                                response.body.isEmpty() ? nullptr : &body);
    }

    static Connection &of(void *self) { return *static_cast<Connection *>(self); }

    static ssize_t send(nghttp2_session *, const uint8_t *data, size_t length, int, void *self) {
        const qint64 written =
            of(self).m_socket->write(reinterpret_cast<const char *>(data), qint64(length));
        return written < 0 ? NGHTTP2_ERR_CALLBACK_FAILURE : ssize_t(written);
    }

    // Only request HEADERS start a fresh Stream; a later header block on the same stream keeps the
    // existing one.
    static int begin(nghttp2_session *, const nghttp2_frame *frame, void *self) {
        if (frame->hd.type == NGHTTP2_HEADERS && frame->headers.cat == NGHTTP2_HCAT_REQUEST)
            of(self).m_streams[frame->hd.stream_id] = Stream{};
        return 0;
    }

    static int header(nghttp2_session *, const nghttp2_frame *frame, const uint8_t *name,
                      size_t nameLength, const uint8_t *value, size_t valueLength, uint8_t,
                      void *self) {
        Stream *stream = of(self).stream(frame->hd.stream_id);
        // Once the request is logged, further header fields, as in trailers, are ignored.
        if (!stream || stream->logged >= 0)
            return 0;
        const QByteArray key = bytesOf(name, nameLength);
        const QByteArray text = bytesOf(value, valueLength);
        Request &request = stream->request;
        if (key == ":method") {
            request.method = text;
        } else if (key == ":path") {
            // Example: ":path" "/a%20b?x=1" gives rawPath "/a%20b", path "/a b" and a query with
            // x=1.
            const qsizetype mark = text.indexOf('?');
            const QByteArray path = mark < 0 ? text : text.left(mark);
            request.rawPath = QString::fromUtf8(path);
            request.path = QUrl::fromPercentEncoding(path);
            if (mark >= 0)
                request.query = QUrlQuery(QString::fromUtf8(text.mid(mark + 1)));
        } else if (!key.startsWith(':')) {
            request.headers.append({key, text});
        }
        return 0;
    }

    static int data(nghttp2_session *, uint8_t, int32_t id, const uint8_t *bytes, size_t length,
                    void *self) {
        Connection &connection = of(self);
        Stream *stream = connection.stream(id);
        // Chunks go straight into the logged request, so tests see the body as it arrived.
        if (stream && stream->logged >= 0)
            connection.m_server.addBody(stream->logged, QByteArrayView(bytes, qsizetype(length)));
        return 0;
    }

    static int frame(nghttp2_session *, const nghttp2_frame *frame, void *self) {
        Connection &connection = of(self);
        const int32_t id = frame->hd.stream_id;
        Stream *stream = connection.stream(id);
        if (!stream)
            return 0;
        // Recorded on the first complete HEADERS frame, with the port it came in on.
        if (frame->hd.type == NGHTTP2_HEADERS && stream->logged < 0) {
            stream->request.localPort = connection.m_socket->localPort();
            stream->logged = connection.m_server.record(stream->request);
        }
        const bool request = frame->hd.type == NGHTTP2_HEADERS || frame->hd.type == NGHTTP2_DATA;
        // The answer waits for END_STREAM, on HEADERS when there is no body or on the last DATA
        // frame, so the logged body is complete first.
        if (request && (frame->hd.flags & NGHTTP2_FLAG_END_STREAM) && stream->logged >= 0)
            connection.answer(id, *stream);
        return 0;
    }

    static int closed(nghttp2_session *, int32_t id, uint32_t, void *self) {
        of(self).m_streams.erase(id);
        return 0;
    }

    // Copies up to `length` bytes per call. Example: a 40000-byte body read 16384 at a time gives
    // 16384, 16384, then 7232 with EOF.
    static ssize_t readAnswer(nghttp2_session *, int32_t, uint8_t *buffer, size_t length,
                              uint32_t *flags, nghttp2_data_source *source, void *) {
        Stream &stream = *static_cast<Stream *>(source->ptr);
        const qsizetype count = std::min(qsizetype(length), stream.answer.size() - stream.sent);
        std::memcpy(buffer, stream.answer.constData() + stream.sent, size_t(count));
        stream.sent += count;
        if (stream.sent == stream.answer.size())
            *flags |= NGHTTP2_DATA_FLAG_EOF;
        return ssize_t(count);
    }

    Http2TestServer &m_server;
    QSslSocket *m_socket;
    nghttp2_session *m_session = nullptr;
    std::map<int32_t, Stream> m_streams;
};

Http2TestServer::Response Http2TestServer::Response::json(int status, const QJsonObject &object) {
    return {status,
            {{"content-type", "application/json"}},
            QJsonDocument(object).toJson(QJsonDocument::Compact)};
}

Http2TestServer::Response Http2TestServer::Response::empty(int status) {
    return {status, {}, {}};
}

Http2TestServer::Response Http2TestServer::Response::withHeader(QByteArray name,
                                                                QByteArray value) const {
    Response response = *this;
    response.headers.append({name.toLower(), std::move(value)});
    return response;
}

Http2TestServer::Http2TestServer(QObject *parent) : QObject(parent) {
    const Credentials credentials = makeCredentials();
    m_certificate = credentials.certificate;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(credentials.certificate);
    configuration.setPrivateKey(credentials.key);
    // VerifyNone means the server asks clients for no certificate.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    configuration.setAllowedNextProtocols({QSslConfiguration::ALPNProtocolHTTP2});
    m_listener.setSslConfiguration(configuration);
    connect(&m_listener, &QSslServer::pendingConnectionAvailable, this, &Http2TestServer::accept);
    if (!m_listener.listen(QHostAddress::LocalHost, 0))
        qWarning("the HTTP/2 test server cannot listen: %s", qPrintable(m_listener.errorString()));
}

Http2TestServer::~Http2TestServer() = default;

QUrl Http2TestServer::baseUrl() const {
    return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port()));
}

QUrl Http2TestServer::url(const QString &path) const {
    QUrl url = baseUrl();
    url.setPath(path);
    return url;
}

// Changes the default configuration for the whole process, so sockets created afterwards accept
// this certificate.
void Http2TestServer::trustInThisProcess() const {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(m_certificate);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

void Http2TestServer::respond(const QByteArray &method, const QString &path, Response response) {
    // insert replaces any earlier answer for the same method and path.
    m_routes.insert(routeKey(method, path), std::move(response));
}

QList<Http2TestServer::Request> Http2TestServer::requests(const QString &path) const {
    QList<Request> matching;
    for (const Request &request : m_requests) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

void Http2TestServer::accept() {
    while (m_listener.hasPendingConnections()) {
        auto *socket = qobject_cast<QSslSocket *>(m_listener.nextPendingConnection());
        if (!socket)
            continue;
        // Connections that did not negotiate h2 are dropped and counted; besidesOneRequest reports
        // that count.
        if (socket->sslConfiguration().nextNegotiatedProtocol() !=
            QSslConfiguration::ALPNProtocolHTTP2) {
            ++m_refusedConnections;
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Not kept here: the socket owns the Connection.
        new Connection(*this, socket);
    }
}

qsizetype Http2TestServer::record(Request request) {
    // Numbers are 1-based positions in the log; the returned index is what a Stream keeps in
    // `logged`.
    request.number = int(m_requests.size()) + 1;
    m_requests.append(std::move(request));
    return m_requests.size() - 1;
}

void Http2TestServer::addBody(qsizetype index, QByteArrayView bytes) {
    m_requests[index].body.append(bytes);
}

Http2TestServer::Response Http2TestServer::answer(qsizetype index) const {
    const Request &request = m_requests.at(index);
    // Looked up by method and decoded path, so queries do not affect which answer is chosen.
    const auto scripted = m_routes.constFind(routeKey(request.method, request.path));
    if (scripted != m_routes.constEnd())
        return *scripted;
    return Response::json(404, {{QStringLiteral("error"), QStringLiteral("Not Found")}});
}

// Waits 200 ms so stray requests can arrive. It returns an empty string only when the path got
// exactly one request, the redirect target got none and no connection was refused. Otherwise it
// returns the three counts as text.
QString Http2TestServer::besidesOneRequest(const QString &path, const QString &redirectedTo) const {
    QTest::qWait(200);
    const qsizetype onPath = requests(path).size();
    const qsizetype redirected = requests(redirectedTo).size();
    if (onPath != 1 || redirected != 0 || m_refusedConnections != 0)
        return QStringLiteral("%1 on the path, %2 redirected, %3 connections refused")
            .arg(onPath)
            .arg(redirected)
            .arg(m_refusedConnections);
    return QString();
}
