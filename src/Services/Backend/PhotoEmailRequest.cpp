/*
 * Writes the photo e-mail request as JSON with every field present: an empty packageName goes as
 * "", and `to` is always an array.
 */
#include "Services/Backend/PhotoEmailRequest.h"

#include <QJsonArray>

QJsonObject PhotoEmailRequest::toJson() const {
    return {
        {QStringLiteral("deviceId"), deviceId},
        {QStringLiteral("to"), QJsonArray::fromStringList(to)},
        {QStringLiteral("customerName"), customerName},
        {QStringLiteral("packageName"), packageName},
        {QStringLiteral("amount"), amount},
        {QStringLiteral("photoUrl"), photoUrl},
    };
}
