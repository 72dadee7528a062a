#pragma once

#include <QString>

// The kiosk's identity towards the operator's backend. The access key is a secret: it goes
// only into the Authorization header of backend requests, never into a log, a file, a
// screen or an error text.
struct BackendCredentials {
    QString deviceId;
    QString accessKey;

    friend bool operator==(const BackendCredentials &, const BackendCredentials &) = default;
};
