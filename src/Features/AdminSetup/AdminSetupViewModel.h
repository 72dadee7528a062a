#pragma once

#include "Features/SetupWizard/SetupWizardViewModel.h"
#include "Platform/WebAuthenticationSession.h"
#include "Repositories/SettingsRepository.h"
#include "Services/GoogleDrive/GoogleDriveAuthService.h"
#include "Services/Secrets/AdminAuthService.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The setup page: the admin password and the setup wizard (both open the wizard again, in
// its reopen mode) and the fingerprint switch, the one setting the page saves itself. The
// switch shows the service's value, so it moves only after a save succeeded.
class AdminSetupViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the admin page factory")
    Q_PROPERTY(QString biometricSymbol READ biometricSymbol NOTIFY authChanged)
    Q_PROPERTY(QString biometricTitle READ biometricTitle NOTIFY authChanged)
    Q_PROPERTY(QString biometricDetail READ biometricDetail NOTIFY authChanged)
    Q_PROPERTY(QString switchLabel READ switchLabel NOTIFY authChanged)
    Q_PROPERTY(bool biometricAvailable READ biometricAvailable NOTIFY authChanged)
    Q_PROPERTY(bool biometricEnabled READ biometricEnabled NOTIFY authChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorMessageChanged)
    Q_PROPERTY(bool showsWizard READ showsWizard NOTIFY showsWizardChanged)

public:
    static constexpr const char *saveFailure = "Couldn't save the setting.";

    AdminSetupViewModel(AdminAuthService *auth, SettingsRepository settings,
                        GoogleDriveAuthService *drive, WebAuthenticationSession *webSession,
                        QObject *parent = nullptr);

    [[nodiscard]] Biometry::Kind biometry() const;
    [[nodiscard]] QString biometricSymbol() const;
    [[nodiscard]] QString biometricTitle() const;
    [[nodiscard]] QString biometricDetail() const;
    [[nodiscard]] QString switchLabel() const;
    [[nodiscard]] bool biometricAvailable() const;
    [[nodiscard]] bool biometricEnabled() const;
    [[nodiscard]] QString errorMessage() const { return m_errorMessage; }
    [[nodiscard]] bool hasError() const { return !m_errorMessage.isEmpty(); }
    [[nodiscard]] bool showsWizard() const { return m_showsWizard; }

    // The page came on screen: asks the machine again which biometry it offers.
    Q_INVOKABLE void start();
    // The switch was moved: saves the new value.
    Q_INVOKABLE void setBiometric(bool enabled);
    // "Change password" and "Run setup".
    Q_INVOKABLE void openWizard();
    // The wizard's finish.
    Q_INVOKABLE void closeWizard();
    // A new wizard, from its first step, in reopen mode, owned by `owner` (its cover).
    Q_INVOKABLE SetupWizardViewModel *makeWizardModel(QObject *owner) const;

    QCoro::Task<> runSetBiometric(bool enabled);

Q_SIGNALS:
    void authChanged();
    void errorMessageChanged();
    void showsWizardChanged();

private:
    void setErrorMessage(const QString &message);

    QPointer<AdminAuthService> m_auth;
    SettingsRepository m_settings;
    QPointer<GoogleDriveAuthService> m_drive;
    QPointer<WebAuthenticationSession> m_webSession;
    QString m_errorMessage;
    bool m_showsWizard = false;
};
