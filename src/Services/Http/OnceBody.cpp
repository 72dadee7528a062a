/*
 * A sequential, read-only device that counts the bytes it hands Qt against a fixed length, and
 * lets reset() succeed only after an answer's head has come in. post() shows the order: prepare()
 * before the manager gets the request, follow() right after, so the body lives with its reply and
 * hears of its answer.
 */
#include "Services/Http/OnceBody.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <cstring>

OnceBody::OnceBody(QByteArray bytes) : m_bytes(std::move(bytes)), m_length(m_bytes.size()) {
    // Unbuffered, so each read goes straight to readData() and the count in m_read matches what Qt
    // took.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

OnceBody::OnceBody(std::unique_ptr<QIODevice> source, qint64 length)
    : m_source(std::move(source)), m_start(m_source->pos()), m_length(std::max<qint64>(0, length)) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

OnceBody::~OnceBody() = default;

void OnceBody::prepare(QNetworkRequest &request) const {
    request.setHeader(QNetworkRequest::ContentLengthHeader, m_length);
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
}

void OnceBody::follow(QNetworkReply *reply, Rewind rewind) {
    setParent(reply);
    if (rewind == Rewind::never)
        return;
    // metaDataChanged marks the answer's head; one rewind may succeed from then on.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, this, [this] { m_mayRewind = true; });
}

QNetworkReply *OnceBody::post(QNetworkAccessManager &network, QNetworkRequest request,
                              QByteArray bytes) {
    auto *body = new OnceBody(std::move(bytes));
    body->prepare(request);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = network.post(request, body);
    body->follow(reply, Rewind::never);
    return reply;
}

qint64 OnceBody::bytesAvailable() const {
    // What is left of the length, plus anything QIODevice itself still holds.
    return m_length - m_read + QIODevice::bytesAvailable();
}

bool OnceBody::reset() {
    if (!m_mayRewind)
        return false;
    if (m_source && !m_source->seek(m_start))
        return false;
    // Cleared again, so each further rewind needs another answer's head first.
    m_mayRewind = false;
    m_read = 0;
    return true;
}

qint64 OnceBody::readData(char *data, qint64 maxSize) {
    const qint64 wanted = std::min<qint64>(maxSize, m_length - m_read);
    if (wanted <= 0)
        return 0;
    qint64 count = 0;
    if (m_source) {
        // A source that ends early gives fewer bytes; m_read counts only what came.
        count = m_source->read(data, wanted);
        if (count < 0)
            return -1;
    } else {
        // m_read + wanted never passes m_length, which is m_bytes' size, so the copy stays inside
        // the array.
        std::memcpy(data, m_bytes.constData() + m_read, static_cast<size_t>(wanted));
        count = wanted;
    }
    m_read += count;
    return count;
}

qint64 OnceBody::writeData(const char *, qint64) {
    return -1;
}
