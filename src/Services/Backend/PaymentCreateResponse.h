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

    // The most characters a QR code holds (digits only, lowest correction); a longer
    // qrCode could never be shown.
    static constexpr qsizetype maximumQrCodeLength = 7089;

    // Every key but expiresAt is required; expiresAt may be absent or null, and otherwise
    // must be a text in the backend's date form. A qrCode longer than maximumQrCodeLength
    // does not decode.
    [[nodiscard]] static JsonDecoding::Decoded<PaymentCreateResponse>
    decode(const QByteArray &body);

    friend bool operator==(const PaymentCreateResponse &, const PaymentCreateResponse &) = default;
};
