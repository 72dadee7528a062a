#include "Services/Backend/KilapoAPIClient.h"

#include "Services/Http/HttpPolicy.h"
#include "Services/Http/JsonDecoding.h"
#include "Services/Http/OnceBody.h"

#include <QCoro/QCoroNetworkReply>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

const QString payPath = QStringLiteral("/api/__internal__/kilapo/pay");
const QString checkPath = QStringLiteral("/api/__internal__/kilapo/transaction/check");
const QString photoEmailPath = QStringLiteral("/api/__internal__/kilapo/email/photo-qr");
const QString statusPath = QStringLiteral("/api/__internal__/kilapo/status");

struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

// Starts the POST; Qt reads a body sent `once` from the device as it goes, without a copy of
// its own it could send again.
QNetworkReply *startPost(QNetworkAccessManager &network, const QNetworkRequest &request,
                         QByteArray bytes, bool once) {
    if (!once)
        return network.post(request, bytes);
    return OnceBody::post(network, request, std::move(bytes));
}

// The text of an error answer: `message`, else `error`, else nothing. A body that is not
// such a JSON object (empty, HTML, another shape) gives nothing.
std::optional<QString> errorBodyMessage(const QByteArray &body) {
    const auto json = JsonDecoding::object(body);
    if (!json)
        return std::nullopt;
    const auto message = JsonDecoding::optionalString(*json, QStringLiteral("message"));
    const auto error = JsonDecoding::optionalString(*json, QStringLiteral("error"));
    if (!message || !error)
        return std::nullopt;
    return message->has_value() ? *message : *error;
}

} // namespace

KilapoAPIClient::KilapoAPIClient(QUrl baseURL) : KilapoAPIClient(std::move(baseURL), Timeouts{}) {}

KilapoAPIClient::KilapoAPIClient(QUrl baseURL, Timeouts timeouts)
    : m_baseURL(std::move(baseURL)), m_timeouts(timeouts),
      m_network(HttpPolicy::makeManager(m_timeouts.session)) {}

KilapoAPIClient::~KilapoAPIClient() = default;

QUrl KilapoAPIClient::endpoint(const QString &path) const {
    QUrl url = m_baseURL;
    QString basePath = url.path();
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + path);
    return url;
}

QCoro::Task<KilapoAPI::Result<KilapoAPIClient::Answer>>
KilapoAPIClient::exchange(QString path, QJsonObject body, std::optional<QString> bearer,
                          Delivery delivery) {
    QNetworkRequest request = HttpPolicy::request(endpoint(path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (bearer)
        request.setRawHeader(QByteArrayLiteral("Authorization"),
                             QByteArrayLiteral("Bearer ") + bearer->toUtf8());

    const std::unique_ptr<QNetworkReply, DeleteLater> reply(
        startPost(*m_network, request, QJsonDocument(body).toJson(QJsonDocument::Compact),
                  delivery == Delivery::once));
    HttpPolicy::boundRun(reply.get(), m_timeouts.request);
    HttpPolicy::capAnswer(reply.get(), maximumAnswerBytes);
    co_await reply.get();

    if (HttpPolicy::wasAnswerTooLarge(*reply))
        co_return tl::unexpected(KilapoAPIError::invalidResponse());
    const QNetworkReply::NetworkError error = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (error == QNetworkReply::ProtocolFailure)
        co_return tl::unexpected(KilapoAPIError::invalidResponse());
    // A 307 or 308 to a body sent once ends over HTTP/1.1 with ContentReSendError beside its
    // status, a status error like any other; without a status it had no answer.
    if (!status.isValid() || !HttpPolicy::isStatusError(error))
        co_return tl::unexpected(KilapoAPIError::offline());
    // Qt passes on any number from the status line; HTTP statuses run from 100 to 599.
    const int statusCode = status.toInt();
    if (statusCode < 100 || statusCode > 599)
        co_return tl::unexpected(KilapoAPIError::invalidResponse());
    co_return Answer{statusCode, HttpPolicy::answerBody(*reply)};
}

QCoro::Task<KilapoAPI::Result<QByteArray>> KilapoAPIClient::send(QString path, QJsonObject body,
                                                                 std::optional<QString> bearer,
                                                                 Delivery delivery) {
    auto answer = co_await exchange(std::move(path), std::move(body), std::move(bearer), delivery);
    if (!answer)
        co_return tl::unexpected(answer.error());
    if (answer->statusCode < 200 || answer->statusCode > 299)
        co_return tl::unexpected(
            KilapoAPIError::rejected(answer->statusCode, errorBodyMessage(answer->body)));
    co_return std::move(answer->body);
}

template <typename Record>
QCoro::Task<KilapoAPI::Result<Record>> KilapoAPIClient::post(QString path, QJsonObject body,
                                                             std::optional<QString> bearer,
                                                             Delivery delivery) {
    const auto answer =
        co_await send(std::move(path), std::move(body), std::move(bearer), delivery);
    if (!answer)
        co_return tl::unexpected(answer.error());
    auto decoded = Record::decode(*answer);
    if (!decoded)
        co_return tl::unexpected(KilapoAPIError::invalidResponse());
    co_return std::move(*decoded);
}

QCoro::Task<KilapoAPI::Result<PaymentCreateResponse>>
KilapoAPIClient::createPayment(PaymentCreateRequest request, QString accessKey) {
    // A payment asked for twice is a second payment with the same external id.
    return post<PaymentCreateResponse>(payPath, request.toJson(), std::move(accessKey),
                                       Delivery::once);
}

QCoro::Task<KilapoAPI::Result<TransactionStatusResponse>>
KilapoAPIClient::checkTransaction(QString paymentTransactionId, QString accessKey,
                                  QString deviceId) {
    const QJsonObject body{{QStringLiteral("deviceId"), deviceId},
                           {QStringLiteral("paymentTransactionId"), paymentTransactionId}};
    return post<TransactionStatusResponse>(checkPath, body, std::move(accessKey));
}

QCoro::Task<KilapoAPI::Result<void>> KilapoAPIClient::sendPhotoEmail(PhotoEmailRequest request,
                                                                     QString accessKey) {
    // An e-mail asked for twice reaches the customer twice.
    const auto body =
        co_await send(photoEmailPath, request.toJson(), std::move(accessKey), Delivery::once);
    if (!body)
        co_return tl::unexpected(body.error());
    co_return Result<void>();
}

QCoro::Task<KilapoAPI::Result<int>> KilapoAPIClient::probe(QString accessKey, QString deviceId) {
    // Built key by key: GCC 12 rejects a braced QJsonObject inside a coroutine.
    QJsonObject body;
    body.insert(QStringLiteral("deviceId"), deviceId);
    const auto answer =
        co_await exchange(statusPath, std::move(body), std::move(accessKey), Delivery::repeatable);
    if (!answer)
        co_return tl::unexpected(answer.error());
    co_return answer->statusCode;
}
