/*
 * Turns the stored JSON object into credentials. Both deviceId and accessKey must be JSON strings,
 * which may be empty; otherwise the result is none.
 */
#include "Services/Backend/BackendCredentials.h"

std::optional<BackendCredentials> BackendCredentials::fromJson(const QJsonObject &json) {
    const QJsonValue deviceId = json.value(QStringLiteral("deviceId"));
    const QJsonValue accessKey = json.value(QStringLiteral("accessKey"));
    if (!deviceId.isString() || !accessKey.isString())
        return std::nullopt;
    return BackendCredentials{deviceId.toString(), accessKey.toString()};
}
