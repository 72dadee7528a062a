/*
 * Drives the admin setup screen through QML: the biometric row and switch for each biometry kind,
 * the save-error line, and the wizard that either setup button opens. Each test builds a
 * SetupPage. It wires an AdminAuthFixture, a Drive auth service over the fixture's keychain, a
 * browser session whose every call fails, and an AdminSetupViewModel over the fixture's database.
 * It then loads the view with that model as its "model" property. Call open before find, rowText,
 * clickItem or wizard, since they search the loaded window. A QmlWarningGuard is created before
 * each test function and finished after it.
 */
#include "Features/AdminSetup/AdminSetupViewModel.h"
#include "Platform/FakeWebAuthenticationSession.h"
#include "support/AdminAuthFixture.h"
#include "support/FakeGoogleOAuth.h"
#include "support/ObjectNames.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickScene.h"
#include "support/SecretServicePrecondition.h"

#include <QQuickItem>
#include <QTest>

namespace {
namespace Names = ObjectNames::AdminSetup;
namespace Wizard = ObjectNames::SetupWizard;

// The view is given its model through the "model" property that open passes to QuickScene::load.
const QByteArray setupQml = R"QML(
import QtQuick
import Kilapo.Features.AdminSetup
AdminSetupView {}
)QML";

// Same schema as the settings table, used to recreate it after a test drops it so that saves
// succeed again.
const QString settingsTable =
    QStringLiteral("CREATE TABLE settings (key TEXT NOT NULL PRIMARY KEY, value TEXT NOT NULL)");

// Member order matters: auth is built first because drive takes its keychain, and model is created
// in the constructor body once biometry has been refreshed.
struct SetupPage {
    AdminAuthFixture auth;
    GoogleDriveAuthService drive;
    // Every sign-in through this browser returns an error, so nothing here reaches a real OAuth
    // page.
    FakeWebAuthenticationSession browser{
        [](const QUrl &, const QUrl &) -> WebAuthenticationSession::Result {
            return tl::unexpected(WebAuthenticationSession::Error{});
        }};
    std::unique_ptr<AdminSetupViewModel> model;
    QuickScene scene;

    // The biometry refresh is awaited before the model exists, so the auth state the model reads
    // already reflects kind.
    explicit SetupPage(Biometry::Kind kind)
        : auth(kind),
          drive(auth.keychain,
                GoogleDriveAuthService::OAuthClient{std::nullopt, FakeGoogleOAuth::clientSecret}) {
        await(auth.auth.refreshBiometry());
        model = std::make_unique<AdminSetupViewModel>(
            &auth.auth, SettingsRepository(auth.db.pool()), &drive, &browser);
    }

    // False when the scene fails to load; callers then print scene.errorString().
    bool open() {
        return scene.load(setupQml, {{"model", QVariant::fromValue(model.get())}}) != nullptr;
    }
    QQuickItem *find(const char *name) const {
        return findVisual(scene.window()->contentItem(), QLatin1String(name));
    }
    // Reads the text property of a named part inside the biometric row; both the row and that part
    // must be present.
    QString rowText(const char *part) const {
        return findVisual(find(Names::biometricRow), QLatin1String(part))
            ->property("text")
            .toString();
    }
    void clickItem(QQuickItem *item) {
        // A frame first: positioners place their items when the window is polished.
        scene.grab();
        // Clicks the item's centre in scene coordinates, e.g. a 100x40 item placed at (10,20) is
        // clicked at (60,40).
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(scene.window(), Qt::LeftButton, {}, centre.toPoint());
    }
    // Null until the wizard view exists, which lets tests poll for it with QTRY_VERIFY.
    SetupWizardViewModel *wizard() const {
        QQuickItem *view = find(Wizard::setupWizard);
        return view ? view->property("model").value<SetupWizardViewModel *>() : nullptr;
    }
};
} // namespace

