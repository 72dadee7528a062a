/*
 * Stands up the whole booth in one process. The constructor points XDG_DATA_HOME at the seeded
 * folder and stores a Drive account and backend credentials under a keyring service unique to this
 * rig. It then opens the on-disk database and builds the AppContainer from an environment that
 * routes the backend, sign-in, Drive, camera and clock to the rig's fakes. The destructor undoes
 * this in reverse: it stops uploads, drops the container, removes the keyring items and restores
 * the variable. count, text and sessionColumn read the container's own database for assertions.
 */
#include "support/BoothRig.h"

#include "Database/AppDatabase.h"
#include "Database/DatabasePool.h"
#include "Services/Camera/FakeCamera.h"
#include "Services/GoogleDrive/GoogleDriveAccount.h"
#include "support/TestDatabase.h"

#include <QDateTime>
#include <QUuid>

#include <SQLiteCpp/SQLiteCpp.h>

namespace {

// Called from the constructor body, after every member it reads has been initialised.
AppEnvironment environmentFor(const BoothRig &rig) {
    AppEnvironment environment;
    environment.backendBaseUrl = rig.backend.baseUrl();
    environment.keychain = rig.keychain;
    environment.clock = rig.clock;
    environment.googleClientId = FakeGoogleOAuth::clientId;
    environment.googleClientSecret = FakeGoogleOAuth::clientSecret;
    environment.googleOAuth = rig.google.endpoints();
    environment.drive = rig.drive.endpoints();
    environment.camera = std::make_unique<FakeCamera>();
    return environment;
}

} // namespace

QJsonObject BoothRig::credentialsItem() {
    return QJsonObject{{QStringLiteral("deviceId"), credentials.deviceId},
                       {QStringLiteral("accessKey"), credentials.accessKey}};
}

BoothRig::BoothRig(std::vector<BoothDataFolder::Package> packages)
    : data(std::move(packages)), keychain(std::make_shared<KeychainStore>(
                                     QStringLiteral("id.sorvalind.kilapo.test-") +
                                     QUuid::createUuid().toString(QUuid::WithoutBraces))) {
    // The booth finds its database and storage root where start-up looks for them.
    if (qEnvironmentVariableIsSet("XDG_DATA_HOME"))
        m_previousDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.home().toUtf8());

    drive.setAccessToken(driveAccessToken);

    // The account's token expires an hour from now, so loading it needs no refresh; the fake Drive
    // server is given the same token.
    const GoogleDriveAccount account{QStringLiteral("booth@example.com"), driveAccessToken,
                                     QStringLiteral("refresh-booth"),
                                     QDateTime::currentDateTimeUtc().addSecs(3600), std::nullopt};
    if (!await(keychain->write(account, KeychainStore::Key::googleDrive)) ||
        !await(keychain->writeJson(credentialsItem(), KeychainStore::Key::backendCredentials)))
        qFatal("cannot store the booth's secrets in the keyring");

    auto database = AppDatabase::openOnDisk();
    if (!database)
        qFatal("the booth cannot open its database: %s", qPrintable(database.error().message));
    container = std::make_unique<AppContainer>(std::move(*database), environmentFor(*this));
    // As start-up does: the backend identity and the Drive account from the keyring.
    if (!await(container->credentials()->load(keychain)) ||
        !container->credentials()->hasCredentials())
        qFatal("the backend credentials did not load");
    await(container->googleDrive()->load());
    if (!container->googleDrive()->isConnected())
        qFatal("the Drive account did not load");
    scenePhase.setOverride(ScenePhase::Phase::active);
}

BoothRig::~BoothRig() {
    // Uploads are stopped and given up to ten seconds to close their sessions before the container
    // is destroyed.
    container->driveUploads()->stop();
    QTest::qWaitFor([this] { return container->driveUploads()->activeSessions().isEmpty(); },
                    10000);
    container.reset();
    await(keychain->remove(KeychainStore::Key::googleDrive));
    await(keychain->remove(KeychainStore::Key::backendCredentials));
    if (m_previousDataHome)
        qputenv("XDG_DATA_HOME", *m_previousDataHome);
    else
        qunsetenv("XDG_DATA_HOME");
}

qint64 BoothRig::count(const QString &sql) const {
    const auto value = container->database().pool()->readSync([&](SQLite::Database &db) {
        SQLite::Statement query(db, sql.toStdString());
        // -1 marks both a query with no row and a failed read, which keeps it apart from any real
        // count.
        return query.executeStep() ? query.getColumn(0).getInt64() : qint64(-1);
    });
    return value ? *value : -1;
}

QString BoothRig::text(const QString &sql) const {
    const auto value = container->database().pool()->readSync([&](SQLite::Database &db) {
        SQLite::Statement query(db, sql.toStdString());
        // A NULL column reads as empty, the same as a missing row or a failed read.
        if (!query.executeStep() || query.getColumn(0).isNull())
            return QString();
        return QString::fromStdString(query.getColumn(0).getString());
    });
    return value ? *value : QString();
}

QString BoothRig::sessionColumn(const QString &sessionId, const QString &column) const {
    return text(QStringLiteral("SELECT %1 FROM sessions WHERE id = '%2'").arg(column, sessionId));
}
