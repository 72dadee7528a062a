#include "Services/Http/HttpPolicy.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QUrl>

namespace {

constexpr const char *tooLargeProperty = "kilapoAnswerTooLarge";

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

void capAnswer(QNetworkReply *reply, qint64 limit) {
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, limit](qint64 received, qint64 total) {
                         if (received <= limit && total <= limit)
                             return;
                         reply->setProperty(tooLargeProperty, true);
                         reply->abort();
                     });
}

bool wasAnswerTooLarge(const QNetworkReply &reply) {
    return reply.property(tooLargeProperty).toBool();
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
