/*
 * Drives the unlock card: a password check and a biometric check each run as a coroutine against
 * AdminAuthService, and both pass a success to deliverUnlock, which sets m_ended so unlocked is
 * emitted at most once. m_ended is also set by close() and the destructor; canSubmit reads it, and
 * stopBiometric cancels a pending fingerprint wait when the card ends or the service locks. The
 * service's change signals are relayed as authChanged and canSubmitChanged so QML bindings read
 * the values again.
 */
#include "AdminGuardViewModel.h"

#include "Services/Secrets/VerifyResultText.h"

AdminGuardViewModel::AdminGuardViewModel(AdminAuthService *auth,
                                         std::shared_ptr<MonotonicClock> clock, QObject *parent)
    : QObject(parent), m_auth(auth) {
    if (clock) {
        m_idle = std::make_unique<IdleWatch>(std::move(clock), idleLimit);
        connect(m_idle.get(), &IdleWatch::expired, this, &AdminGuardViewModel::idleTimedOut);
        m_idle->start();
    }
    // A card opened while the lock is in force says so from the start.
    if (m_auth && m_auth->isLocked())
        m_message = lockedPasswordText();
    // With no service nothing is connected; every getter checks m_auth, so such a card reads as
    // unlocked-state false and can never submit.
    if (!m_auth)
        return;
    connect(m_auth, &AdminAuthService::failedAttemptsChanged, this, [this] {
        Q_EMIT authChanged();
        Q_EMIT canSubmitChanged();
        // The lock ends a fingerprint wait: its answer would be refused anyway.
        if (isLocked())
            stopBiometric();
    });
    connect(m_auth, &AdminAuthService::biometricEnabledChanged, this,
            &AdminGuardViewModel::authChanged);
    connect(m_auth, &AdminAuthService::biometryChanged, this, &AdminGuardViewModel::authChanged);
}

// Marking the card ended before cancelling means a check that still finishes cannot unlock; the
// coroutines also hold a QPointer and stop if this object is gone.
AdminGuardViewModel::~AdminGuardViewModel() {
    m_ended = true;
    stopBiometric();
}

void AdminGuardViewModel::setPassword(const QString &password) {
    if (m_password == password)
        return;
    m_password = password;
    Q_EMIT passwordChanged();
    Q_EMIT canSubmitChanged();
}

bool AdminGuardViewModel::isLocked() const {
    return m_auth && m_auth->isLocked();
}

bool AdminGuardViewModel::canSubmit() const {
    // Example: a password typed while a check runs leaves m_isWorking true, so submission stays
    // off until setWorking(false).
    return !m_password.isEmpty() && !m_isWorking && m_auth && !m_auth->isLocked() && !m_ended;
}

bool AdminGuardViewModel::showsBiometric() const {
    return m_auth && m_auth->biometricEnabled() && m_auth->biometry() != Biometry::Kind::none &&
           !m_auth->isLocked();
}

QString AdminGuardViewModel::biometricTitle() const {
    const auto kind = m_auth ? m_auth->biometry() : Biometry::Kind::none;
    return QStringLiteral("Use ") + Biometry::displayName(kind);
}

void AdminGuardViewModel::start() {
    if (m_auth)
        m_auth->refreshBiometry();
}

void AdminGuardViewModel::unlock() {
    if (!canSubmit())
        return;
    runUnlock();
}

QCoro::Task<> AdminGuardViewModel::runUnlock() {
    // The awaited check may finish after the card is destroyed, so each member access after the
    // co_await is guarded by this pointer.
    QPointer<AdminGuardViewModel> self(this);
    setWorking(true);
    auto check = m_auth->verify(m_password);
    const AdminAuthService::VerifyResult result = co_await check;
    if (!self)
        co_return;
    // The typed password is cleared whatever the result, even on a card closed meanwhile.
    setPassword(QString());
    if (!m_ended) {
        // Cleared before the host hears of the unlock.
        setMessage(verifyResultText(result));
        if (result.kind == AdminAuthService::VerifyResult::Kind::success) {
            deliverUnlock();
            if (!self)
                co_return; // the host took the card away
        }
    }
    // Reached after a failed check or on a closed card; it ends the working state so the button
    // can come back after a failure.
    setWorking(false);
}

void AdminGuardViewModel::useBiometric() {
    // A second tap while a wait runs is ignored, so only one fingerprint request is made at a
    // time.
    if (!showsBiometric() || m_waitingForBiometric || m_ended)
        return;
    runBiometric();
}

QCoro::Task<> AdminGuardViewModel::runBiometric() {
    QPointer<AdminGuardViewModel> self(this);
    setWaiting(true);
    auto evaluation = m_auth->authenticateWithBiometrics(QString::fromLatin1(biometricReason));
    const bool passed = co_await evaluation;
    if (!self)
        co_return;
    // The waiting flag is cleared before deliverUnlock, so its stopBiometric does not cancel a
    // request that has already answered.
    setWaiting(false);
    // A refusal ends silently: the password still works.
    if (passed)
        deliverUnlock();
}

void AdminGuardViewModel::close() {
    m_ended = true;
    stopBiometric();
    Q_EMIT canSubmitChanged();
}

void AdminGuardViewModel::deliverUnlock() {
    // One unlock per card: a password check and a fingerprint may both pass.
    if (m_ended)
        return;
    m_ended = true;
    stopBiometric();
    Q_EMIT canSubmitChanged();
    Q_EMIT unlocked();
}

void AdminGuardViewModel::stopBiometric() {
    if (m_waitingForBiometric && m_auth)
        m_auth->cancelBiometrics();
}

void AdminGuardViewModel::setMessage(const QString &message) {
    if (m_message == message)
        return;
    m_message = message;
    Q_EMIT messageChanged();
}

void AdminGuardViewModel::setWorking(bool working) {
    if (m_isWorking == working)
        return;
    m_isWorking = working;
    Q_EMIT isWorkingChanged();
    Q_EMIT canSubmitChanged();
}

void AdminGuardViewModel::setWaiting(bool waiting) {
    if (m_waitingForBiometric == waiting)
        return;
    m_waitingForBiometric = waiting;
    Q_EMIT waitingChanged();
}
