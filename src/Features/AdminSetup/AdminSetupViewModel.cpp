/*
 * Backs the admin setup page. Biometry and the switch's value are read live from AdminAuthService,
 * whose two change signals are forwarded as authChanged. setBiometric starts an asynchronous save
 * whose result only sets or clears the error message. The wizard flag and makeWizardModel let QML
 * open a fresh wizard in reopen mode. Each getter has a fallback for when the auth service is
 * gone.
 */
#include "Features/AdminSetup/AdminSetupViewModel.h"

#include <QQmlEngine>

AdminSetupViewModel::AdminSetupViewModel(AdminAuthService *auth, SettingsRepository settings,
                                         GoogleDriveAuthService *drive,
                                         WebAuthenticationSession *webSession, QObject *parent)
    : QObject(parent), m_auth(auth), m_settings(std::move(settings)), m_drive(drive),
      m_webSession(webSession) {
    // Without an auth service there is nothing to connect to, and the getters fall back to their
    // no-biometry values.
    if (!m_auth)
        return;
    connect(m_auth, &AdminAuthService::biometryChanged, this, &AdminSetupViewModel::authChanged);
    connect(m_auth, &AdminAuthService::biometricEnabledChanged, this,
            &AdminSetupViewModel::authChanged);
}

Biometry::Kind AdminSetupViewModel::biometry() const {
    return m_auth ? m_auth->biometry() : Biometry::Kind::none;
}

QString AdminSetupViewModel::biometricSymbol() const {
    // Anything other than Touch ID, including no biometry at all, gets the face symbol.
    return biometry() == Biometry::Kind::touchID ? QStringLiteral("touchid")
                                                 : QStringLiteral("faceid");
}

QString AdminSetupViewModel::biometricTitle() const {
    if (biometry() == Biometry::Kind::none)
        return QStringLiteral("Biometric unlock");
    return Biometry::displayName(biometry());
}

QString AdminSetupViewModel::biometricDetail() const {
    if (biometry() == Biometry::Kind::none)
        return QStringLiteral("This device has no fingerprint set up.");
    return QStringLiteral("Unlock admin and skip payments with ") +
           Biometry::displayName(biometry()) + QStringLiteral(". The password keeps working.");
}

QString AdminSetupViewModel::switchLabel() const {
    return QStringLiteral("Use ") + Biometry::displayName(biometry());
}

bool AdminSetupViewModel::biometricAvailable() const {
    return biometry() != Biometry::Kind::none;
}

bool AdminSetupViewModel::biometricEnabled() const {
    return m_auth && m_auth->biometricEnabled();
}

void AdminSetupViewModel::start() {
    if (m_auth)
        m_auth->refreshBiometry();
}

void AdminSetupViewModel::setBiometric(bool enabled) {
    if (!m_auth)
        return;
    // The returned task is not awaited, so this call does not wait for the save to finish.
    runSetBiometric(enabled);
}

QCoro::Task<> AdminSetupViewModel::runSetBiometric(bool enabled) {
    // The model may be destroyed while the save is pending; the QPointer then becomes null, and
    // the check after co_await returns before any member is touched.
    QPointer<AdminSetupViewModel> self(this);
    auto store = m_auth->setBiometricEnabled(enabled);
    const auto stored = co_await store;
    if (!self)
        co_return;
    // The service keeps its old value on failure, so the switch stays where it was.
    setErrorMessage(stored ? QString() : QString::fromLatin1(saveFailure));
}

void AdminSetupViewModel::openWizard() {
    if (m_showsWizard)
        return;
    // The flag changes only on a real transition, so repeated clicks emit showsWizardChanged once.
    m_showsWizard = true;
    Q_EMIT showsWizardChanged();
}

void AdminSetupViewModel::closeWizard() {
    if (!m_showsWizard)
        return;
    m_showsWizard = false;
    Q_EMIT showsWizardChanged();
}

SetupWizardViewModel *AdminSetupViewModel::makeWizardModel(QObject *owner) const {
    if (!m_auth)
        return nullptr;
    auto *model = new SetupWizardViewModel(SetupWizardViewModel::Mode::Reopen, m_auth, m_settings,
                                           m_drive, m_webSession, owner);
    // CppOwnership keeps the QML engine from deleting a model it received from this Q_INVOKABLE;
    // the model's lifetime follows `owner` instead.
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}

void AdminSetupViewModel::setErrorMessage(const QString &message) {
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}
