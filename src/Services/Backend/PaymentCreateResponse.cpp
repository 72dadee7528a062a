#include "Services/Backend/PaymentCreateResponse.h"

#include "Services/Backend/BackendDate.h"
#include "Shared/QRCode.h"

#include <QJsonValue>

namespace {

JsonDecoding::Decoded<std::optional<QDateTime>> optionalDate(const QJsonObject &object,
                                                             const QString &key) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::optional<QDateTime>();
    if (!value.isString())
        return tl::unexpected(QStringLiteral("Expected a date text for ") + key);
    return BackendDate::parse(value.toString()).map([](QDateTime date) {
        return std::optional<QDateTime>(std::move(date));
    });
}

} // namespace

JsonDecoding::Decoded<PaymentCreateResponse> PaymentCreateResponse::decode(const QByteArray &body) {
    using namespace JsonDecoding;
    const auto json = object(body);
    if (!json)
        return tl::unexpected(json.error());
    const auto id = requiredString(*json, QStringLiteral("paymentTransactionId"));
    if (!id)
        return tl::unexpected(id.error());
    const auto status = requiredString(*json, QStringLiteral("status"));
    if (!status)
        return tl::unexpected(status.error());
    const auto amount = requiredInteger(*json, QStringLiteral("amount"));
    if (!amount)
        return tl::unexpected(amount.error());
    const auto qrCode = requiredString(*json, QStringLiteral("qrCode"));
    if (!qrCode)
        return tl::unexpected(qrCode.error());
    // At level M, as the payment screen draws it: a text it cannot draw would leave the
    // customer waiting on an empty card. The byte count first, so a text far too long is
    // refused at once; then the encoder itself, for what else it may refuse.
    if (!fitsQRCode(*qrCode, QStringLiteral("M")) || !makeQRCode(*qrCode, QStringLiteral("M")))
        return tl::unexpected(QStringLiteral("The qrCode cannot be drawn as a QR code"));
    const auto expiresAt = optionalDate(*json, QStringLiteral("expiresAt"));
    if (!expiresAt)
        return tl::unexpected(expiresAt.error());
    return PaymentCreateResponse{*id, *status, *amount, *qrCode, *expiresAt};
}
