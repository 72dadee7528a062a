#pragma once

#include "Services/Http/JsonDecoding.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Answer of POST /api/__internal__/kilapo/pay.
struct PaymentCreateResponse {
    QString paymentTransactionId;
    QString status; // required on the wire, read by nobody
    qint64 amount = 0;
    QString qrCode;
    std::optional<QDateTime> expiresAt;

    // Every key but expiresAt is required; expiresAt may be absent or null, and otherwise
    // must be a text in the backend's date form. A qrCode the payment screen's QR encoder
    // cannot draw (empty, or more than its code holds) does not decode.
    [[nodiscard]] static JsonDecoding::Decoded<PaymentCreateResponse>
    decode(const QByteArray &body);

    friend bool operator==(const PaymentCreateResponse &, const PaymentCreateResponse &) = default;
};