class TestAdminSetup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Checks the secret-service precondition once, before any test function runs.
    void initTestCase() { KILAPO_REQUIRE_SECRET_SERVICE(); }
    void init() { m_warnings = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_warnings); }

    // One row per biometry kind. Only "none" leaves the switch disabled, and it shares the faceid
    // symbol. An empty screenshot name means no image is taken.
    void biometricRow_data() {
        QTest::addColumn<Biometry::Kind>("kind");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("screenshot");
        QTest::newRow("none") << Biometry::Kind::none << QStringLiteral("faceid")
                              << QStringLiteral("Biometric unlock")
                              << QStringLiteral("This device has no fingerprint set up.")
                              << QStringLiteral("Use Biometrics") << false
                              << QStringLiteral("admin-setup-none.png");
        QTest::newRow("fingerprint")
            << Biometry::Kind::touchID << QStringLiteral("touchid") << QStringLiteral("Fingerprint")
            << QStringLiteral(
                   "Unlock admin and skip payments with Fingerprint. The password keeps working.")
            << QStringLiteral("Use Fingerprint") << true
            << QStringLiteral("admin-setup-touchid.png");
        QTest::newRow("face") << Biometry::Kind::faceID << QStringLiteral("faceid")
                              << QStringLiteral("Face ID")
                              << QStringLiteral("Unlock admin and skip payments with Face ID. The "
                                                "password keeps working.")
                              << QStringLiteral("Use Face ID") << true << QString();
        QTest::newRow("optic") << Biometry::Kind::opticID << QStringLiteral("faceid")
                               << QStringLiteral("Optic ID")
                               << QStringLiteral("Unlock admin and skip payments with Optic ID. "
                                                 "The password keeps working.")
                               << QStringLiteral("Use Optic ID") << true << QString();
    }

    void biometricRow() {
        QFETCH(Biometry::Kind, kind);
        QFETCH(QString, symbol);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        QFETCH(QString, label);
        QFETCH(bool, enabled);
        QFETCH(QString, screenshot);
        SetupPage p(kind);
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        // Polled because the row may fill in after the scene loads; the checks that follow then
        // read settled values.
        QTRY_COMPARE(p.rowText(Names::settingTitle), title);
        QCOMPARE(p.rowText(Names::settingDetail), detail);
        QCOMPARE(findVisual(p.find(Names::biometricRow), QLatin1String(Names::settingSymbol))
                     ->property("name")
                     .toString(),
                 symbol);
        QQuickItem *toggle = p.find(Names::biometricSwitch);
        QCOMPARE(toggle->property("text").toString(), label);
        QCOMPARE(toggle->isEnabled(), enabled);
        // Only the rows that name a file save a screenshot.
        if (!screenshot.isEmpty())
            p.scene.grab(screenshot);
    }

    // A stored "on" setting stays visible even when the device later reports no biometry and the
    // switch is disabled.
    void aDisabledSwitchStillShowsTheStoredValue() {
        SetupPage p(Biometry::Kind::touchID);
        // Biometrics is enabled while touchID is available, then the kind is changed to none
        // before the view opens.
        QVERIFY(p.auth.enableBiometrics());
        p.auth.biometry->setKind(Biometry::Kind::none);
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        QTRY_VERIFY(!p.find(Names::biometricSwitch)->isEnabled());
        QVERIFY(p.find(Names::biometricSwitch)->property("isOn").toBool());
    }

    void aFailedSaveShowsTheLineUntilALaterSuccess() {
        SetupPage p(Biometry::Kind::touchID);
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        QQuickItem *toggle = p.find(Names::biometricSwitch);
        QTRY_VERIFY(toggle->isEnabled());
        QVERIFY(!toggle->property("isOn").toBool());

        // With the table gone, the next save fails.
        p.auth.db.exec(QStringLiteral("DROP TABLE settings"));
        p.clickItem(toggle);
        QTRY_COMPARE(p.model->errorMessage(), QStringLiteral("Couldn't save the setting."));
        QTRY_VERIFY(p.find(Names::setupError)->isVisible());
        QCOMPARE(p.find(Names::setupError)->property("text").toString(),
                 QStringLiteral("Couldn't save the setting."));
        QVERIFY(!toggle->property("isOn").toBool()); // the switch stays
        // The auth state is also left unchanged by the failed save.
        QVERIFY(!p.auth.auth.biometricEnabled());
        p.scene.grab(QStringLiteral("admin-setup-error.png"));

        // Recreating the table lets the second click save, which must also clear the error line.
        p.auth.db.exec(settingsTable);
        p.clickItem(toggle);
        QTRY_VERIFY(toggle->property("isOn").toBool());
        QVERIFY(p.auth.auth.biometricEnabled());
        QTRY_VERIFY(!p.find(Names::setupError)->isVisible());
    }

    // Each row names the button by its object name.
    void bothButtonsOpenTheWizardInReopenModeAndDoneClosesIt_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("change password") << QString::fromLatin1(Names::changePasswordButton);
        QTest::newRow("run setup") << QString::fromLatin1(Names::runSetupButton);
    }

    void bothButtonsOpenTheWizardInReopenModeAndDoneClosesIt() {
        QFETCH(QString, button);
        SetupPage p(Biometry::Kind::none);
        // Stores a password record first, so the wizard has a current password for
        // keepCurrentPassword to keep.
        QVERIFY(p.auth.storeQuickRecord(QStringLiteral("Kilapo-Admin-2024!")));
        QVERIFY2(p.open(), qPrintable(p.scene.errorString()));
        // No wizard exists before a button is clicked.
        QVERIFY(!p.find(Wizard::setupWizard));
        p.clickItem(findVisual(p.scene.window()->contentItem(), button));
        QTRY_VERIFY(p.wizard());
        SetupWizardViewModel *wizard = p.wizard();
        // Both buttons open the wizard in Reopen mode at the Password step.
        QCOMPARE(wizard->mode(), SetupWizardViewModel::Mode::Reopen);
        QCOMPARE(wizard->step(), SetupWizardViewModel::Step::Password);
        QTRY_VERIFY(p.find(Wizard::setupWizard)->isVisible());
        if (button == QLatin1String(Names::runSetupButton))
            p.scene.grab(QStringLiteral("admin-setup-wizard.png"));

        // Through to the end: keep the password, skip Drive, finish.
        wizard->keepCurrentPassword();
        QTRY_COMPARE(wizard->step(), SetupWizardViewModel::Step::Drive);
        wizard->skipDrive();
        QTRY_COMPARE(wizard->step(), SetupWizardViewModel::Step::Finish);
        wizard->finish();
        // Finishing first clears showsWizard in the model, and the wizard item then leaves the
        // scene.
        QTRY_VERIFY(!p.model->showsWizard());
        QTRY_VERIFY(!p.find(Wizard::setupWizard));

        // Opened again: a new wizard from its first step.
        p.clickItem(findVisual(p.scene.window()->contentItem(), button));
        QTRY_VERIFY(p.wizard());
        // The second opening starts at Password, not Finish, so a fresh wizard was built.
        QCOMPARE(p.wizard()->step(), SetupWizardViewModel::Step::Password);
    }

private:
    std::unique_ptr<QmlWarningGuard> m_warnings;
};

QTEST_MAIN(TestAdminSetup)
#include "tst_AdminSetup.moc"
