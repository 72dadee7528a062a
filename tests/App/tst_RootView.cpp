// KILAPO_TEST_NEEDS_WIDGETS: the admin cover opens on the dashboard, whose chart needs a
// QApplication.
#include "App/AppContainer.h"
#include "App/RootViewModel.h"
#include "Features/AdminGuard/AdminGuardViewModel.h"
#include "Features/SetupWizard/SetupWizardViewModel.h"
#include "Platform/ScenePhase.h"
#include "Platform/VirtualClock.h"
#include "support/AdminAuthFixture.h"
#include "support/ObjectNames.h"
#include "support/QuickScene.h"
#include "support/SecretServicePrecondition.h"
#include "support/TestDatabase.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

namespace {
// The smallest QML document that builds a RootView; each test hands it the container, or another
// object, as an initial property through scene.load.
const QByteArray rootViewQml = R"QML(
import QtQuick
import Kilapo.App
RootView {}
)QML";

namespace Names = ObjectNames::App;

// The booth's environment, with the backend where nothing answers and a secret store service
// of the tests' own.
AppEnvironment testEnvironment() {
    AppEnvironment environment;
    environment.backendBaseUrl = QUrl(QStringLiteral("http://127.0.0.1:9"));
    // The shared keychain name serves tests that store no secret; the two tests that write a
    // password replace it with a name ending in a fresh UUID, so each of them starts from a store
    // that holds no record.
    environment.keychain =
        std::make_shared<KeychainStore>(QStringLiteral("id.sorvalind.kilapo.test"));
    return environment;
}

// The caller owns the returned container and must keep it alive as long as any scene loaded with
// container.get(), since the scene is handed only the raw pointer.
std::unique_ptr<AppContainer> makeContainer(const TestDatabase &db) {
    return std::make_unique<AppContainer>(db.database(), testEnvironment());
}
} // namespace

