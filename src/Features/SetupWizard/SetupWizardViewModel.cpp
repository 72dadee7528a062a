/*
 * Runs the booth's setup wizard: the admin password, an optional biometric unlock, an optional
 * Google Drive sign-in, and a finish step that stores that setup is complete. Setters notify only
 * when the value really changes. Each save runs as a coroutine: it raises the working flag, clears
 * the error, and awaits the service. Then, if the view model still exists, it either moves to the
 * next step or shows a failure text. Every step change also emits stepsChanged, so the panel's
 * rows follow the wizard.
 */
#include "SetupWizardViewModel.h"

#include "OnboardingSteps.h"
#include "Services/Secrets/VerifyResultText.h"
#include "Shared/Validation.h"

#include <QVariantMap>

namespace {

QString savePasswordFailure() {
    return QStringLiteral("Couldn't save the password in the keyring. Try again.");
}

QString saveSettingFailure() {
    return QStringLiteral("Couldn't save the setting. Try again.");
}

QString saveSetupFailure() {
    return QStringLiteral("Couldn't save the setup. Try again.");
}

QVariantMap checklistRow(const QString &title, const QString &detail) {
    return {{QStringLiteral("title"), title}, {QStringLiteral("detail"), detail}};
}

} // namespace

SetupWizardViewModel::SetupWizardViewModel(Mode mode, AdminAuthService *auth,
                                           SettingsRepository settings,
                                           GoogleDriveAuthService *drive,
                                           WebAuthenticationSession *webSession, QObject *parent)
    : QObject(parent), m_mode(mode), m_auth(auth), m_settings(std::move(settings)), m_drive(drive),
      m_webSession(webSession) {
    // In first run, a service that is already locked shows the lock text at once, so the screen
    // does not open with an empty error.
    if (asksCurrentPassword() && isLocked())
        m_errorMessage = lockedPasswordText();
    if (m_auth) {
        // Password and lock changes can alter asksCurrentPassword and isLocked, and
        // canSavePassword reads both. So each change also announces the save gate again.
        const auto authChanges = [this] {
            Q_EMIT authChanged();
            Q_EMIT canSavePasswordChanged();
        };
        connect(m_auth, &AdminAuthService::hasPasswordChanged, this, authChanges);
        connect(m_auth, &AdminAuthService::failedAttemptsChanged, this, authChanges);
        // The biometric row appears or disappears with the machine's biometry, which changes both
        // the list and the indexes of the later steps.
        connect(m_auth, &AdminAuthService::biometryChanged, this,
                &SetupWizardViewModel::stepsChanged);
    }
    if (m_drive)
        connect(m_drive, &GoogleDriveAuthService::accountChanged, this,
                &SetupWizardViewModel::driveChanged);
    // The rows' states depend on stepIndex, so every step change also refreshes the rows.
    connect(this, &SetupWizardViewModel::stepChanged, this, &SetupWizardViewModel::stepsChanged);
}

SetupWizardViewModel::~SetupWizardViewModel() {
    // A sign-in still waiting when the wizard is destroyed is cancelled, so the browser session
    // does not outlive the wizard.
    if (m_signInWaiting && m_webSession)
        m_webSession->cancel();
}

void SetupWizardViewModel::setStep(Step step) {
    if (m_step == step)
        return;
    m_step = step;
    Q_EMIT stepChanged();
}

// Password, confirmation and current password all feed canSavePassword, so each setter announces
// the gate as well as the fields.
void SetupWizardViewModel::setPassword(const QString &password) {
    if (m_password == password)
        return;
    m_password = password;
    Q_EMIT fieldsChanged();
    Q_EMIT canSavePasswordChanged();
}

void SetupWizardViewModel::setConfirmation(const QString &confirmation) {
    if (m_confirmation == confirmation)
        return;
    m_confirmation = confirmation;
    Q_EMIT fieldsChanged();
    Q_EMIT canSavePasswordChanged();
}

void SetupWizardViewModel::setCurrentPassword(const QString &password) {
    if (m_currentPassword == password)
        return;
    m_currentPassword = password;
    Q_EMIT fieldsChanged();
    Q_EMIT canSavePasswordChanged();
}

