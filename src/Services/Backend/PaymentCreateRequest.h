#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// Body of POST /api/__internal__/kilapo/pay. Optional fields holding nothing are left out
// of the JSON, never sent as null.
struct PaymentCreateRequest {
    struct Metadata {
        QString deviceId;

        friend bool operator==(const Metadata &, const Metadata &) = default;
    };

    qint64 amount = 0; // whole Rupiah
    QString customerName;
    QString customerEmail;
    std::optional<QString> customerPhone;
    std::optional<QString> externalId;
    Metadata metadata;

    [[nodiscard]] QJsonObject toJson() const;

    friend bool operator==(const PaymentCreateRequest &, const PaymentCreateRequest &) = default;
};