// Drives RootView and RootViewModel from launch through setup, the customer flow and the admin
// guard and shell, plus the ScenePhase mapping that starts and stops the upload sweep, and the
// database error screen.
class TestRootView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the SQL run before launch, the phase the model must settle in, and the object
    // name of the screen that must be shown.
    void routesByTheSetupSetting_data() {
        QTest::addColumn<QString>("arrange");
        QTest::addColumn<RootViewModel::Phase>("expectedPhase");
        QTest::addColumn<QString>("shownScreen");
        const QString setup = QLatin1String(ObjectNames::SetupWizard::setupWizard);
        // With no setup row at all the booth routes to Setup.
        QTest::newRow("fresh database") << QString() << RootViewModel::Phase::Setup << setup;
        QTest::newRow("setup completed")
            << "INSERT INTO settings VALUES ('setup_completed', '1')" << RootViewModel::Phase::Ready
            << QString::fromLatin1(ObjectNames::SessionFlow::standbyView);
        // Only a stored '1' counts as finished; '0', a missing row and a failed read all fall back
        // to Setup.
        QTest::newRow("stored as 0") << "INSERT INTO settings VALUES ('setup_completed', '0')"
                                     << RootViewModel::Phase::Setup << setup;
        QTest::newRow("read error")
            << "DROP TABLE settings" << RootViewModel::Phase::Setup << setup;
    }

    void routesByTheSetupSetting() {
        QFETCH(QString, arrange);
        QFETCH(RootViewModel::Phase, expectedPhase);
        QFETCH(QString, shownScreen);
        TestDatabase db;
        // An empty arrange string leaves the database as TestDatabase creates it.
        if (!arrange.isEmpty())
            db.exec(arrange);
        auto container = makeContainer(db);
        QuickScene scene;
        QVERIFY2(scene.load(rootViewQml, {{"container", QVariant::fromValue(container.get())}}),
                 qPrintable(scene.errorString()));
        auto *model =
            scene.find(QLatin1String(Names::rootView))->property("model").value<RootViewModel *>();
        QVERIFY(model);
        // QTRY because the settings read ends asynchronously; the phase, then the screen, then the
        // removal of the loading surface follow it in turn.
        QTRY_COMPARE(model->phase(), expectedPhase);
        QTRY_VERIFY(scene.isShown(shownScreen));
        QTRY_VERIFY(!scene.find(QLatin1String(Names::loadingSurface)));
    }

    void heldSettingsReadShowsTheLoadingSurface() {
        // One reader, kept busy, holds the launch's settings read back.
        QTemporaryDir dir;
        // A pool with a single reader, so one held read is enough to queue every later read behind
        // it.
        auto pool = *DatabasePool::open(dir.filePath(QStringLiteral("kilapo.sqlite")), 1);
        auto database = *AppDatabase::init(pool);
        QSemaphore started, release;
        // The held read signals that it has the reader, then blocks for up to 10 s until the test
        // releases it.
        auto hold = pool->read([&](SQLite::Database &) {
            started.release();
            release.tryAcquire(1, 10000);
        });
        // Building the container only once the reader is taken keeps launch's settings read from
        // getting in first and skipping the loading state.
        QVERIFY(started.tryAcquire(1, 5000));

        AppContainer container(database, testEnvironment());
        QuickScene scene;
        QVERIFY(scene.load(rootViewQml, {{"container", QVariant::fromValue(&container)}}));
        // Still waiting after 300 ms, the read is queued, so the loading surface must be up and
        // the wizard not yet created.
        QTest::qWait(300);
        QVERIFY(scene.isShown(QLatin1String(Names::loadingSurface)));
        QVERIFY(!scene.find(QLatin1String(ObjectNames::SetupWizard::setupWizard)));
        scene.grab(QStringLiteral("root-loading.png"));

        // Releasing lets the held read return; the queued settings read then runs, finds no setup
        // row and routes to the wizard.
        release.release();
        QVERIFY(await(std::move(hold)).has_value());
        QTRY_VERIFY(scene.isShown(QLatin1String(ObjectNames::SetupWizard::setupWizard)));
        QTRY_VERIFY(!scene.find(QLatin1String(Names::loadingSurface)));
    }

    // Drives the model directly, with no QML scene.
    void finishingSetupShowsTheCustomerFlow() {
        TestDatabase db;
        auto container = makeContainer(db);
        RootViewModel model;
        model.setContainer(container.get());
        QSignalSpy phases(&model, &RootViewModel::phaseChanged);
        // launch reads the settings asynchronously, hence the QTRY; finishSetup switches phase at
        // once, hence the plain QCOMPARE.
        model.launch();
        QTRY_COMPARE(model.phase(), RootViewModel::Phase::Setup);
        model.finishSetup();
        QCOMPARE(model.phase(), RootViewModel::Phase::Ready);
        // Exactly two changes: one into Setup, one into Ready.
        QCOMPARE(phases.count(), 2);
        // A second launch does nothing.
        model.launch();
        // The 50 ms wait gives a second read a chance to land; the phase staying Ready shows that
        // launch did not route again.
        QTest::qWait(50);
        QCOMPARE(model.phase(), RootViewModel::Phase::Ready);
    }

    void adminOverlayAndCoverKeepTheFlow() {
        TestDatabase db;
        db.exec(QStringLiteral("INSERT INTO settings VALUES ('setup_completed', '1')"));
        auto container = makeContainer(db);
        QuickScene scene;
        QVERIFY(scene.load(rootViewQml, {{"container", QVariant::fromValue(container.get())}}));
        namespace Flow = ObjectNames::SessionFlow;
        QTRY_VERIFY(scene.isShown(QLatin1String(Flow::standbyView)));
        // A QPointer goes null if its item is destroyed, so checking it later proves the flow view
        // survived rather than being rebuilt under the same name.
        QPointer<QQuickItem> flow = scene.find(QLatin1String(Flow::customerFlowView));
        QVERIFY(flow);

        // Standby's "Admin" opens the guard and starts no session.
        scene.click(QLatin1String(Names::adminButton));
        QTRY_VERIFY(scene.isShown(QLatin1String(ObjectNames::AdminGuard::adminGuardOverlay)));
        // An empty path means no session step was taken.
        QVERIFY(container->sessionFlow()->path().isEmpty());
        scene.click(QLatin1String(ObjectNames::AdminGuard::closeGuardButton));
        QTRY_VERIFY(!scene.find(QLatin1String(ObjectNames::AdminGuard::adminGuardOverlay)));
        QCOMPARE(scene.find(QLatin1String(Flow::customerFlowView)), flow.data());

        // A session under way stays where it was beneath the guard and the shell.
        container->sessionFlow()->beginSession();
        container->sessionFlow()->submitUserInfo(QStringLiteral("Ayu"),
                                                 QStringLiteral("ayu@example.com"));
        QTRY_VERIFY(scene.isShown(QLatin1String(ObjectNames::Duration::durationView)));
        QPointer<QQuickItem> packages =
            scene.find(QLatin1String(ObjectNames::Duration::durationView));
        auto *model =
            scene.find(QLatin1String(Names::rootView))->property("model").value<RootViewModel *>();
        // Opening and unlocking through the model skips typing a password, so this test needs no
        // secret store.
        model->openGuard();
        QTRY_VERIFY(scene.isShown(QLatin1String(ObjectNames::AdminGuard::adminGuardOverlay)));
        model->unlock();
        // unlock hides the guard synchronously; only the shell's appearance needs waiting for.
        QVERIFY(!model->showsGuard());
        QTRY_VERIFY(scene.isShown(QLatin1String(ObjectNames::AdminShell::adminShell)));
        scene.click(QLatin1String(Names::exitAdminButton));
        QTRY_VERIFY(!scene.find(QLatin1String(ObjectNames::AdminShell::adminShell)));
        QVERIFY(flow); // the flow beneath was never rebuilt
        QCOMPARE(scene.find(QLatin1String(Flow::customerFlowView)), flow.data());
        QVERIFY(packages);
        QTRY_VERIFY(scene.isShown(QLatin1String(ObjectNames::Duration::durationView)));
        // The flow's path is still the two steps taken before the guard opened.
        QCOMPARE(container->sessionFlow()->path(),
                 (QList<SessionStep>{SessionStep::userInfo, SessionStep::duration}));
    }

    // The settings table is gone but a password is stored: the first-run wizard demands the
    // current password before anything else, and offers no way around it.
    void lostSetupSettingStillGuardsTheStoredPassword() {
        // Skips the test when no secret service is available.
        KILAPO_REQUIRE_SECRET_SERVICE();
        const QString oldPassword = QStringLiteral("Kilapo-Admin-2024!");
        const QString newPassword = QStringLiteral("Booth#Night-2025");
        TestDatabase db;
        AppEnvironment environment = testEnvironment();
        environment.keychain =
            std::make_shared<KeychainStore>(QStringLiteral("id.sorvalind.kilapo.test-") +
                                            QUuid::createUuid().toString(QUuid::WithoutBraces));
        auto keychain = environment.keychain;
        // The password record is written before the container exists, so the wizard finds it on
        // its first look.
        QVERIFY(await(keychain->writeJson(AdminAuthFixture::quickRecord(oldPassword),
                                          KeychainStore::Key::adminPassword))
                    .has_value());
        // Dropping the table makes the setup read fail, which routes to Setup as the "read error"
        // row shows.
        db.exec(QStringLiteral("DROP TABLE settings"));
        AppContainer container(db.database(), std::move(environment));
        QuickScene scene;
        QVERIFY(scene.load(rootViewQml, {{"container", QVariant::fromValue(&container)}}));
        namespace Wizard = ObjectNames::SetupWizard;
        QTRY_VERIFY(scene.isShown(QLatin1String(Wizard::setupWizard)));
        QTRY_VERIFY(scene.isShown(QLatin1String(Wizard::currentPasswordField)));
        QVERIFY(!scene.isShown(QLatin1String(Wizard::keepPasswordButton)));
        auto *wizard = scene.find(QLatin1String(Wizard::setupWizard))
                           ->property("model")
                           .value<SetupWizardViewModel *>();
        QVERIFY(wizard);
        QCOMPARE(wizard->passwordTitle(), QStringLiteral("Change the admin password"));

        // New password and confirmation match, but the current-password field is still empty.
        wizard->setPassword(newPassword);
        wizard->setConfirmation(newPassword);
        QVERIFY(!scene.find(QLatin1String(Wizard::savePasswordButton))->isEnabled());
        // Called directly, savePassword starts no work while the current password is missing,
        // matching the disabled button.
        wizard->savePassword();
        QVERIFY(!wizard->isWorking());
        // The new password given as the current one is wrong, so the click must be refused after
        // the keychain check.
        wizard->setCurrentPassword(newPassword);
        scene.click(QLatin1String(Wizard::savePasswordButton));
        QTRY_VERIFY(!wizard->isWorking());
        // A single wrong attempt leaves the message counting two more.
        QCOMPARE(wizard->errorMessage(), QStringLiteral("Wrong password. 2 attempts left."));
        QCOMPARE(wizard->step(), SetupWizardViewModel::Step::Password);
        QVERIFY(scene.isShown(QLatin1String(Wizard::wizardError)));
        // The stored record is the old one still.
        QCOMPARE(await(keychain->readJson(KeychainStore::Key::adminPassword)).value(),
                 std::optional<QJsonObject>(AdminAuthFixture::quickRecord(oldPassword)));
        // Deletes the record written under this test's own keychain name.
        await(keychain->remove(KeychainStore::Key::adminPassword));
    }

    void guardCardOpensTheShell() {
        KILAPO_REQUIRE_SECRET_SERVICE();
        const QString password = QStringLiteral("Kilapo-Admin-2024!");
        TestDatabase db;
        db.exec(QStringLiteral("INSERT INTO settings VALUES ('setup_completed', '1')"));
        AppEnvironment environment = testEnvironment();
        environment.keychain =
            std::make_shared<KeychainStore>(QStringLiteral("id.sorvalind.kilapo.test-") +
                                            QUuid::createUuid().toString(QUuid::WithoutBraces));
        auto keychain = environment.keychain;
        QVERIFY(await(keychain->writeJson(AdminAuthFixture::quickRecord(password),
                                          KeychainStore::Key::adminPassword))
                    .has_value());
        AppContainer container(db.database(), std::move(environment));
        QuickScene scene;
        QVERIFY(scene.load(rootViewQml, {{"container", QVariant::fromValue(&container)}}));
        QTRY_VERIFY(scene.isShown(QLatin1String(ObjectNames::SessionFlow::standbyView)));
        namespace Guard = ObjectNames::AdminGuard;

        // Each opening starts afresh.
        scene.click(QLatin1String(Names::adminButton));
        QTRY_VERIFY(scene.isShown(QLatin1String(Guard::adminGuardCard)));
        // Typed text goes to the focused password field, and Return submits it.
        scene.type(QStringLiteral("wrong"));
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QTRY_VERIFY(scene.isShown(QLatin1String(Guard::guardError)));
        scene.click(QLatin1String(Guard::closeGuardButton));
        QTRY_VERIFY(!scene.find(QLatin1String(Guard::adminGuardCard)));
        // Reopening after the close must show no error from the earlier attempt.
        scene.click(QLatin1String(Names::adminButton));
        QTRY_VERIFY(scene.isShown(QLatin1String(Guard::adminGuardCard)));
        QVERIFY(!scene.isShown(QLatin1String(Guard::guardError)));

        // The right password, submitted by Return, replaces the card with the shell.
        scene.type(password);
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QTRY_VERIFY(scene.isShown(QLatin1String(ObjectNames::AdminShell::adminShell)));
        QTRY_VERIFY(!scene.find(QLatin1String(Guard::adminGuardCard)));
        await(keychain->remove(KeychainStore::Key::adminPassword));
    }

    // The unlock card left over the customer screen closes by itself after the walk-away
    // limit without a touch or a key, and the booth stays where it was.
    void guardClosesWhenLeft_data() {
        // activity is empty for none, "key" to type a character, "tap" to click the card; idle is
        // the total virtual seconds since the card opened.
        QTest::addColumn<QString>("activity"); // at 100 s
        QTest::addColumn<int>("idle");
        QTest::addColumn<bool>("closes");
        // Untouched, the card closes at exactly 120 s; any activity restarts the count, so after
        // one at 100 s it closes at 100 + 120 = 220 s and not at 219 s.
        QTest::newRow("119 s") << "" << 119 << false;
        QTest::newRow("120 s") << "" << 120 << true;
        QTest::newRow("a key at 100 s, 219 s") << "key" << 219 << false;
        QTest::newRow("a key at 100 s, 220 s") << "key" << 220 << true;
        QTest::newRow("a tap on the card at 100 s, 219 s") << "tap" << 219 << false;
        QTest::newRow("a tap on the card at 100 s, 220 s") << "tap" << 220 << true;
    }

    void guardClosesWhenLeft() {
        QFETCH(QString, activity);
        QFETCH(int, idle);
        QFETCH(bool, closes);
        // Pins the limit the row numbers are built on.
        QCOMPARE(AdminGuardViewModel::idleLimit, std::chrono::seconds(120));
        TestDatabase db;
        db.exec(QStringLiteral("INSERT INTO settings VALUES ('setup_completed', '1')"));
        AppEnvironment environment = testEnvironment();
        // A virtual clock moves only when advance is called, so minutes of idling take no real
        // time.
        auto clock = std::make_shared<VirtualClock>();
        environment.clock = clock;
        AppContainer container(db.database(), std::move(environment));
        QuickScene scene;
        QVERIFY(scene.load(rootViewQml, {{"container", QVariant::fromValue(&container)}}));
        // The window must be active for typed keys to reach it.
        scene.window()->requestActivate();
        QTRY_VERIFY(scene.isShown(QLatin1String(ObjectNames::SessionFlow::standbyView)));
        namespace Guard = ObjectNames::AdminGuard;
        auto *model =
            scene.find(QLatin1String(Names::rootView))->property("model").value<RootViewModel *>();

        scene.click(QLatin1String(Names::adminButton));
        QTRY_VERIFY(scene.isShown(QLatin1String(Guard::adminGuardCard)));
        int elapsed = 0;
        if (!activity.isEmpty()) {
            clock->advance(std::chrono::seconds(100));
            elapsed = 100;
            QVERIFY(model->showsGuard());
            if (activity == QLatin1String("key")) {
                scene.type(QStringLiteral("a"));
            } else {
                QQuickItem *card = scene.find(QLatin1String(Guard::adminGuardCard));
                // Clicks halfway across the card and 16 px below its top edge, mapped from card to
                // scene coordinates.
                QTest::mouseClick(scene.window(), Qt::LeftButton, {},
                                  card->mapToScene({card->width() / 2, 16}).toPoint());
            }
        }
        // Advances the rest of the idle span, e.g. 219 − 100 = 119 s after a key pressed at 100 s.
        clock->advance(std::chrono::seconds(idle - elapsed));
        // The model decides as soon as the clock moves; the card's removal from the scene may lag,
        // hence QTRY below.
        QCOMPARE(model->showsGuard(), !closes);
        if (closes)
            QTRY_VERIFY(!scene.find(QLatin1String(Guard::adminGuardCard)));
        else
            QVERIFY(scene.isShown(QLatin1String(Guard::adminGuardCard)));
        // Whether or not the card closed, no session started and standby is still on screen.
        QVERIFY(container.sessionFlow()->path().isEmpty());
        QVERIFY(scene.isShown(QLatin1String(ObjectNames::SessionFlow::standbyView)));
    }

    void scenePhaseMapping_data() {
        QTest::addColumn<Qt::ApplicationState>("state");
        QTest::addColumn<ScenePhase::Phase>("phase");
        // Hidden and suspended both map to background; only active and inactive keep their own
        // phase.
        QTest::newRow("active") << Qt::ApplicationActive << ScenePhase::Phase::active;
        QTest::newRow("inactive") << Qt::ApplicationInactive << ScenePhase::Phase::inactive;
        QTest::newRow("hidden") << Qt::ApplicationHidden << ScenePhase::Phase::background;
        QTest::newRow("suspended") << Qt::ApplicationSuspended << ScenePhase::Phase::background;
    }

    void scenePhaseMapping() {
        QFETCH(Qt::ApplicationState, state);
        QFETCH(ScenePhase::Phase, phase);
        QCOMPARE(ScenePhase::fromApplicationState(state), phase);
    }

    void scenePhaseReportsActiveAgain() {
        ScenePhase scene;
        scene.setOverride(ScenePhase::Phase::inactive);
        QSignalSpy changes(&scene, &ScenePhase::phaseChanged);
        // Repeating inactive emits nothing, while repeating active is reported, so the count
        // reaches 2 after the two active calls.
        scene.setOverride(ScenePhase::Phase::inactive); // no change, no signal
        QCOMPARE(changes.count(), 0);
        scene.setOverride(ScenePhase::Phase::active);
        scene.setOverride(ScenePhase::Phase::active); // becoming active again is reported
        QCOMPARE(changes.count(), 2);
        scene.setOverride(ScenePhase::Phase::background);
        QCOMPARE(changes.count(), 3);
        // The last signal carries the new phase as its first argument.
        QCOMPARE(changes.last().first().value<ScenePhase::Phase>(), ScenePhase::Phase::background);
    }

    void scenePhaseStartsAndStopsTheUploadSweep() {
        TestDatabase db;
        auto container = makeContainer(db);
        ScenePhase scene;
        scene.setOverride(ScenePhase::Phase::inactive);
        RootViewModel model;
        model.setContainer(container.get());
        model.setScenePhase(&scene);
        // Starting in inactive, setScenePhase leaves the sweep off.
        QVERIFY(!container->driveUploads()->isSweeping()); // inactive changes nothing
        scene.setOverride(ScenePhase::Phase::active);
        QVERIFY(container->driveUploads()->isSweeping());
        scene.setOverride(ScenePhase::Phase::inactive);
        // Inactive keeps a running sweep going; only background stops it, and active starts it
        // again.
        QVERIFY(container->driveUploads()->isSweeping());
        scene.setOverride(ScenePhase::Phase::background);
        QVERIFY(!container->driveUploads()->isSweeping());
        scene.setOverride(ScenePhase::Phase::active);
        QVERIFY(container->driveUploads()->isSweeping());
    }

    void databaseErrorScreen() {
        QuickScene scene;
        QVERIFY2(scene.load(R"QML(
import QtQuick
import Kilapo.App
DatabaseErrorView {}
)QML",
                            {{"message", QStringLiteral("file is not a database")}}),
                 qPrintable(scene.errorString()));
        QTRY_VERIFY(scene.isShown(QLatin1String(Names::databaseErrorTitle)));
        QCOMPARE(scene.find(QLatin1String(Names::databaseErrorTitle))->property("text").toString(),
                 QStringLiteral("Kilapo can't open its database"));
        QCOMPARE(
            scene.find(QLatin1String(Names::databaseErrorMessage))->property("text").toString(),
            QStringLiteral("file is not a database"));
        QVERIFY(scene.find(QLatin1String(Names::databaseErrorIcon))->property("valid").toBool());
        // grab returns the rendered window, which the pixel check below reads, and also saves it
        // under the given name.
        const QImage shot = scene.grab(QStringLiteral("database-error.png"));
        // The icon is drawn in the negative colour.
        QQuickItem *icon = scene.find(QLatin1String(Names::databaseErrorIcon));
        // A point 30 % across and 85 % down the icon, mapped to scene coordinates so it indexes
        // the grabbed image.
        const QPointF tip = icon->mapToScene(QPointF(icon->width() * 0.3, icon->height() * 0.85));
        QCOMPARE(shot.pixelColor(tip.toPoint()).name(), QStringLiteral("#af0046"));
    }
};

// QTEST_MAIN supplies main, creating the application object and running each private slot in turn,
// with every row of a _data slot.
QTEST_MAIN(TestRootView)
#include "tst_RootView.moc"
