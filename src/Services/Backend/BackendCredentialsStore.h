#pragma once

#include "Services/Backend/BackendCredentials.h"
#include "Services/Secrets/KeychainStore.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <tl/expected.hpp>

#include <memory>
#include <optional>

// Holds the kiosk's backend credentials for the services that call the backend; they read
// `current()` afresh at every call. The operator stores them in the secret store (item
// "backend_credentials"); the app reads them once at start-up and never writes them.
// Screens see only whether credentials are held and the device id: the access key has no
// property.
class BackendCredentialsStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasCredentials READ hasCredentials NOTIFY currentChanged)
    Q_PROPERTY(QString deviceId READ deviceId NOTIFY currentChanged)

public:
    explicit BackendCredentialsStore(QObject *parent = nullptr);

    [[nodiscard]] const std::optional<BackendCredentials> &current() const { return m_current; }
    [[nodiscard]] bool hasCredentials() const { return m_current.has_value(); }
    [[nodiscard]] QString deviceId() const { return m_current ? m_current->deviceId : QString(); }

    // Reads the secret store's item. No item means no credentials; an unreadable or
    // malformed item is an error and leaves the current value as it was.
    QCoro::Task<tl::expected<void, KeychainStore::ReadError>>
    load(std::shared_ptr<KeychainStore> keychain);

    // Notifies only when the value really changes.
    void setCurrent(std::optional<BackendCredentials> credentials);

Q_SIGNALS:
    void currentChanged();

private:
    std::optional<BackendCredentials> m_current;
};
