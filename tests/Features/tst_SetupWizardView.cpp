/*
 * Loads SetupWizardView in a QML scene over a real SetupWizardViewModel, drives it through object
 * names, and checks what each step shows while saving screenshots along the way. WizardScreen
 * joins the admin auth fixture, a Drive auth service with an optional client id, and a fake
 * browser whose every sign-in ends with the browserEnding error. open builds the model and loads
 * the view with that model as its initial property. Each test runs under a QmlWarningGuard made in
 * init and finished in cleanup, after initTestCase has required a secret service.
 */
#include "Features/SetupWizard/SetupWizardViewModel.h"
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

namespace Names = ObjectNames::SetupWizard;
using Mode = SetupWizardViewModel::Mode;
using Step = SetupWizardViewModel::Step;

const QString oldPassword = QStringLiteral("Kilapo-Admin-2024!");
const QString newPassword = QStringLiteral("Booth#Night-2025");

// Inline QML that creates the view from its module. The model arrives as an initial property
// passed by open.
const QByteArray wizardQml = R"QML(
import QtQuick
import Kilapo.Features.SetupWizard
SetupWizardView {}
)QML";

// Both helpers give the words used in data-row names and screenshot file names, so each
// combination gets its own files.
QString modeName(Mode mode) {
    return mode == Mode::FirstRun ? QStringLiteral("firstrun") : QStringLiteral("reopen");
}

QString kindName(Biometry::Kind kind) {
    return kind == Biometry::Kind::none ? QStringLiteral("none") : QStringLiteral("touchid");
}

struct WizardScreen {
    AdminAuthFixture auth;
    GoogleDriveAuthService drive;
    // How every sign-in in the browser ends.
    WebAuthenticationSession::ErrorCode browserEnding =
        WebAuthenticationSession::ErrorCode::canceledLogin;
    // The responder reads browserEnding when it is called, so a test may change the ending after
    // construction but before clicking connect.
    FakeWebAuthenticationSession browser{
        [this](const QUrl &, const QUrl &) -> WebAuthenticationSession::Result {
            return tl::unexpected(WebAuthenticationSession::Error{browserEnding});
        }};
    std::unique_ptr<SetupWizardViewModel> model;
    QuickScene scene;

    // The biometry kind is fixed by the fixture, and it is refreshed before any model is built,
    // because the number of steps follows it.
    WizardScreen(Biometry::Kind kind, std::optional<QString> clientId)
        : auth(kind),
          drive(auth.keychain, GoogleDriveAuthService::OAuthClient{std::move(clientId),
                                                                   FakeGoogleOAuth::clientSecret}) {
        await(auth.auth.refreshBiometry());
    }

    // Replaces any earlier model. Returns false when the QML fails to load, with the reason left
    // in scene.errorString().
    bool open(Mode mode) {
        model = std::make_unique<SetupWizardViewModel>(
            mode, &auth.auth, SettingsRepository(auth.db.pool()), &drive, &browser);
        return scene.load(wizardQml, {{"model", QVariant::fromValue(model.get())}}) != nullptr;
    }
    // Password fields expose their inner text item through an input property, and focus and input
    // hints live on that item.
    QQuickItem *input(const char *field) const {
        return qobject_cast<QQuickItem *>(
            scene.find(QLatin1String(field))->property("input").value<QObject *>());
    }
    QString text(const char *name) const {
        return scene.find(QLatin1String(name))->property("text").toString();
    }
};

} // namespace

