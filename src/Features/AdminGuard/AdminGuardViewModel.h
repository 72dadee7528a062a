#pragma once

#include "Platform/IdleWatch.h"
#include "Platform/MonotonicClock.h"
#include "Services/Secrets/AdminAuthService.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

// The unlock card: the admin password or, where switched on, the machine's fingerprint. It
// knows nothing of what it guards: `unlocked()` (at most once per card) and the host's
// cancel decide that. One model per opening of the card. A card left untouched over a
// customer screen asks to be closed (`idleTimedOut()`) after idleLimit.
class AdminGuardViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the host's factory")
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(bool hasMessage READ hasMessage NOTIFY messageChanged)
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY isWorkingChanged)
    Q_PROPERTY(bool isLocked READ isLocked NOTIFY authChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY canSubmitChanged)
    Q_PROPERTY(bool showsBiometric READ showsBiometric NOTIFY authChanged)
    Q_PROPERTY(bool isWaitingForBiometric READ isWaitingForBiometric NOTIFY waitingChanged)
    Q_PROPERTY(QString biometricTitle READ biometricTitle NOTIFY authChanged)

public:
    static constexpr const char *biometricReason = "Unlock Kilapo admin";

    // As long as the walk-away reset of the customer screens.
    static constexpr std::chrono::seconds idleLimit{120};

    // Without a clock the card never closes by itself.
    explicit AdminGuardViewModel(AdminAuthService *auth,
                                 std::shared_ptr<MonotonicClock> clock = nullptr,
                                 QObject *parent = nullptr);
    ~AdminGuardViewModel() override;

    [[nodiscard]] QString password() const { return m_password; }
    void setPassword(const QString &password);
    [[nodiscard]] QString message() const { return m_message; }
    [[nodiscard]] bool hasMessage() const { return !m_message.isEmpty(); }
    [[nodiscard]] bool isWorking() const { return m_isWorking; }
    [[nodiscard]] bool isLocked() const;
    [[nodiscard]] bool canSubmit() const;
    [[nodiscard]] bool showsBiometric() const;
    [[nodiscard]] bool isWaitingForBiometric() const { return m_waitingForBiometric; }
    // "Use " and the biometry's name: "Use Fingerprint".
    [[nodiscard]] QString biometricTitle() const;

    // The card came on screen: asks the machine again which biometry it offers.
    Q_INVOKABLE void start();
    // Checks the password typed; a match unlocks.
    Q_INVOKABLE void unlock();
    // Waits for the machine's fingerprint check; a pass unlocks.
    Q_INVOKABLE void useBiometric();
    // The card is closing (cancel): a check still running may no longer unlock.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void unlocked();
    // Nobody touched the booth for idleLimit: the host closes the card as on cancel.
    void idleTimedOut();
    void passwordChanged();
    void messageChanged();
    void isWorkingChanged();
    void canSubmitChanged();
    void authChanged();
    void waitingChanged();

private:
    QCoro::Task<> runUnlock();
    QCoro::Task<> runBiometric();
    void deliverUnlock();
    void stopBiometric();
    void setMessage(const QString &message);
    void setWorking(bool working);
    void setWaiting(bool waiting);

    QPointer<AdminAuthService> m_auth;
    QString m_password;
    QString m_message;
    bool m_isWorking = false;
    bool m_waitingForBiometric = false;
    // Unlocked or closed: nothing that finishes later may unlock.
    bool m_ended = false;
    std::unique_ptr<IdleWatch> m_idle;
};
