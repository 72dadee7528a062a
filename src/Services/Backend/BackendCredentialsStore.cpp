/*
 * Loads the credentials once from the keychain and holds them, signalling currentChanged only when
 * the value changes.
 */
#include "Services/Backend/BackendCredentialsStore.h"

#include <QPointer>

BackendCredentialsStore::BackendCredentialsStore(QObject *parent) : QObject(parent) {}

QCoro::Task<tl::expected<void, KeychainStore::ReadError>>
BackendCredentialsStore::load(std::shared_ptr<KeychainStore> keychain) {
    // The store may be destroyed while the keychain read is awaited; the QPointer lets load notice
    // that.
    const QPointer<BackendCredentialsStore> self(this);
    const auto json = co_await keychain->readJson(KeychainStore::Key::backendCredentials);
    if (!json)
        co_return tl::unexpected(json.error());
    std::optional<BackendCredentials> credentials;
    // An absent item leaves credentials empty, which clears any held value.
    if (json->has_value()) {
        credentials = BackendCredentials::fromJson(**json);
        if (!credentials)
            co_return tl::unexpected(KeychainStore::ReadError{KeychainStore::DecodeError{}});
    }
    // If the store is gone, the result is still success, but nothing is set.
    if (self)
        setCurrent(std::move(credentials));
    co_return tl::expected<void, KeychainStore::ReadError>();
}

void BackendCredentialsStore::setCurrent(std::optional<BackendCredentials> credentials) {
    if (credentials == m_current)
        return;
    m_current = std::move(credentials);
    Q_EMIT currentChanged();
}
