#pragma once

#include <QByteArray>
#include <QString>

// Straight to the Secret Service of the session bus, bypassing KeychainStore: for arranging
// items another program could have written, and for counting items.
namespace RawSecrets {
// True when a Secret Service on the session bus stores an item (its collection unlocked).
[[nodiscard]] bool available();
// How many items carry exactly these attributes; -1 when the service cannot be reached.
[[nodiscard]] int itemCount(const QString &service, const QString &account);
// Stores the data as it stands under the two attributes.
[[nodiscard]] bool store(const QString &service, const QString &account, const QByteArray &data);
} // namespace RawSecrets
