/*
 * Tests SetupWizardViewModel and OnboardingSteps without a view: step lists and their states,
 * password rules and saving, keeping or proving the stored password, the biometric choice, the
 * Google Drive sign-in and finishing. Wizard builds the model over the real admin auth fixture,
 * settings repository and a Drive auth service pointed at a FakeGoogleOAuth server. Its fake
 * browser either follows that server's consent flow or uses a responder given by the test. Sign-in
 * tests queue the token and user-info answers before connecting. Most checks then call waitIdle,
 * since saves and sign-ins finish asynchronously.
 */
#include "Features/SetupWizard/OnboardingSteps.h"
#include "Features/SetupWizard/SetupWizardViewModel.h"
#include "Platform/FakeWebAuthenticationSession.h"
#include "support/AdminAuthFixture.h"
#include "support/FakeGoogleOAuth.h"
#include "support/SecretServicePrecondition.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

namespace {

using Mode = SetupWizardViewModel::Mode;
using Step = SetupWizardViewModel::Step;

const QString oldPassword = QStringLiteral("Kilapo-Admin-2024!");
const QString newPassword = QStringLiteral("Booth#Night-2025");
const QString clientId = QStringLiteral("123456-abcdef.apps.googleusercontent.com");
const QString tokenPath = QString::fromLatin1(FakeGoogleOAuth::tokenPath);
const QString userInfoPath = QString::fromLatin1(FakeGoogleOAuth::userInfoPath);

// The browser: Google sends it back with the query made from the attempt's state.
FakeWebAuthenticationSession::Responder browserAnswering(QString query) {
    return [query](const QUrl &url, const QUrl &redirectUri) -> WebAuthenticationSession::Result {
        // The state query item of the authorization URL is echoed back, so the redirect matches
        // the attempt that sent it.
        const QString state = QUrlQuery(url).queryItemValue(QStringLiteral("state"));
        // The redirect is redirectUri + "/?state=" + state + "&" + query. A query of
        // error=access_denied therefore ends the sign-in with that error.
        return QUrl(redirectUri.toString() + QStringLiteral("/?state=") + state + '&' + query);
    };
}

// Ends every sign-in as if the user had closed the browser.
FakeWebAuthenticationSession::Responder browserClosed() {
    return [](const QUrl &, const QUrl &) -> WebAuthenticationSession::Result {
        return tl::unexpected(
            WebAuthenticationSession::Error{WebAuthenticationSession::ErrorCode::canceledLogin});
    };
}

// The wizard over the real admin service, settings and Google sign-in, the browser faked.
struct Wizard {
    AdminAuthFixture auth;
    FakeGoogleOAuth google;
    std::unique_ptr<GoogleDriveAuthService> drive;
    FakeWebAuthenticationSession browser;
    std::unique_ptr<SetupWizardViewModel> model;

    explicit Wizard(Mode mode, Biometry::Kind kind = Biometry::Kind::none,
                    std::optional<QString> id = clientId,
                    std::optional<FakeWebAuthenticationSession::Responder> respond = {})
        : auth(kind), browser(respond ? std::move(*respond) : google.browser()), mode(mode) {
        drive = std::make_unique<GoogleDriveAuthService>(
            auth.keychain, GoogleDriveAuthService::OAuthClient{id, FakeGoogleOAuth::clientSecret},
            google.endpoints());
        // Biometry is refreshed before the first build, so the model is made with the fixture's
        // kind already known.
        await(auth.auth.refreshBiometry());
        build();
    }
    // Removes the Drive entry from the keychain, so no token saved by a sign-in outlives the test.
    ~Wizard() { await(auth.keychain->remove(KeychainStore::Key::googleDrive)); }

    // Makes a fresh model over the same services and the same mode, used to see what a newly
    // opened wizard reads from stored state.
    void build() {
        model = std::make_unique<SetupWizardViewModel>(
            mode, &auth.auth, SettingsRepository(auth.db.pool()), drive.get(), &browser);
    }

    void type(const QString &password, const QString &confirmation) {
        model->setPassword(password);
        model->setConfirmation(confirmation);
    }

    // One successful token answer followed by one user-info answer. The e-mail in the second is
    // what driveEmail must show after connecting.
    void queueSignIn() {
        google.queue(tokenPath, FakeGoogleOAuth::tokenAnswer(QStringLiteral("access-1"), 3599,
                                                             QStringLiteral("refresh-1")));
        google.queue(userInfoPath,
                     {200, QJsonDocument(QJsonObject{{QStringLiteral("email"),
                                                      QStringLiteral("booth@example.com")}})
                               .toJson()});
    }

