#include "Services/Http/HttpPolicy.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

// How far Qt may read an answer ahead of the booth.
constexpr qint64 readAheadBytes = 64 * 1024;

// The body of an answer as it is taken from its reply, kept beside it (a child of the reply).
class AnswerBody final : public QObject {
public:
    using QObject::QObject;

    QByteArray bytes;
    bool tooLarge = false;
};

AnswerBody *bodyOf(const QNetworkReply &reply) {
    // Not findChild(): without a meta-object of its own it would match any child.
    for (QObject *child : reply.children()) {
        if (auto *body = dynamic_cast<AnswerBody *>(child))
            return body;
    }
    return nullptr;
}

// Takes no cookie and hands none out, whatever a request's attributes say.
class KeepNoCookies final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;

    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
    bool insertCookie(const QNetworkCookie &) override { return false; }
    bool updateCookie(const QNetworkCookie &) override { return false; }
};

} // namespace

namespace HttpPolicy {

std::unique_ptr<QNetworkAccessManager> makeManager(std::chrono::milliseconds transferTimeout) {
    auto manager = std::make_unique<QNetworkAccessManager>();
    manager->setTransferTimeout(static_cast<int>(transferTimeout.count()));
    manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    // No cache is the manager's default; set none explicitly so that stays so.
    manager->setCache(nullptr);
    manager->setCookieJar(new KeepNoCookies(manager.get()));
    return manager;
}

QNetworkRequest request(const QUrl &url) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return request;
}

void boundRun(QNetworkReply *reply, std::chrono::milliseconds bound) {
    QTimer::singleShot(bound, reply, [reply] { reply->abort(); });
}

void boundStall(QNetworkReply *reply, std::chrono::milliseconds stall) {
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setInterval(stall);
    QObject::connect(timer, &QTimer::timeout, reply, [reply] { reply->abort(); });
    const auto moved = [timer] { timer->start(); };
    QObject::connect(reply, &QNetworkReply::uploadProgress, timer, moved);
    QObject::connect(reply, &QNetworkReply::downloadProgress, timer, moved);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, moved);
    QObject::connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    timer->start();
}

void boundUpload(QNetworkReply *reply, std::chrono::milliseconds stall,
                 std::chrono::milliseconds answerBound, qint64 bodySize) {
    auto *stalled = new QTimer(reply);
    stalled->setSingleShot(true);
    stalled->setInterval(stall);
    QObject::connect(stalled, &QTimer::timeout, reply, [reply] { reply->abort(); });
    const auto answerWait = [reply, stalled, answerBound] {
        stalled->stop();
        stalled->disconnect();
        stalled->deleteLater();
        boundRun(reply, answerBound);
    };
    if (bodySize <= 0) {
        answerWait();
        return;
    }
    auto bounded = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::uploadProgress, stalled,
                     [stalled, bodySize, bounded, answerWait](qint64 sent, qint64) {
                         if (*bounded)
                             return;
                         if (sent < bodySize) {
                             stalled->start();
                             return;
                         }
                         *bounded = true;
                         answerWait();
                     });
    // An answer that comes while the body still goes up (a refusal) keeps it moving.
    QObject::connect(reply, &QNetworkReply::downloadProgress, stalled, [stalled, bounded] {
        if (!*bounded)
            stalled->start();
    });
    QObject::connect(reply, &QNetworkReply::finished, stalled, &QTimer::stop);
    stalled->start();
}

void capAnswer(QNetworkReply *reply, qint64 limit) {
    // Qt reads ahead of the caller only this far; the rest stays with the sender until the
    // answer is taken from the reply, here, as it arrives. Qt 6.4 misses a bound set before
    // a request with a body has started (it starts from the event loop), so it is set again
    // right after that start, before anything can be read.
    reply->setReadBufferSize(readAheadBytes);
    auto *body = new AnswerBody(reply);
    QMetaObject::invokeMethod(
        body, [reply] { reply->setReadBufferSize(readAheadBytes); }, Qt::QueuedConnection);
    const auto refuse = [reply, body] {
        body->tooLarge = true;
        body->bytes.clear();
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, body, [reply, limit, refuse] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limit)
            refuse();
    });
    // One byte past the cap tells an answer too long from one that just fits.
    const auto take = [reply, body, limit, refuse] {
        // An aborted reply (cut at its bound, or too large) has nothing more to give.
        if (body->tooLarge || !reply->isOpen())
            return;
        const qsizetype held = body->bytes.size();
        const qint64 wanted = std::min(reply->bytesAvailable(), limit + 1 - held);
        // Past a first piece, room for the whole cap at once: growing by doubling would hold
        // up to three times the cap while it copies. Pages not yet written take no memory.
        if (held > 0 && held + wanted > body->bytes.capacity())
            body->bytes.reserve(limit + 1);
        body->bytes.resize(held + wanted);
        const qint64 got = reply->read(body->bytes.data() + held, wanted);
        body->bytes.resize(held + std::max<qint64>(0, got));
        if (body->bytes.size() > limit)
            refuse();
    };
    QObject::connect(reply, &QNetworkReply::readyRead, body, take);
    // Connected before anyone awaits the reply: what is left is taken before they look.
    QObject::connect(reply, &QNetworkReply::finished, body, take);
}

bool wasAnswerTooLarge(const QNetworkReply &reply) {
    const AnswerBody *body = bodyOf(reply);
    return body && body->tooLarge;
}

QByteArray answerBody(QNetworkReply &reply) {
    const AnswerBody *body = bodyOf(reply);
    if (!body)
        return reply.readAll();
    return body->bytes;
}

bool isStatusError(QNetworkReply::NetworkError error) {
    if (error == QNetworkReply::NoError)
        return true;
    if (error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure)
        return false;
    return error >= QNetworkReply::ContentAccessDenied;
}

bool wasRedirectRefused(const QNetworkReply &reply) {
    return reply.error() == QNetworkReply::InsecureRedirectError ||
           reply.error() == QNetworkReply::TooManyRedirectsError;
}

} // namespace HttpPolicy
