#pragma once

#include "Services/Http/JsonDecoding.h"

#include <QString>

// Answer of POST /api/__internal__/kilapo/transaction/check.
struct TransactionStatusResponse {
    QString id;     // required on the wire, read by nobody
    QString status; // as the backend words it

    [[nodiscard]] static JsonDecoding::Decoded<TransactionStatusResponse>
    decode(const QByteArray &body);

    friend bool operator==(const TransactionStatusResponse &,
                           const TransactionStatusResponse &) = default;
};
