#pragma once

#include "Platform/WebAuthenticationSession.h"
#include "Repositories/SettingsRepository.h"
#include "Services/GoogleDrive/GoogleDriveAuthService.h"
#include "Services/Secrets/AdminAuthService.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The setup wizard: the admin password, the fingerprint unlock, Google Drive, and the finish
// that records the setup as done. Made in `FirstRun` by the root view while the setup is not
// done, and in `Reopen` from inside the unlocked admin area; `finished()` hands back.
//
// In `FirstRun`, while a password is (or may be) stored, replacing it needs the current one:
// otherwise anyone at a booth whose setting was lost could take over the admin password.
class SetupWizardViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the host's factory")
    Q_PROPERTY(Mode mode READ mode CONSTANT)
    Q_PROPERTY(Step step READ step NOTIFY stepChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY fieldsChanged)
    Q_PROPERTY(
        QString currentPassword READ currentPassword WRITE setCurrentPassword NOTIFY fieldsChanged)
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY isWorkingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorMessageChanged)
    Q_PROPERTY(int stepIndex READ stepIndex NOTIFY stepsChanged)
    Q_PROPERTY(QVariantList steps READ steps NOTIFY stepsChanged)
    Q_PROPERTY(bool confirmationMismatch READ confirmationMismatch NOTIFY fieldsChanged)
    Q_PROPERTY(bool canSavePassword READ canSavePassword NOTIFY canSavePasswordChanged)
    Q_PROPERTY(QVariantList rules READ rules NOTIFY fieldsChanged)
    Q_PROPERTY(bool asksCurrentPassword READ asksCurrentPassword NOTIFY authChanged)
    Q_PROPERTY(bool isLocked READ isLocked NOTIFY authChanged)
    Q_PROPERTY(bool offersKeepCurrentPassword READ offersKeepCurrentPassword NOTIFY authChanged)
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString passwordTitle READ passwordTitle NOTIFY authChanged)
    Q_PROPERTY(QString biometryName READ biometryName NOTIFY stepsChanged)
    Q_PROPERTY(QString biometricSymbol READ biometricSymbol NOTIFY stepsChanged)
    Q_PROPERTY(bool driveConnected READ driveConnected NOTIFY driveChanged)
    Q_PROPERTY(QString driveEmail READ driveEmail NOTIFY driveChanged)
    Q_PROPERTY(bool canConnectDrive READ canConnectDrive CONSTANT)
    // Why "Connect Google Drive" is disabled, or empty while it is not.
    Q_PROPERTY(QString connectDriveUnavailableReason READ connectDriveUnavailableReason CONSTANT)
    Q_PROPERTY(QString finishTitle READ finishTitle CONSTANT)
    Q_PROPERTY(QString finishMessage READ finishMessage CONSTANT)
    Q_PROPERTY(QString finishButtonTitle READ finishButtonTitle CONSTANT)
    Q_PROPERTY(QVariantList checklist READ checklist NOTIFY driveChanged)

public:
    enum class Mode { FirstRun, Reopen };
    Q_ENUM(Mode)
    enum class Step { Password, Biometric, Drive, Finish };
    Q_ENUM(Step)

    SetupWizardViewModel(Mode mode, AdminAuthService *auth, SettingsRepository settings,
                         GoogleDriveAuthService *drive, WebAuthenticationSession *webSession,
                         QObject *parent = nullptr);
    ~SetupWizardViewModel() override;

    [[nodiscard]] Mode mode() const { return m_mode; }
    // Steps move only through the operations: none leads back, and none skips the password.
    [[nodiscard]] Step step() const { return m_step; }
    [[nodiscard]] QString password() const { return m_password; }
    void setPassword(const QString &password);
    [[nodiscard]] QString confirmation() const { return m_confirmation; }
    void setConfirmation(const QString &confirmation);
    [[nodiscard]] QString currentPassword() const { return m_currentPassword; }
    void setCurrentPassword(const QString &password);
    [[nodiscard]] bool isWorking() const { return m_isWorking; }
    [[nodiscard]] QString errorMessage() const { return m_errorMessage; }
    [[nodiscard]] bool hasError() const { return !m_errorMessage.isEmpty(); }

    [[nodiscard]] Biometry::Kind biometry() const;
    [[nodiscard]] int stepIndex() const;
    [[nodiscard]] QVariantList steps() const;
    [[nodiscard]] bool confirmationMismatch() const;
    [[nodiscard]] bool canSavePassword() const;
    [[nodiscard]] QVariantList rules() const;
    [[nodiscard]] bool asksCurrentPassword() const;
    [[nodiscard]] bool isLocked() const;
    [[nodiscard]] bool offersKeepCurrentPassword() const;
    [[nodiscard]] QString heading() const;
    [[nodiscard]] QString passwordTitle() const;
    [[nodiscard]] QString biometryName() const;
    [[nodiscard]] QString biometricSymbol() const;
    [[nodiscard]] bool driveConnected() const;
    [[nodiscard]] QString driveEmail() const;
    [[nodiscard]] bool canConnectDrive() const;
    [[nodiscard]] QString connectDriveUnavailableReason() const;
    [[nodiscard]] QString finishTitle() const;
    [[nodiscard]] QString finishMessage() const;
    [[nodiscard]] QString finishButtonTitle() const;
    [[nodiscard]] QVariantList checklist() const;

    // The wizard came on screen: asks the machine again which biometry it offers.
    Q_INVOKABLE void start();
    Q_INVOKABLE void savePassword();
    Q_INVOKABLE void keepCurrentPassword();
    Q_INVOKABLE void setBiometric(bool enabled);
    Q_INVOKABLE void connectDrive();
    // "Skip for now" and "Continue": a sign-in still waiting for the browser is cancelled.
    Q_INVOKABLE void skipDrive();
    Q_INVOKABLE void finish();

Q_SIGNALS:
    void finished();
    void stepChanged();
    void fieldsChanged();
    void isWorkingChanged();
    void errorMessageChanged();
    void stepsChanged();
    void canSavePasswordChanged();
    void authChanged();
    void driveChanged();

private:
    QCoro::Task<> runSavePassword();
    QCoro::Task<> runSetBiometric(bool enabled);
    QCoro::Task<> runConnectDrive();
    QCoro::Task<> runFinish();
    void moveAfterPassword();
    void setStep(Step step);
    void setErrorMessage(const QString &message);
    void setWorking(bool working);

    Mode m_mode;
    Step m_step = Step::Password;
    QString m_password;
    QString m_confirmation;
    QString m_currentPassword;
    bool m_isWorking = false;
    QString m_errorMessage;
    QPointer<AdminAuthService> m_auth;
    SettingsRepository m_settings;
    QPointer<GoogleDriveAuthService> m_drive;
    QPointer<WebAuthenticationSession> m_webSession;
    // Each sign-in's number; a skip moves it on, so a sign-in ending later leaves no trace.
    quint64 m_signIn = 0;
    bool m_signInWaiting = false;
};
