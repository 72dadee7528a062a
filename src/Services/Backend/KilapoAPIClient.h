#pragma once

#include "Services/Backend/KilapoAPI.h"
#include "Services/Http/HttpPolicy.h"

#include <QByteArray>
#include <QJsonObject>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

// JSON POSTs to the operator's backend over a session of its own under the booth's HTTP
// policy (HttpPolicy): it keeps nothing, and a redirect is followed only to the same scheme,
// host and port, so the bearer key never goes to another server or over plain http. A request
// that creates something follows none.
class KilapoAPIClient final : public KilapoAPI {
public:
    // The most body bytes an answer may carry (the booth's HTTP policy's); a longer one is
    // `invalidResponse`.
    static constexpr qint64 maximumAnswerBytes = HttpPolicy::maximumAnswerBytes;

    struct Timeouts {
        // The session's: a request with no data moving for this long fails.
        std::chrono::milliseconds session{10'000};
        // Each request's own bound on its whole run.
        std::chrono::milliseconds request{60'000};
    };

    explicit KilapoAPIClient(QUrl baseURL);
    KilapoAPIClient(QUrl baseURL, Timeouts timeouts);
    ~KilapoAPIClient() override;
    KilapoAPIClient(const KilapoAPIClient &) = delete;
    KilapoAPIClient &operator=(const KilapoAPIClient &) = delete;

    [[nodiscard]] const QUrl &baseURL() const { return m_baseURL; }

    QCoro::Task<Result<PaymentCreateResponse>> createPayment(PaymentCreateRequest request,
                                                             QString accessKey) override;
    QCoro::Task<Result<TransactionStatusResponse>>
    checkTransaction(QString paymentTransactionId, QString accessKey, QString deviceId) override;
    QCoro::Task<Result<void>> sendPhotoEmail(PhotoEmailRequest request, QString accessKey) override;
    QCoro::Task<Result<int>> probe(QString accessKey, QString deviceId) override;

private:
    struct Answer {
        int statusCode = 0;
        QByteArray body;
    };

    // Whether the network layer may put a request on the wire again by itself. Qt sends a
    // request again, unasked, when its connection closes before any byte of an answer; the
    // server may have acted on it all the same. `once` refuses that: the request then fails
    // with no answer, and whether to ask again is the caller's. `once` follows no redirect
    // either: a 3xx is the answer (`rejected`), at once over HTTP/1.1 and HTTP/2 alike
    // (OnceBody::post).
    enum class Delivery { repeatable, once };

    [[nodiscard]] QUrl endpoint(const QString &path) const;
    // One POST and its whole answer, whatever the status.
    QCoro::Task<Result<Answer>> exchange(QString path, QJsonObject body,
                                         std::optional<QString> bearer, Delivery delivery);
    // The body of a 2xx answer; any other status is `rejected` with the error body's text.
    QCoro::Task<Result<QByteArray>> send(QString path, QJsonObject body,
                                         std::optional<QString> bearer,
                                         Delivery delivery = Delivery::repeatable);
    // `send`, then the body decoded as the answer record; a body that does not decode is
    // `invalidResponse`.
    template <typename Record>
    QCoro::Task<Result<Record>> post(QString path, QJsonObject body, std::optional<QString> bearer,
                                     Delivery delivery = Delivery::repeatable);

    QUrl m_baseURL;
    Timeouts m_timeouts;
    std::unique_ptr<QNetworkAccessManager> m_network;
};
