#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The kiosk's identity towards the operator's backend. The access key is a secret: it goes
// only into the Authorization header of backend requests, never into a log, a file, a
// screen or an error text.
struct BackendCredentials {
    QString deviceId;
    QString accessKey;

    // The secret-store item's value {"deviceId": "...", "accessKey": "..."}: both texts must
    // be there; other keys are ignored. None for anything else.
    [[nodiscard]] static std::optional<BackendCredentials> fromJson(const QJsonObject &json);

    friend bool operator==(const BackendCredentials &, const BackendCredentials &) = default;
};
