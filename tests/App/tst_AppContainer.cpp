/*
 * Builds the booth's real AppContainer on a test database, with every outside dependency replaced
 * by a local fake, and checks what the container does with them. Each test makes its own Booth:
 * its constructor fills an AppEnvironment with the fakes and hands it to the container, and its
 * destructor closes the container before it clears the secret store. The tests start the root view
 * and check that it calls nothing outside, check that each service holds the environment's
 * objects, and check that status checks, Google sign-in and Drive folders reach only their fakes.
 */
#include "App/AppContainer.h"
#include "App/RootViewModel.h"
#include "Platform/FakeBiometry.h"
#include "Platform/FakeWebAuthenticationSession.h"
#include "Platform/VirtualClock.h"
#include "Services/Camera/FakeCamera.h"
#include "support/FakeBackendServer.h"
#include "support/FakeDriveServer.h"
#include "support/FakeGoogleOAuth.h"
#include "support/ObjectNames.h"
#include "support/QuickScene.h"
#include "support/SecretServicePrecondition.h"
#include "support/SessionRows.h"
#include "support/TestDatabase.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrlQuery>
#include <QUuid>

namespace {

namespace Names = ObjectNames::App;
using Key = KeychainStore::Key;

// The backend path the status check calls; one test answers it with an empty JSON object and
// counts the requests made to it.
const QString statusPath = QStringLiteral("/api/__internal__/kilapo/status");

// A document holding only the root view; the scene passes the container to it as an initial
// property.
const QByteArray rootViewQml = R"QML(
import QtQuick
import Kilapo.App
RootView {}
)QML";

// The real container with every outside service played locally: the backend, Google's
// sign-in and Drive on local servers, the secret store under an item service of its own, a
// virtual clock, a scripted browser, camera and fingerprint reader.
struct Booth {
    TestDatabase db;
    FakeBackendServer backend;
    FakeGoogleOAuth google;
    FakeDriveServer drive;
    // A fresh UUID in the service name gives each Booth items of its own, so no test reads what
    // another one, or the operator's store, left behind.
    std::shared_ptr<KeychainStore> keychain =
        std::make_shared<KeychainStore>(QStringLiteral("id.sorvalind.kilapo.test-") +
                                        QUuid::createUuid().toString(QUuid::WithoutBraces));
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<FakeBiometry> biometry =
        std::make_shared<FakeBiometry>(Biometry::Kind::touchID);
    FakeWebAuthenticationSession *browser = nullptr;
    PhotoCamera *camera = nullptr;
    std::unique_ptr<AppContainer> container;

    Booth() {
        AppEnvironment environment;
        environment.backendBaseUrl = backend.baseUrl();
        environment.keychain = keychain;
        environment.clock = clock;
        environment.googleClientId = FakeGoogleOAuth::clientId;
        environment.googleClientSecret = FakeGoogleOAuth::clientSecret;
        environment.googleOAuth = google.endpoints();
        environment.drive = drive.endpoints();
        // The raw pointers are taken before the unique_ptrs are moved into the environment, which
        // leaves them empty; the pointers stay valid while the container owns the objects.
        auto session = std::make_unique<FakeWebAuthenticationSession>(google.browser());
        browser = session.get();
        environment.webAuthentication = std::move(session);
        auto fakeCamera = std::make_unique<FakeCamera>();
        camera = fakeCamera.get();
        environment.camera = std::move(fakeCamera);
        environment.biometry = biometry;
        environment.uploadSweepInterval = std::chrono::hours(1);
        container = std::make_unique<AppContainer>(db.database(), std::move(environment));
    }

    // The container is closed first, because closing it waits for the secret store's pending
    // calls; only then are the three items removed, so no run leaves secrets in the store.
    ~Booth() {
        container.reset();
        for (const Key key : {Key::backendCredentials, Key::googleDrive, Key::adminPassword})
            await(keychain->remove(key));
    }
};

} // namespace

