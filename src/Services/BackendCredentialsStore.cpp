/*
 * Keeps the optional credentials and emits currentChanged only when the new value differs in
 * either field.
 */
#include "Services/BackendCredentialsStore.h"

BackendCredentialsStore::BackendCredentialsStore(QObject *parent) : QObject(parent) {}

void BackendCredentialsStore::setCurrent(std::optional<BackendCredentials> credentials) {
    if (credentials == m_current)
        return;
    m_current = std::move(credentials);
    Q_EMIT currentChanged();
}
