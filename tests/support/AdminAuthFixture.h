#pragma once

#include "Platform/FakeBiometry.h"
#include "Services/Secrets/AdminAuthService.h"
#include "support/TestDatabase.h"

#include <QJsonObject>
#include <QUuid>

// The real admin service over a temporary database, a secret store service of the test's
// own (removed afterwards) and a fake fingerprint reader. Passwords stored through
// `storeQuickRecord` use few rounds, so wrong-password sequences stay quick.
struct AdminAuthFixture {
    TestDatabase db;
    std::shared_ptr<KeychainStore> keychain =
        std::make_shared<KeychainStore>(QStringLiteral("id.sorvalind.kilapo.test-") +
                                        QUuid::createUuid().toString(QUuid::WithoutBraces));
    std::shared_ptr<FakeBiometry> biometry = std::make_shared<FakeBiometry>(Biometry::Kind::none);
    AdminAuthService auth{keychain, SettingsRepository(db.pool()), biometry};

    explicit AdminAuthFixture(Biometry::Kind kind = Biometry::Kind::none) {
        biometry->setKind(kind);
    }
    ~AdminAuthFixture() { await(keychain->remove(KeychainStore::Key::adminPassword)); }

    [[nodiscard]] static QJsonObject quickRecord(const QString &password) {
        const QByteArray salt("0123456789abcdef");
        const QByteArray key = AdminAuthService::deriveKey(password.toUtf8(), salt, 1000).value();
        return {{QStringLiteral("salt"), QString::fromLatin1(salt.toBase64())},
                {QStringLiteral("iterations"), 1000},
                {QStringLiteral("hash"), QString::fromLatin1(key.toBase64())}};
    }

    // Stores a password record and lets the service learn of it, as a launch would.
    [[nodiscard]] bool storeQuickRecord(const QString &password) {
        const auto written =
            await(keychain->writeJson(quickRecord(password), KeychainStore::Key::adminPassword));
        await(auth.load());
        return written.has_value();
    }

    [[nodiscard]] bool enableBiometrics() {
        const auto stored = await(auth.setBiometricEnabled(true));
        await(auth.refreshBiometry());
        return stored.has_value();
    }
};