// The booth's own container, built for the test's fakes, runs the root view and reaches every
// outside service through them alone.
class TestAppContainer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each test writes to the Secret Service through the keychain.
    void initTestCase() { KILAPO_REQUIRE_SECRET_SERVICE(); }

    void rootViewStartsOnTheContainer_data() {
        QTest::addColumn<QString>("arrange");
        QTest::addColumn<RootViewModel::Phase>("phase");
        QTest::addColumn<QString>("shownScreen");
        // An empty arrange step leaves the database fresh, which starts the setup wizard; a stored
        // setup_completed flag goes to Ready and the standby view instead.
        QTest::newRow("first run") << QString() << RootViewModel::Phase::Setup
                                   << QString::fromLatin1(ObjectNames::SetupWizard::setupWizard);
        QTest::newRow("set up") << "INSERT INTO settings VALUES ('setup_completed', '1')"
                                << RootViewModel::Phase::Ready
                                << QString::fromLatin1(ObjectNames::SessionFlow::standbyView);
    }

    void rootViewStartsOnTheContainer() {
        QFETCH(QString, arrange);
        QFETCH(RootViewModel::Phase, phase);
        QFETCH(QString, shownScreen);
        Booth booth;
        // The arrange step runs before the scene loads, so the model reads the settings as they
        // are at start.
        if (!arrange.isEmpty())
            booth.db.exec(arrange);
        QuickScene scene;
        QVERIFY2(
            scene.load(rootViewQml, {{"container", QVariant::fromValue(booth.container.get())}}),
            qPrintable(scene.errorString()));
        auto *model =
            scene.find(QLatin1String(Names::rootView))->property("model").value<RootViewModel *>();
        QVERIFY(model);
        // The phase, the screen shown and the end of the loading surface all arrive after loading,
        // so the test polls for them instead of checking once.
        QTRY_COMPARE(model->phase(), phase);
        QTRY_VERIFY(scene.isShown(shownScreen));
        QTRY_VERIFY(!scene.find(QLatin1String(Names::loadingSurface)));
        // Starting the root view called out to nothing.
        QCOMPARE(booth.backend.requestCount(), 0);
        QVERIFY(booth.google.requests().isEmpty());
        QCOMPARE(booth.drive.requestCount(), 0);
    }

    // A read the booth started and nobody awaits anymore (the start-up's credential load)
    // keeps the secret store alive; closing the booth must still wait for its call, or the
    // process can unload the Secret Service's libraries under it.
    void closingWaitsForTheSecretStoresCalls() {
        Booth booth;
        // This read is left pending when the container is reset, so the reset must wait for the
        // secret store's call to end.
        auto read = booth.keychain->readJson(Key::backendCredentials);
        booth.container.reset();
        // The read's answer is delivered by one pass of the event loop once its call ended.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(read.isReady());
    }

    void servicesUseTheEnvironment() {
        Booth booth;
        AppContainer &container = *booth.container;
        QCOMPARE(container.clock().get(), booth.clock.get());
        QCOMPARE(container.sessionFlow()->clock().get(), booth.clock.get());
        QCOMPARE(container.keychain().get(), booth.keychain.get());
        QCOMPARE(container.webAuthentication(), booth.browser);
        QCOMPARE(container.camera(), booth.camera);
        // Only the host is compared, since the status service exposes only the host of the backend
        // it uses.
        QCOMPARE(container.serverStatus()->host(), booth.backend.baseUrl().host());
        QVERIFY(container.googleDrive()->isConfigured());
        // touchID can only come from the fake handed in, so getting it back shows that admin auth
        // uses the environment's biometry.
        QCOMPARE(await(container.adminAuth()->refreshBiometry()), Biometry::Kind::touchID);
    }

    void backendChecksGoToTheBackendServer() {
        Booth booth;
        // The answer is registered before the check runs. The credentials are then written and
        // loaded, so the check has a device identity to send.
        booth.backend.respond("POST", statusPath,
                              FakeBackendServer::Response::json(200, QJsonObject{}));
        QJsonObject credentials;
        credentials.insert(QStringLiteral("deviceId"), QStringLiteral("booth-7"));
        credentials.insert(QStringLiteral("accessKey"), QStringLiteral("ak_1"));
        QVERIFY(await(booth.keychain->writeJson(credentials, Key::backendCredentials)).has_value());
        QVERIFY(await(booth.container->credentials()->load(booth.keychain)).has_value());
        await(booth.container->serverStatus()->check());
        QCOMPARE(booth.backend.requests(statusPath).size(), 1);
        QVERIFY(booth.container->serverStatus()->last().has_value());
        QVERIFY(booth.container->serverStatus()->last()->isOnline);
    }

    void signInAndDriveGoToTheirFakes() {
        Booth booth;
        // The token answer issues access-1, and the fake Drive is set to accept exactly that
        // token. The user-info answer supplies the e-mail that is checked after connecting.
        booth.google.queue(QString::fromLatin1(FakeGoogleOAuth::tokenPath),
                           FakeGoogleOAuth::tokenAnswer(QStringLiteral("access-1"), 3599,
                                                        QStringLiteral("refresh-1")));
        booth.google.queue(QString::fromLatin1(FakeGoogleOAuth::userInfoPath),
                           {200, R"({"email": "staff@example.com", "sub": "42"})"});
        booth.drive.setAccessToken(QStringLiteral("access-1"));
        AppContainer &container = *booth.container;

        const auto connected =
            await(container.googleDrive()->connectAccount(container.webAuthentication()));
        QVERIFY(connected.has_value());
        QVERIFY(*connected);
        // One opened URL shows that the sign-in went through the scripted browser; one token
        // request shows that the code was exchanged once.
        QCOMPARE(booth.browser->openedUrls().size(), 1);
        QCOMPARE(booth.google.requestsTo(QString::fromLatin1(FakeGoogleOAuth::tokenPath)).size(),
                 1);
        QCOMPARE(container.googleDrive()->email(), QStringLiteral("staff@example.com"));

        const auto package = SessionRows::addPackage(booth.db, QStringLiteral("Hemat"));
        const QString session =
            SessionRows::addSession(container.sessions(), package, QDateTime::currentDateTimeUtc());
        // Asking for the session's folder creates it on the fake Drive. Exactly one item named
        // Kilapo must exist afterwards, so the folder was not made twice.
        const auto folder = await(container.driveUploads()->folder(session));
        QVERIFY(folder.has_value());
        QVERIFY(booth.drive.item(*folder).has_value());
        QCOMPARE(booth.drive.itemsNamed(QStringLiteral("Kilapo")).size(), 1);
    }
};

QTEST_MAIN(TestAppContainer)
#include "tst_AppContainer.moc"
