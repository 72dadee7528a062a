#pragma once

#include "Services/BackendCredentials.h"

#include <QObject>
#include <QString>

#include <optional>

// Holds the kiosk's backend credentials for the services that call the backend; they read
// `current()` afresh at every call. Screens see only whether credentials are held and the
// device id: the access key has no property.
class BackendCredentialsStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasCredentials READ hasCredentials NOTIFY currentChanged)
    Q_PROPERTY(QString deviceId READ deviceId NOTIFY currentChanged)

public:
    explicit BackendCredentialsStore(QObject *parent = nullptr);

    [[nodiscard]] const std::optional<BackendCredentials> &current() const { return m_current; }
    [[nodiscard]] bool hasCredentials() const { return m_current.has_value(); }
    [[nodiscard]] QString deviceId() const { return m_current ? m_current->deviceId : QString(); }

    // Notifies only when the value really changes.
    void setCurrent(std::optional<BackendCredentials> credentials);

Q_SIGNALS:
    void currentChanged();

private:
    std::optional<BackendCredentials> m_current;
};