class TestSetupWizardView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { KILAPO_REQUIRE_SECRET_SERVICE(); }

    // A screen that warns has a broken binding or a misspelt value: each test fails on one.
    void init() { m_warnings = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_warnings); }

    // Every step in both modes, with and without a fingerprint reader: saved to look at.
    void eachStep_data() {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<Biometry::Kind>("kind");
        for (Mode mode : {Mode::FirstRun, Mode::Reopen}) {
            for (Biometry::Kind kind : {Biometry::Kind::none, Biometry::Kind::touchID}) {
                const QString row = modeName(mode) + '-' + kindName(kind);
                QTest::newRow(qPrintable(row)) << mode << kind;
            }
        }
    }

    void eachStep() {
        QFETCH(Mode, mode);
        QFETCH(Biometry::Kind, kind);
        WizardScreen w(kind, std::nullopt);
        // Storing a password first lets first-run mode ask for the current one, so the visibility
        // of the current-password field can be compared per mode.
        QVERIFY(w.auth.storeQuickRecord(oldPassword));
        QVERIFY2(w.open(mode), qPrintable(w.scene.errorString()));
        const QString prefix = QStringLiteral("wizard-%1-%2-").arg(modeName(mode), kindName(kind));
        QCOMPARE(w.text(Names::heading), mode == Mode::FirstRun
                                             ? QStringLiteral("Set up this booth")
                                             : QStringLiteral("Setup"));
        // The fingerprint step exists only with a reader, so there are three or four steps.
        const int rows = kind == Biometry::Kind::none ? 3 : 4;
        QCOMPARE(w.model->steps().size(), rows);
        QTRY_VERIFY(w.scene.isShown(QLatin1String(Names::passwordStep)));
        QCOMPARE(w.scene.isShown(QLatin1String(Names::currentPasswordField)),
                 mode == Mode::FirstRun);
        QCOMPARE(w.scene.isShown(QLatin1String(Names::keepPasswordButton)), mode == Mode::Reopen);
        // Short, mismatched entries should bring up the confirmation helper and keep saving
        // disabled for the first screenshot.
        w.model->setPassword(QStringLiteral("abc"));
        w.model->setConfirmation(QStringLiteral("abd"));
        QTRY_VERIFY(
            w.scene.find(QLatin1String(Names::confirmationField))->property("hasHelper").toBool());
        QVERIFY(!w.scene.find(QLatin1String(Names::savePasswordButton))->isEnabled());
        w.scene.grab(prefix + QStringLiteral("1-password.png"));

        // Reopen keeps the stored password. First run must prove the stored one and enter a
        // matching new one before saving is enabled.
        if (mode == Mode::Reopen) {
            w.scene.click(QLatin1String(Names::keepPasswordButton));
        } else {
            w.model->setCurrentPassword(oldPassword);
            w.model->setPassword(newPassword);
            w.model->setConfirmation(newPassword);
            QTRY_VERIFY(w.scene.find(QLatin1String(Names::savePasswordButton))->isEnabled());
            w.scene.click(QLatin1String(Names::savePasswordButton));
        }
        if (kind != Biometry::Kind::none) {
            // Leaving the password step finishes asynchronously, hence the longer wait.
            QTRY_VERIFY_WITH_TIMEOUT(w.scene.isShown(QLatin1String(Names::biometricStep)), 20000);
            QCOMPARE(w.text(Names::turnOnBiometricButton), QStringLiteral("Turn on Fingerprint"));
            w.scene.grab(prefix + QStringLiteral("2-biometric.png"));
            w.scene.click(QLatin1String(Names::notNowButton));
        }
        QTRY_VERIFY_WITH_TIMEOUT(w.scene.isShown(QLatin1String(Names::driveStep)), 20000);
        // Without a client id Drive cannot be connected; skipping still works.
        QVERIFY(!w.scene.find(QLatin1String(Names::connectDriveButton))->isEnabled());
        w.scene.grab(prefix + QStringLiteral("3-drive.png"));
        w.scene.click(QLatin1String(Names::skipDriveButton));
        QTRY_VERIFY(w.scene.isShown(QLatin1String(Names::finishStep)));
        // The finish checklist is shown on first run only.
        QCOMPARE(w.scene.isShown(QLatin1String(Names::checklist)), mode == Mode::FirstRun);
        w.scene.grab(prefix + QStringLiteral("4-finish.png"));
        bool finished = false;
        // The finished signal is how the wizard hands back, and the test ends only once it has
        // fired.
        connect(w.model.get(), &SetupWizardViewModel::finished, this, [&] { finished = true; });
        w.scene.click(QLatin1String(Names::finishButton));
        QTRY_VERIFY(finished);
    }

    // With no stored password, first run needs no current password. Return in the password field
    // moves focus to the confirmation, and Return there starts the save.
    void focusMovesThroughTheFields() {
        WizardScreen w(Biometry::Kind::none, std::nullopt);
        QVERIFY(w.open(Mode::FirstRun));
        QTRY_VERIFY(w.input(Names::passwordField)->hasActiveFocus());
        w.scene.type(newPassword);
        QTest::keyClick(w.scene.window(), Qt::Key_Return);
        QTRY_VERIFY(w.input(Names::confirmationField)->hasActiveFocus());
        w.scene.type(newPassword);
        QCOMPARE(w.model->confirmation(), newPassword);
        QTest::keyClick(w.scene.window(), Qt::Key_Return);
        // The save starts on the key press and is still working straight after it.
        QVERIFY(w.model->isWorking());
        QTRY_VERIFY_WITH_TIMEOUT(w.scene.isShown(QLatin1String(Names::driveStep)), 20000);
    }

    // Revealing a secret field must not drop the sensitive-data and no-prediction hints from its
    // input.
    void secureFieldsKeepTheirHintsWhenRevealed() {
        WizardScreen w(Biometry::Kind::none, std::nullopt);
        QVERIFY(w.auth.storeQuickRecord(oldPassword));
        QVERIFY(w.open(Mode::FirstRun));
        const auto wanted = Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
        for (const char *name :
             {Names::currentPasswordField, Names::passwordField, Names::confirmationField}) {
            w.scene.find(QLatin1String(name))->setProperty("isRevealed", true);
            const auto hints =
                Qt::InputMethodHints(w.input(name)->property("inputMethodHints").toInt());
            QVERIFY2((hints & wanted) == wanted, name);
        }
    }

    void connectNeedsAClientId_data() {
        QTest::addColumn<bool>("configured");
        QTest::newRow("client id") << true;
        QTest::newRow("none") << false;
    }

    // The client id alone decides whether the connect button is enabled, and the note explaining
    // why shows only when it is not.
    void connectNeedsAClientId() {
        QFETCH(bool, configured);
        WizardScreen w(Biometry::Kind::none, configured ? std::optional<QString>(QStringLiteral(
                                                              "1-a.apps.googleusercontent.com"))
                                                        : std::nullopt);
        QVERIFY(w.open(Mode::Reopen));
        // The record is stored after the model exists. The model still sees it, which
        // keepCurrentPassword then relies on.
        QVERIFY(w.auth.storeQuickRecord(oldPassword));
        w.model->keepCurrentPassword();
        QTRY_VERIFY(w.scene.isShown(QLatin1String(Names::driveStep)));
        QCOMPARE(w.scene.find(QLatin1String(Names::connectDriveButton))->isEnabled(), configured);
        // A disabled "Connect Google Drive" says why, and where to read on.
        QCOMPARE(w.scene.isShown(QLatin1String(Names::connectDriveUnavailableNote)), !configured);
        if (!configured) {
            QCOMPARE(w.text(Names::connectDriveUnavailableNote),
                     QStringLiteral("This build has no Google client, so Drive can't be "
                                    "connected. See \u201cGoogle Drive setup\u201d in the "
                                    "README."));
            w.scene.grab(QStringLiteral("setup-wizard-drive-no-client.png"));
        }
    }

    // A device without a browser: the step says so at once, under its buttons.
    void connectWithoutABrowserSaysWhatToDo() {
        WizardScreen w(Biometry::Kind::none,
                       std::optional<QString>(QStringLiteral("1-a.apps.googleusercontent.com")));
        // Set before the click, so the fake browser reports that no browser exists instead of a
        // cancelled login.
        w.browserEnding = WebAuthenticationSession::ErrorCode::browserUnavailable;
        QVERIFY(w.open(Mode::Reopen));
        QVERIFY(w.auth.storeQuickRecord(oldPassword));
        w.model->keepCurrentPassword();
        QTRY_VERIFY(w.scene.isShown(QLatin1String(Names::driveStep)));
        w.scene.click(QLatin1String(Names::connectDriveButton));
        QTRY_VERIFY(w.scene.isShown(QLatin1String(Names::wizardError)));
        QCOMPARE(w.text(Names::wizardError),
                 QStringLiteral("This device has no web browser for the Google sign-in. Install "
                                "one with scripts/install-deps, then try again."));
        // The button stays enabled after the error, so connecting can be tried again.
        QVERIFY(w.scene.find(QLatin1String(Names::connectDriveButton))->isEnabled());
        w.scene.grab(QStringLiteral("wizard-drive-no-browser.png"));
    }

private:
    // Made fresh for each test in init and handed to finish in cleanup, which checks the warnings
    // it caught.
    std::unique_ptr<QmlWarningGuard> m_warnings;
};

QTEST_MAIN(TestSetupWizardView)
#include "tst_SetupWizardView.moc"
