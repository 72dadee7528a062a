#pragma once

#include "App/AppContainer.h"
#include "Platform/ScenePhase.h"
#include "Platform/VirtualClock.h"
#include "Services/Backend/BackendCredentials.h"
#include "support/BoothBackend.h"
#include "support/BoothDataFolder.h"
#include "support/FakeDriveServer.h"
#include "support/FakeGoogleOAuth.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

// The whole booth in this process, as start-up builds it, on everything outside faked:
// XDG_DATA_HOME points at a seeded data folder (the real database file and storage root),
// the backend credentials and a connected Drive account sit in the suite's keyring under a
// service of their own, the backend, Drive and Google's sign-in are local servers, the
// camera is FakeCamera and time is a virtual clock. The real AppContainer runs on them.
class BoothRig {
public:
    static inline const BackendCredentials credentials{QStringLiteral("booth-7"),
                                                       QStringLiteral("ak_live_5f2c9e")};
    static inline const QString driveAccessToken = QStringLiteral("ya29.booth-drive");
    // The keyring item the operator stores the credentials in.
    [[nodiscard]] static QJsonObject credentialsItem();

    explicit BoothRig(std::vector<BoothDataFolder::Package> packages = {
                          BoothDataFolder::Package{}});
    ~BoothRig();
    BoothRig(const BoothRig &) = delete;
    BoothRig &operator=(const BoothRig &) = delete;

    // The session row's column, as text; empty when the row or the value is missing.
    [[nodiscard]] QString sessionColumn(const QString &sessionId, const QString &column) const;
    [[nodiscard]] qint64 count(const QString &sql) const;
    [[nodiscard]] QString text(const QString &sql) const;

    BoothDataFolder data;
    BoothBackend backend;
    FakeDriveServer drive;
    FakeGoogleOAuth google;
    std::shared_ptr<KeychainStore> keychain;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    ScenePhase scenePhase;
    std::unique_ptr<AppContainer> container;

private:
    std::optional<QByteArray> m_previousDataHome;
};
