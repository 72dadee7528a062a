/*
 * Writes the payment request as JSON, with the device id nested under `metadata`.
 */
#include "Services/Backend/PaymentCreateRequest.h"

QJsonObject PaymentCreateRequest::toJson() const {
    QJsonObject json{
        {QStringLiteral("amount"), amount},
        {QStringLiteral("customerName"), customerName},
        {QStringLiteral("customerEmail"), customerEmail},
        {QStringLiteral("metadata"), QJsonObject{{QStringLiteral("deviceId"), metadata.deviceId}}},
    };
    // Optionals holding nothing are left out rather than written as null; PaymentService never
    // sets customerPhone.
    if (customerPhone)
        json.insert(QStringLiteral("customerPhone"), *customerPhone);
    if (externalId)
        json.insert(QStringLiteral("externalId"), *externalId);
    return json;
}
