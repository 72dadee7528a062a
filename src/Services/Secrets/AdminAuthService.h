#pragma once

#include "Database/DatabaseError.h"
#include "Platform/Biometry.h"
#include "Repositories/SettingsRepository.h"
#include "Services/Secrets/KeychainStore.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>

#include <coroutine>
#include <deque>
#include <memory>
#include <optional>
#include <variant>

// Guards the admin area and the staff skip of a payment: the admin password, kept as a
// salted PBKDF2-HMAC-SHA256 hash in the secret store ("admin_password"), the count of wrong
// passwords with its lock after the third (until the booth restarts or a new password is
// set), and the biometric unlock that staff can switch on.
//
// Lives on the GUI thread; the key derivation runs on the global thread pool.
class AdminAuthService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasPassword READ hasPassword NOTIFY hasPasswordChanged)
    Q_PROPERTY(bool mayHavePassword READ mayHavePassword NOTIFY hasPasswordChanged)
    Q_PROPERTY(bool biometricEnabled READ biometricEnabled NOTIFY biometricEnabledChanged)
    Q_PROPERTY(int failedAttempts READ failedAttempts NOTIFY failedAttemptsChanged)
    Q_PROPERTY(Biometry::Kind biometry READ biometry NOTIFY biometryChanged)

public:
    static constexpr int lockoutThreshold = 3;
    static constexpr int saltLength = 16;
    static constexpr int roundsWritten = 600000;
    static constexpr int keyLength = 32;
    // A stored round count outside this range marks a damaged record: it is never derived,
    // so it can neither match nor hold the unlock for minutes.
    static constexpr qint64 maxRounds = 10000000;

    struct VerifyResult {
        enum class Kind { success, wrongPassword, locked };
        Kind kind = Kind::success;
        int remaining = 0; // attempts left before the lock; wrongPassword only

        static VerifyResult success() { return {Kind::success, 0}; }
        static VerifyResult wrongPassword(int remaining) {
            return {Kind::wrongPassword, remaining};
        }
        static VerifyResult locked() { return {Kind::locked, 0}; }
        friend bool operator==(const VerifyResult &, const VerifyResult &) = default;
    };

    // The key derivation itself failed (OpenSSL reported an error).
    struct DerivationFailure {
        friend bool operator==(const DerivationFailure &, const DerivationFailure &) = default;
    };
    // A failing secure random generator is a KeychainStore::Failure carrying OpenSSL's code.
    using SetPasswordError =
        std::variant<KeychainStore::Failure, KeychainStore::EncodeError, DerivationFailure>;

    AdminAuthService(std::shared_ptr<KeychainStore> keychain, SettingsRepository settings,
                     std::shared_ptr<Biometry> biometry, QObject *parent = nullptr);

    [[nodiscard]] bool hasPassword() const { return m_hasPassword; }
    // A password is stored, or the store could not say (it failed to answer, or holds a
    // damaged record): whoever replaces it must prove they know the current one.
    [[nodiscard]] bool mayHavePassword() const { return m_hasPassword || m_recordUnreadable; }
    [[nodiscard]] bool biometricEnabled() const { return m_biometricEnabled; }
    [[nodiscard]] int failedAttempts() const { return m_failedAttempts; }
    [[nodiscard]] bool isLocked() const { return m_failedAttempts >= lockoutThreshold; }
    // The biometry last learnt from the machine (by load() or refreshBiometry()).
    [[nodiscard]] Biometry::Kind biometry() const { return m_biometry; }

    // Learns whether a password is stored, the biometric switch, and the machine's biometry.
    // Errors count as no password and switched off. The wrong-password count stays.
    QCoro::Task<void> load();

    // Stores a new record for the password with a fresh salt, and ends the lock.
    QCoro::Task<tl::expected<void, SetPasswordError>> setPassword(QString password);

    // Checks a password against the stored record, and counts it when it is wrong. A missing
    // or damaged record, or one that cannot be read, is answered as wrong but not counted.
    // Checks run one at a time, in the order asked, so a burst of them cannot outrun the
    // lock; a match found while the lock came on is refused.
    QCoro::Task<VerifyResult> verify(QString password);

    QCoro::Task<DbResult<void>> setBiometricEnabled(bool enabled);

    // True only when biometrics are switched on, the lock is not in force and the user
    // passed the machine's check. An answer that arrives after the lock came on (or the
    // switch went off) is refused. Passing resets nothing.
    QCoro::Task<bool> authenticateWithBiometrics(QString reason);
    // Ends a biometric check in progress (staff closed the card); it answers false.
    void cancelBiometrics();

    // Asks the machine afresh which biometry it offers, and publishes the answer.
    QCoro::Task<Biometry::Kind> refreshBiometry();

    // PBKDF2-HMAC-SHA256 of the password's UTF-8 bytes as they stand; none when OpenSSL fails.
    [[nodiscard]] static std::optional<QByteArray> deriveKey(const QByteArray &password,
                                                             const QByteArray &salt, int rounds);
    [[nodiscard]] static bool constantTimeEqual(const QByteArray &a, const QByteArray &b);

Q_SIGNALS:
    void hasPasswordChanged();
    void biometricEnabledChanged();
    void failedAttemptsChanged();
    void biometryChanged();

private:
    struct PasswordHash;

    struct CheckTurn;
    QCoro::Task<VerifyResult> checkPassword(QString password);
    void passCheckTurn();
    void setHasPassword(bool value);
    void setRecordUnreadable(bool value);
    void setBiometricEnabledValue(bool value);
    void setFailedAttempts(int value);
    void setBiometry(Biometry::Kind value);

    std::shared_ptr<KeychainStore> m_keychain;
    SettingsRepository m_settings;
    std::shared_ptr<Biometry> m_biometryLayer;
    bool m_hasPassword = false;
    bool m_recordUnreadable = false;
    bool m_checking = false;
    // Checks waiting for their turn, oldest first.
    std::deque<std::coroutine_handle<>> m_waitingChecks;
    bool m_biometricEnabled = false;
    int m_failedAttempts = 0;
    Biometry::Kind m_biometry = Biometry::Kind::none;
};