    // Verifies through the real auth service, so it proves what was stored, not just what the
    // model reports.
    bool storedPasswordIs(const QString &password) {
        const auto result = await(auth.auth.verify(password));
        return result.kind == AdminAuthService::VerifyResult::Kind::success;
    }

    // Read by build. It is set in the initializer list, before the constructor body calls build.
    Mode mode;
};

// Saves and sign-ins run asynchronously, so the test waits up to 20 seconds for the model to go
// idle.
void waitIdle(SetupWizardViewModel &model) {
    QTRY_VERIFY_WITH_TIMEOUT(!model.isWorking(), 20000);
}

} // namespace

class TestSetupWizardViewModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { KILAPO_REQUIRE_SECRET_SERVICE(); }

    void stepRows_data() {
        QTest::addColumn<Biometry::Kind>("kind");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("none") << Biometry::Kind::none
                              << QStringList{"Admin password", "Google Drive", "Finish"};
        QTest::newRow("fingerprint")
            << Biometry::Kind::touchID
            << QStringList{"Admin password", "Fingerprint", "Google Drive", "Finish"};
    }

    // The titles follow the biometry kind only. With a reader, Fingerprint sits between the
    // password and Drive steps.
    void stepRows() {
        QFETCH(Biometry::Kind, kind);
        QFETCH(QStringList, titles);
        QStringList got;
        for (const OnboardingStep &step : OnboardingSteps::all(kind))
            got.append(step.title);
        QCOMPARE(got, titles);
    }

    // For a three-step list, steps before the current one are Complete, the current one is Current
    // and later ones are Pending. Index 3, past the end, marks all three Complete, and -1 marks
    // all Pending.
    void rowStates_data() {
        QTest::addColumn<int>("current");
        QTest::addColumn<QList<int>>("states");
        using S = OnboardingSteps::State;
        QTest::newRow("first") << 0
                               << QList<int>{int(S::Current), int(S::Pending), int(S::Pending)};
        QTest::newRow("last") << 2
                              << QList<int>{int(S::Complete), int(S::Complete), int(S::Current)};
        QTest::newRow("past the end")
            << 3 << QList<int>{int(S::Complete), int(S::Complete), int(S::Complete)};
        QTest::newRow("negative") << -1
                                  << QList<int>{int(S::Pending), int(S::Pending), int(S::Pending)};
    }

    void rowStates() {
        QFETCH(int, current);
        QFETCH(QList<int>, states);
        const QVariantList rows =
            OnboardingSteps::rows(OnboardingSteps::all(Biometry::Kind::none), current);
        QList<int> got;
        for (const QVariant &row : rows)
            got.append(row.toMap().value(QStringLiteral("state")).toInt());
        QCOMPARE(got, states);
        // Step numbers are one-based.
        QCOMPARE(rows.first().toMap().value(QStringLiteral("number")).toInt(), 1);
        // Without a current index there are no rows at all.
        QVERIFY(OnboardingSteps::rows(OnboardingSteps::all(Biometry::Kind::none), std::nullopt)
                    .isEmpty());
    }

    // The sample new password meets all four rules, and the no-symbol one meets three. Saving
    // needs every rule met plus a matching confirmation. A mismatch is reported only once a
    // confirmation has been typed, so an empty one shows no mismatch yet still blocks saving.
    void passwordChecks_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<bool>("mismatch");
        QTest::addColumn<bool>("canSave");
        QTest::addColumn<int>("rulesMet");
        QTest::newRow("all rules, empty confirmation") << newPassword << "" << false << false << 4;
        QTest::newRow("one character off")
            << newPassword << newPassword.chopped(1) + "7" << true << false << 4;
        QTest::newRow("matching") << newPassword << newPassword << false << true << 4;
        QTest::newRow("three lower-case letters") << "abc"
                                                  << "abc" << false << false << 0;
        QTest::newRow("no symbol") << "Kilapo2024xx"
                                   << "Kilapo2024xx" << false << false << 3;
    }

    void passwordChecks() {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(bool, mismatch);
        QFETCH(bool, canSave);
        QFETCH(int, rulesMet);
        Wizard w(Mode::FirstRun);
        w.type(password, confirmation);
        QCOMPARE(w.model->confirmationMismatch(), mismatch);
        QCOMPARE(w.model->canSavePassword(), canSave);
        int met = 0;
        for (const QVariant &rule : w.model->rules())
            met += rule.toMap().value(QStringLiteral("met")).toBool() ? 1 : 0;
        QCOMPARE(met, rulesMet);
    }

    void saveWithUnmetRulesDoesNothing() {
        Wizard w(Mode::FirstRun);
        w.type(QStringLiteral("abc"), QStringLiteral("abc"));
        // With rules unmet, savePassword starts no work and sets no error, and the step stays on
        // Password.
        w.model->savePassword();
        QVERIFY(!w.model->isWorking());
        QVERIFY(!w.model->hasError());
        QCOMPARE(w.model->step(), Step::Password);
    }

    void savingMovesOnAndClearsTheFields_data() {
        QTest::addColumn<Biometry::Kind>("kind");
        QTest::addColumn<Step>("next");
        QTest::addColumn<int>("index");
        // Both land at index 1: the biometric step when a reader exists, otherwise Drive, which
        // moves up one place in the shorter list.
        QTest::newRow("fingerprint") << Biometry::Kind::touchID << Step::Biometric << 1;
        QTest::newRow("no biometry") << Biometry::Kind::none << Step::Drive << 1;
    }

    void savingMovesOnAndClearsTheFields() {
        QFETCH(Biometry::Kind, kind);
        QFETCH(Step, next);
        QFETCH(int, index);
        Wizard w(Mode::FirstRun, kind);
        QVERIFY(!w.model->asksCurrentPassword());
        QCOMPARE(w.model->passwordTitle(), QStringLiteral("Create the admin password"));
        w.type(newPassword, newPassword);
        w.model->savePassword();
        // Working right after the call and finished after waitIdle, because the save is
        // asynchronous.
        QVERIFY(w.model->isWorking());
        waitIdle(*w.model);
        QCOMPARE(w.model->step(), next);
        QCOMPARE(w.model->stepIndex(), index);
        // A successful save clears both typed entries.
        QCOMPARE(w.model->password(), QString());
        QCOMPARE(w.model->confirmation(), QString());
        QVERIFY(w.auth.auth.hasPassword());
        QVERIFY(w.storedPasswordIs(newPassword));
    }

    void stepIndexFollowsTheBiometry_data() {
        QTest::addColumn<Biometry::Kind>("kind");
        QTest::addColumn<QList<int>>("indexes"); // password, (biometric), drive, finish
        QTest::newRow("none") << Biometry::Kind::none << QList<int>{0, 1, 2};
        QTest::newRow("fingerprint") << Biometry::Kind::touchID << QList<int>{0, 1, 2, 3};
    }

    void stepIndexFollowsTheBiometry() {
        QFETCH(Biometry::Kind, kind);
        QFETCH(QList<int>, indexes);
        Wizard w(Mode::Reopen, kind);
        // Stores a record and then rebuilds, so the new model offers to keep it.
        QVERIFY(w.auth.storeQuickRecord(oldPassword));
        w.build();
        QList<int> got{w.model->stepIndex()};
        w.model->keepCurrentPassword();
        got.append(w.model->stepIndex());
        if (kind != Biometry::Kind::none) {
            // Declining still writes the setting asynchronously, so the test waits before reading
            // the index.
            w.model->setBiometric(false);
            waitIdle(*w.model);
            got.append(w.model->stepIndex());
        }
        w.model->skipDrive();
        got.append(w.model->stepIndex());
        QCOMPARE(got, indexes);
    }

    // Reopened from inside the admin area: the stored password may be kept.
    void reopenOffersKeepingTheStoredPassword() {
        Wizard w(Mode::Reopen);
        // No record yet, so there is nothing to keep and the title uses the create wording.
        QVERIFY(!w.model->offersKeepCurrentPassword());
        QCOMPARE(w.model->passwordTitle(), QStringLiteral("Create the admin password"));
        QVERIFY(w.auth.storeQuickRecord(oldPassword));
        // The same model notices a record stored after it was built.
        QVERIFY(w.model->offersKeepCurrentPassword());
        QVERIFY(!w.model->asksCurrentPassword());
        QCOMPARE(w.model->passwordTitle(), QStringLiteral("Change the admin password"));
        QCOMPARE(w.model->heading(), QStringLiteral("Setup"));
    }

    // First run while a password is stored: the new one is stored only after the current
    // one is proven, each try counted.
    void firstRunWithAStoredPasswordAsksForIt_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("stores");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("counted");
        // An empty current password blocks saving, so nothing is tried or counted. A wrong one
        // counts one failure and reports two of the three tries left. The right one stores the new
        // password.
        QTest::newRow("none given") << QString() << false << QString() << 0;
        QTest::newRow("wrong") << QStringLiteral("guess-1") << false
                               << QStringLiteral("Wrong password. 2 attempts left.") << 1;
        QTest::newRow("right") << oldPassword << true << QString() << 0;
    }

    void firstRunWithAStoredPasswordAsksForIt() {
        QFETCH(QString, current);
        QFETCH(bool, stores);
        QFETCH(QString, line);
        QFETCH(int, counted);
        Wizard w(Mode::FirstRun);
        QVERIFY(w.auth.storeQuickRecord(oldPassword));
        QVERIFY(w.model->asksCurrentPassword());
        QVERIFY(!w.model->offersKeepCurrentPassword());
        QCOMPARE(w.model->passwordTitle(), QStringLiteral("Change the admin password"));
        w.type(newPassword, newPassword);
        w.model->setCurrentPassword(current);
        // In this mode canSavePassword also needs a current password typed.
        QCOMPARE(w.model->canSavePassword(), !current.isEmpty());
        w.model->savePassword();
        waitIdle(*w.model);
        QCOMPARE(w.model->errorMessage(), line);
        QCOMPARE(w.auth.auth.failedAttempts(), counted);
        // A successful save goes straight to Drive because the fixture has no biometry.
        QCOMPARE(w.model->step(), stores ? Step::Drive : Step::Password);
        if (stores) {
            QVERIFY(w.storedPasswordIs(newPassword));
        } else {
            // The new password stays typed; the old one still opens admin.
            QCOMPARE(w.model->password(), newPassword);
            QVERIFY(w.storedPasswordIs(oldPassword));
        }
    }

    void firstRunLockStopsTheChange() {
        Wizard w(Mode::FirstRun);
        QVERIFY(w.auth.storeQuickRecord(oldPassword));
        w.type(newPassword, newPassword);
        // Three wrong tries lock the auth service. After that even the right current password
        // cannot be saved.
        for (int i = 0; i < 3; ++i) {
            w.model->setCurrentPassword(QStringLiteral("guess"));
            w.model->savePassword();
            waitIdle(*w.model);
        }
        QCOMPARE(w.model->errorMessage(),
                 QStringLiteral("Too many wrong attempts. Restart the app to try again."));
        QVERIFY(w.model->isLocked());
        w.model->setCurrentPassword(oldPassword);
        QVERIFY(!w.model->canSavePassword());
        // A wizard opened now says so at once.
        w.build();
        QCOMPARE(w.model->errorMessage(),
                 QStringLiteral("Too many wrong attempts. Restart the app to try again."));
    }

    // A store that holds a damaged record counts as holding a password.
    void unreadableStoreCountsAsStored() {
        Wizard w(Mode::FirstRun);
        // Writes a raw item that is not JSON under the admin password's name, then reloads the
        // service so it sees the damaged store.
        QVERIFY(RawSecrets::store(w.auth.keychain->service(), QStringLiteral("admin_password"),
                                  "not json"));
        await(w.auth.auth.load());
        QVERIFY(w.model->asksCurrentPassword());
        w.type(newPassword, newPassword);
        w.model->setCurrentPassword(newPassword);
        w.model->savePassword();
        waitIdle(*w.model);
        // The current password cannot be proven against an unreadable record, so the save fails
        // and the step stays on Password.
        QCOMPARE(w.model->step(), Step::Password);
        // The damaged item is left as the single entry, not overwritten, and it still reads as no
        // valid JSON.
        QCOMPARE(
            RawSecrets::itemCount(w.auth.keychain->service(), QStringLiteral("admin_password")), 1);
        QCOMPARE(await(w.auth.keychain->readJson(KeychainStore::Key::adminPassword)).has_value(),
                 false);
    }

    // Dropping the settings table makes the write fail, and the step then stays on Biometric with
    // an error. Either choice, once stored, moves on to Drive.
    void biometricChoice_data() {
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("dropSettings");
        QTest::addColumn<Step>("step");
        QTest::addColumn<QString>("line");
        QTest::newRow("off") << false << false << Step::Drive << QString();
        QTest::newRow("on") << true << false << Step::Drive << QString();
        QTest::newRow("on, store fails") << true << true << Step::Biometric
                                         << QStringLiteral("Couldn't save the setting. Try again.");
    }

    void biometricChoice() {
        QFETCH(bool, on);
        QFETCH(bool, dropSettings);
        QFETCH(Step, step);
        QFETCH(QString, line);
        Wizard w(Mode::Reopen, Biometry::Kind::touchID);
        QVERIFY(w.auth.storeQuickRecord(oldPassword));
        w.model->keepCurrentPassword();
        QCOMPARE(w.model->step(), Step::Biometric);
        QCOMPARE(w.model->biometryName(), QStringLiteral("Fingerprint"));
        QCOMPARE(w.model->biometricSymbol(), QStringLiteral("touchid"));
        if (dropSettings)
            w.auth.db.exec(QStringLiteral("DROP TABLE settings"));
        w.model->setBiometric(on);
        waitIdle(*w.model);
        QCOMPARE(w.model->step(), step);
        QCOMPARE(w.model->errorMessage(), line);
        // Only after a successful write are the service flag and the stored 1 or 0 value checked.
        if (!dropSettings) {
            QCOMPARE(w.auth.auth.biometricEnabled(), on);
            QCOMPARE(w.auth.db.text(QStringLiteral(
                         "SELECT value FROM settings WHERE key = 'biometric_enabled'")),
                     on ? QStringLiteral("1") : QStringLiteral("0"));
        }
    }

    // An empty query uses the fake consent flow. A non-empty query makes the redirect carry that
    // error, and Google's code is quoted in brackets for other errors. The cancelled row uses the
    // closed browser.
    void driveSignIn_data() {
        QTest::addColumn<QString>("browserQuery");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("line");
        // Through Google's own consent page, which issues the code the exchange checks.
        QTest::newRow("granted") << QString() << false << true << QString();
        QTest::newRow("denied") << QStringLiteral("error=access_denied") << false << false
                                << QStringLiteral("Access wasn't granted.");
        QTest::newRow("refused") << QStringLiteral("error=server_error") << false << false
                                 << QStringLiteral("Google refused the sign-in (server_error).");
        QTest::newRow("browser closed") << QString() << true << false << QString();
    }

    // A device without a web browser ends the sign-in at once, with what to do about it.
    void driveSignInWithoutABrowserSaysWhatToDo() {
        // This responder replaces the fake consent flow for this wizard only.
        Wizard w(Mode::FirstRun, Biometry::Kind::none, clientId,
                 [](const QUrl &, const QUrl &) -> WebAuthenticationSession::Result {
                     return tl::unexpected(WebAuthenticationSession::Error{
                         WebAuthenticationSession::ErrorCode::browserUnavailable});
                 });
        w.model->connectDrive();
        waitIdle(*w.model);
        QCOMPARE(w.model->errorMessage(),
                 QStringLiteral("This device has no web browser for the Google sign-in. Install "
                                "one with scripts/install-deps, then try again."));
        QVERIFY(!w.model->driveConnected());
    }

    void driveSignIn() {
        QFETCH(QString, browserQuery);
        QFETCH(bool, cancelled);
        QFETCH(bool, connected);
        QFETCH(QString, line);
        // Picks the browser: the closed one, the fake server's consent flow (an empty optional),
        // or a redirect carrying the row's query.
        Wizard w(Mode::FirstRun, Biometry::Kind::none, clientId,
                 cancelled                ? browserClosed()
                 : browserQuery.isEmpty() ? std::optional<FakeWebAuthenticationSession::Responder>{}
                                          : browserAnswering(browserQuery));
        w.queueSignIn();
        // A client id is set, so connecting is allowed before any request is made.
        QVERIFY(w.model->canConnectDrive());
        QSignalSpy driveChanges(w.model.get(), &SetupWizardViewModel::driveChanged);
        w.model->connectDrive();
        QVERIFY(w.model->isWorking());
        waitIdle(*w.model);
        QCOMPARE(w.model->errorMessage(), line);
        QCOMPARE(w.model->driveConnected(), connected);
        QCOMPARE(w.model->step(), Step::Password); // a sign-in never moves the step
        if (connected) {
            QCOMPARE(w.model->driveEmail(), QStringLiteral("booth@example.com"));
            QVERIFY(driveChanges.count() >= 1);
            // The first-run checklist drops its Drive row.
            QCOMPARE(w.model->checklist().size(), 3);
        } else {
            // Without a Drive connection the first-run checklist keeps all four rows.
            QCOMPARE(w.model->checklist().size(), 4);
        }
    }

    void noClientIdCannotConnect() {
        Wizard w(Mode::FirstRun, Biometry::Kind::none, std::nullopt);
        // Without a client id connecting is refused up front.
        QVERIFY(!w.model->canConnectDrive());
    }

    // The browser cannot say it was closed: skipping while it waits ends the wait.
    void skipDuringASignInEndsTheWork() {
        Wizard w(Mode::FirstRun);
        w.queueSignIn();
        // Holds the token request open, so the sign-in stays in progress until release.
        w.google.holdNext(tokenPath);
        w.model->connectDrive();
        QTRY_VERIFY(w.google.isHolding());
        QVERIFY(w.model->isWorking());
        w.model->skipDrive();
        // skipDrive ends the work at once, without waiting for the held request.
        QVERIFY(!w.model->isWorking());
        QCOMPARE(w.model->step(), Step::Finish);
        QVERIFY(!w.model->hasError());
        // The sign-in ending later leaves no trace on the wizard.
        w.google.release(FakeGoogleOAuth::errorAnswer(400, QStringLiteral("invalid_grant")));
        // Gives the late failure time to arrive and be ignored.
        QTest::qWait(200);
        QVERIFY(!w.model->isWorking());
        QVERIFY(!w.model->hasError());
    }

    // Skipping before the browser has answered cancels the sign-in. No request reaches the fake
    // server, and no error appears later.
    void skipRightAfterStartingCancelsTheBrowser() {
        Wizard w(Mode::FirstRun);
        w.model->connectDrive();
        w.model->skipDrive();
        QVERIFY(!w.model->isWorking());
        QTest::qWait(100);
        QVERIFY(!w.model->hasError());
        QVERIFY(!w.model->driveConnected());
        QVERIFY(w.google.requests().isEmpty());
    }

    void finishStoresTheSetupThenHandsBack() {
        Wizard w(Mode::FirstRun);
        bool completedWhenCalled = false;
        // The handler reads the database directly, so it proves setup_completed is already stored
        // as 1 when finished fires.
        connect(w.model.get(), &SetupWizardViewModel::finished, this, [&] {
            completedWhenCalled =
                w.auth.db.text(
                    QStringLiteral("SELECT value FROM settings WHERE key = 'setup_completed'")) ==
                QLatin1String("1");
        });
        w.model->finish();
        waitIdle(*w.model);
        QVERIFY(completedWhenCalled);
        // In first-run mode the button reads Go to standby.
        QCOMPARE(w.model->finishButtonTitle(), QStringLiteral("Go to standby"));
    }

    void failedFinishStays() {
        Wizard w(Mode::FirstRun);
        QSignalSpy finished(w.model.get(), &SetupWizardViewModel::finished);
        // With the settings table gone, finish reports the failure and never emits finished.
        w.auth.db.exec(QStringLiteral("DROP TABLE settings"));
        w.model->finish();
        waitIdle(*w.model);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(w.model->errorMessage(), QStringLiteral("Couldn't save the setup. Try again."));
    }

    void finishHandlerMayDeleteTheModel() {
        Wizard w(Mode::Reopen);
        QPointer<SetupWizardViewModel> watch(w.model.get());
        // Resetting the unique_ptr inside the finished handler deletes the model during its own
        // signal, and the QPointer turning null shows it is gone.
        connect(w.model.get(), &SetupWizardViewModel::finished, this, [&] { w.model.reset(); });
        w.model->finish();
        QTRY_VERIFY(!watch);
    }

    // Only first run has a checklist, with four rows while Drive is not connected.
    void finishTexts_data() {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("checklistRows");
        QTest::newRow("first run") << Mode::FirstRun << "The booth is almost ready"
                                   << "Go to standby" << 4;
        QTest::newRow("reopen") << Mode::Reopen << "Setup saved"
                                << "Done" << 0;
    }

    void finishTexts() {
        QFETCH(Mode, mode);
        QFETCH(QString, title);
        QFETCH(QString, button);
        QFETCH(int, checklistRows);
        Wizard w(mode);
        QCOMPARE(w.model->finishTitle(), title);
        QCOMPARE(w.model->finishButtonTitle(), button);
        QCOMPARE(w.model->checklist().size(), checklistRows);
    }
};

QTEST_MAIN(TestSetupWizardViewModel)
#include "tst_SetupWizardViewModel.moc"