void SetupWizardViewModel::setErrorMessage(const QString &message) {
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

// canSavePassword is false while work runs, so changing the flag announces the gate again.
void SetupWizardViewModel::setWorking(bool working) {
    if (m_isWorking == working)
        return;
    m_isWorking = working;
    Q_EMIT isWorkingChanged();
    Q_EMIT canSavePasswordChanged();
}

Biometry::Kind SetupWizardViewModel::biometry() const {
    return m_auth ? m_auth->biometry() : Biometry::Kind::none;
}

// Drive and finish are counted from the end because the biometric row may be missing. With four
// rows, Drive is 2 and Finish is 3. Without biometry there are three rows, so Drive is 1 and
// Finish is 2.
int SetupWizardViewModel::stepIndex() const {
    const int rows = int(OnboardingSteps::all(biometry()).size());
    switch (m_step) {
    case Step::Password:
        return 0;
    case Step::Biometric:
        return 1;
    case Step::Drive:
        return rows - 2;
    case Step::Finish:
        return rows - 1;
    }
    return 0;
}

QVariantList SetupWizardViewModel::steps() const {
    return OnboardingSteps::rows(OnboardingSteps::all(biometry()), stepIndex());
}

// An empty confirmation is not yet reported as a mismatch, so no warning shows before it is typed.
// canSavePassword still requires the two to be equal.
bool SetupWizardViewModel::confirmationMismatch() const {
    return !m_confirmation.isEmpty() && m_confirmation != m_password;
}

// Every rule must hold, the confirmation must equal the password, and no save may be running. When
// the current password is asked for, it must be filled in and the service must not be locked.
bool SetupWizardViewModel::canSavePassword() const {
    for (const PasswordRule rule : allPasswordRules()) {
        if (!isPasswordRuleSatisfied(rule, m_password))
            return false;
    }
    if (m_confirmation != m_password || m_isWorking)
        return false;
    if (asksCurrentPassword())
        return !m_currentPassword.isEmpty() && !isLocked();
    return true;
}

QVariantList SetupWizardViewModel::rules() const {
    QVariantList rows;
    for (const PasswordRule rule : allPasswordRules()) {
        rows.append(
            QVariantMap{{QStringLiteral("title"), passwordRuleTitle(rule)},
                        {QStringLiteral("met"), isPasswordRuleSatisfied(rule, m_password)}});
    }
    return rows;
}

// Only first run asks for the current password, and only when the service says a password may
// already exist.
bool SetupWizardViewModel::asksCurrentPassword() const {
    return m_mode == Mode::FirstRun && m_auth && m_auth->mayHavePassword();
}

bool SetupWizardViewModel::isLocked() const {
    return m_auth && m_auth->isLocked();
}

bool SetupWizardViewModel::offersKeepCurrentPassword() const {
    return m_mode == Mode::Reopen && m_auth && m_auth->hasPassword();
}

QString SetupWizardViewModel::heading() const {
    return m_mode == Mode::FirstRun ? QStringLiteral("Set up this booth") : QStringLiteral("Setup");
}

QString SetupWizardViewModel::passwordTitle() const {
    if (offersKeepCurrentPassword() || asksCurrentPassword())
        return QStringLiteral("Change the admin password");
    return QStringLiteral("Create the admin password");
}

QString SetupWizardViewModel::biometryName() const {
    return Biometry::displayName(biometry());
}

QString SetupWizardViewModel::biometricSymbol() const {
    // Any kind other than Touch ID and Optic ID, including none, falls to the Face ID symbol.
    switch (biometry()) {
    case Biometry::Kind::touchID:
        return QStringLiteral("touchid");
    case Biometry::Kind::opticID:
        return QStringLiteral("opticid");
    default:
        return QStringLiteral("faceid");
    }
}

bool SetupWizardViewModel::driveConnected() const {
    return m_drive && m_drive->isConnected();
}

QString SetupWizardViewModel::driveEmail() const {
    return m_drive ? m_drive->email() : QString();
}

bool SetupWizardViewModel::canConnectDrive() const {
    return m_drive && m_drive->isConfigured();
}

QString SetupWizardViewModel::connectDriveUnavailableReason() const {
    if (canConnectDrive())
        return {};
    return QStringLiteral("This build has no Google client, so Drive can't be connected. See "
                          "\u201cGoogle Drive setup\u201d in the README.");
}

QString SetupWizardViewModel::finishTitle() const {
    return m_mode == Mode::FirstRun ? QStringLiteral("The booth is almost ready")
                                    : QStringLiteral("Setup saved");
}

QString SetupWizardViewModel::finishMessage() const {
    return m_mode == Mode::FirstRun
               ? QStringLiteral("Customers can start once admin has at least one package and one "
                                "frame. Open Admin from the standby screen to add them.")
               : QStringLiteral("Your changes are saved.");
}

QString SetupWizardViewModel::finishButtonTitle() const {
    return m_mode == Mode::FirstRun ? QStringLiteral("Go to standby") : QStringLiteral("Done");
}

QVariantList SetupWizardViewModel::checklist() const {
    // A reopened wizard shows no checklist. In first run, the Drive row is added only while Drive
    // is not connected.
    if (m_mode != Mode::FirstRun)
        return {};
    QVariantList rows{
        checklistRow(QStringLiteral("Add a package"), QStringLiteral("Admin → Packages")),
        checklistRow(QStringLiteral("Add a category"), QStringLiteral("Admin → Categories")),
        checklistRow(QStringLiteral("Add a frame"), QStringLiteral("Admin → Frames"))};
    if (!driveConnected())
        rows.append(checklistRow(QStringLiteral("Connect Google Drive (optional)"),
                                 QStringLiteral("Admin → Google Drive")));
    return rows;
}

void SetupWizardViewModel::start() {
    if (m_auth)
        m_auth->refreshBiometry();
}

void SetupWizardViewModel::savePassword() {
    // The gate is checked again here, so a call made while saving is not possible does nothing.
    // The coroutine is started and not awaited.
    if (!canSavePassword())
        return;
    runSavePassword();
}

QCoro::Task<> SetupWizardViewModel::runSavePassword() {
    QPointer<SetupWizardViewModel> self(this);
    setWorking(true);
    setErrorMessage(QString());
    if (asksCurrentPassword()) {
        // Counted like any other check, and refused while the lock holds.
        auto check = m_auth->verify(m_currentPassword);
        const AdminAuthService::VerifyResult result = co_await check;
        // The view model may have been destroyed during the await, so every member access after an
        // await is guarded this way.
        if (!self)
            co_return;
        // The current password is cleared whatever the outcome, so a wrong one has to be typed
        // again.
        setCurrentPassword(QString());
        if (result.kind != AdminAuthService::VerifyResult::Kind::success) {
            setErrorMessage(verifyResultText(result));
            setWorking(false);
            co_return;
        }
    }
    auto store = m_auth->setPassword(m_password);
    const auto stored = co_await store;
    if (!self)
        co_return;
    // Only after the password was stored are the three fields emptied and the wizard moved on. On
    // failure the fields stay, so the user can retry.
    if (stored) {
        setPassword(QString());
        setConfirmation(QString());
        setCurrentPassword(QString());
        moveAfterPassword();
    } else {
        setErrorMessage(savePasswordFailure());
    }
    setWorking(false);
}

void SetupWizardViewModel::keepCurrentPassword() {
    moveAfterPassword();
}

void SetupWizardViewModel::moveAfterPassword() {
    // The biometric step is skipped when the machine offers no biometry.
    setStep(biometry() != Biometry::Kind::none ? Step::Biometric : Step::Drive);
}

void SetupWizardViewModel::setBiometric(bool enabled) {
    if (!m_auth)
        return;
    runSetBiometric(enabled);
}

QCoro::Task<> SetupWizardViewModel::runSetBiometric(bool enabled) {
    QPointer<SetupWizardViewModel> self(this);
    setWorking(true);
    setErrorMessage(QString());
    auto store = m_auth->setBiometricEnabled(enabled);
    const auto stored = co_await store;
    if (!self)
        co_return;
    // The wizard leaves the biometric step only once the setting is stored. A failure keeps it on
    // the step with the error.
    if (stored)
        setStep(Step::Drive);
    else
        setErrorMessage(saveSettingFailure());
    setWorking(false);
}

void SetupWizardViewModel::connectDrive() {
    // A second press while a sign-in is waiting does nothing.
    if (!m_drive || !m_webSession || m_signInWaiting)
        return;
    runConnectDrive();
}

QCoro::Task<> SetupWizardViewModel::runConnectDrive() {
    QPointer<SetupWizardViewModel> self(this);
    // Each sign-in takes a number, and skipDrive increments it. A sign-in that ends after a skip
    // sees a different number and leaves the state alone. For example, connect takes 1, skip makes
    // it 2, and the late outcome carrying 1 returns at once.
    const quint64 signIn = ++m_signIn;
    m_signInWaiting = true;
    setWorking(true);
    setErrorMessage(QString());
    auto connecting = m_drive->connectAccount(m_webSession);
    const auto outcome = co_await connecting;
    if (!self || signIn != m_signIn)
        co_return; // skipped meanwhile: the skip already ended the work
    m_signInWaiting = false;
    // A cancelled sign-in (false) shows nothing; a success shows through the account.
    if (!outcome)
        setErrorMessage(GoogleDriveAuthService::signInMessage(outcome.error()));
    setWorking(false);
}

void SetupWizardViewModel::skipDrive() {
    // A waiting sign-in is abandoned here, and its working flag is lowered here too. Its coroutine
    // will return early and will not lower it.
    if (m_signInWaiting) {
        // The browser cannot tell us it was closed: end the wait here.
        ++m_signIn;
        m_signInWaiting = false;
        if (m_webSession)
            m_webSession->cancel();
        setWorking(false);
    }
    // Any sign-in error is dropped before the finish step is shown.
    setErrorMessage(QString());
    setStep(Step::Finish);
}

void SetupWizardViewModel::finish() {
    runFinish();
}

QCoro::Task<> SetupWizardViewModel::runFinish() {
    QPointer<SetupWizardViewModel> self(this);
    setWorking(true);
    setErrorMessage(QString());
    // The finished signal is emitted only once setupCompleted is stored. A failed write keeps the
    // wizard on the finish step with the error, so the user can press again.
    auto store = m_settings.set(SettingsRepository::Key::setupCompleted, true);
    const auto stored = co_await store;
    if (!self)
        co_return;
    if (!stored) {
        setErrorMessage(saveSetupFailure());
        setWorking(false);
        co_return;
    }
    Q_EMIT finished();
    // The host may have taken the wizard away.
    if (self)
        setWorking(false);
}
