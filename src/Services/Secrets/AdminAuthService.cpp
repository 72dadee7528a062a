/*
 * Keeps the admin password as a PBKDF2-SHA256 record in the keychain, checks passwords against it
 * and counts failures. It exposes the password, biometric and failed-attempt state as Qt
 * properties. Key derivation runs on the QtConcurrent pool, and each coroutine checks a QPointer
 * to the service after an await, because the service may be destroyed while it waits. verify lets
 * one checkPassword run at a time, in arrival order, through CheckTurn and passCheckTurn, so the
 * failure count moves one check after another.
 */
#include "Services/Secrets/AdminAuthService.h"

#include "Shared/SecureRandom.h"

#include <QCoro/QCoroFuture>
#include <QJsonValue>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <openssl/evp.h>

#include <cmath>

// The stored record: {"salt": Base64, "iterations": integer, "hash": Base64}. Other keys are
// ignored. A record with a round count outside 1…maxRounds or a hash that is not
// keyLength bytes does not decode: it is damaged.
struct AdminAuthService::PasswordHash {
    QByteArray salt;
    int iterations = 0;
    QByteArray hash;

    static std::optional<PasswordHash> fromJson(const QJsonObject &json) {
        const QJsonValue salt = json.value(QLatin1String("salt"));
        const QJsonValue iterations = json.value(QLatin1String("iterations"));
        const QJsonValue hash = json.value(QLatin1String("hash"));
        if (!salt.isString() || !iterations.isDouble() || !hash.isString())
            return std::nullopt;
        const double rounds = iterations.toDouble();
        // JSON numbers are doubles, so the count must be integral as well as in range: 2.5, 0 and
        // anything above maxRounds are refused.
        if (rounds != std::floor(rounds) || rounds < 1 || rounds > double(maxRounds))
            return std::nullopt;
        // With AbortOnBase64DecodingErrors, a malformed string fails to decode instead of decoding
        // in part. Only the hash's length is checked.
        const auto options = QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors;
        const auto saltBytes = QByteArray::fromBase64Encoding(salt.toString().toLatin1(), options);
        const auto hashBytes = QByteArray::fromBase64Encoding(hash.toString().toLatin1(), options);
        if (!saltBytes || !hashBytes || hashBytes.decoded.size() != keyLength)
            return std::nullopt;
        return PasswordHash{saltBytes.decoded, int(rounds), hashBytes.decoded};
    }

    QJsonObject toJson() const {
        return {{QLatin1String("salt"), QString::fromLatin1(salt.toBase64())},
                {QLatin1String("iterations"), iterations},
                {QLatin1String("hash"), QString::fromLatin1(hash.toBase64())}};
    }
};

namespace {

// Derivations run off the GUI thread; the password bytes are wiped once used.
QFuture<std::optional<QByteArray>> startDerivation(const QString &password, const QByteArray &salt,
                                                   int rounds) {
    // The password is copied into the task as UTF-8, so the task needs nothing from the caller
    // once it has started.
    return QtConcurrent::run([utf8 = password.toUtf8(), salt, rounds]() mutable {
        auto key = AdminAuthService::deriveKey(utf8, salt, rounds);
        utf8.fill('\0');
        return key;
    });
}

} // namespace

AdminAuthService::AdminAuthService(std::shared_ptr<KeychainStore> keychain,
                                   SettingsRepository settings, std::shared_ptr<Biometry> biometry,
                                   QObject *parent)
    : QObject(parent), m_keychain(std::move(keychain)), m_settings(std::move(settings)),
      m_biometryLayer(std::move(biometry)) {}

std::optional<QByteArray> AdminAuthService::deriveKey(const QByteArray &password,
                                                      const QByteArray &salt, int rounds) {
    // PBKDF2 with HMAC-SHA256 fills exactly keyLength bytes. OpenSSL returns 1 on success, and any
    // other result gives nullopt.
    QByteArray key(keyLength, Qt::Uninitialized);
    const int done = PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                                       reinterpret_cast<const unsigned char *>(salt.constData()),
                                       int(salt.size()), rounds, EVP_sha256(), keyLength,
                                       reinterpret_cast<unsigned char *>(key.data()));
    if (done != 1)
        return std::nullopt;
    return key;
}

// Differing lengths return at once. Otherwise every byte pair is XORed into one accumulator with
// no early exit, so the time taken depends only on the length.
bool AdminAuthService::constantTimeEqual(const QByteArray &a, const QByteArray &b) {
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

QCoro::Task<void> AdminAuthService::load() {
    QPointer<AdminAuthService> self(this);
    const auto record = co_await m_keychain->read<PasswordHash>(KeychainStore::Key::adminPassword);
    if (!self)
        co_return;
    // hasPassword is true only for a read that succeeded and found a record; a failed read sets
    // recordUnreadable instead. Both setters signal hasPasswordChanged.
    setHasPassword(record.has_value() && record->has_value());
    setRecordUnreadable(!record.has_value());

    const auto enabled = co_await m_settings.boolValue(SettingsRepository::Key::biometricEnabled);
    if (!self)
        co_return;
    // A missing or unreadable setting counts as off.
    setBiometricEnabledValue(enabled.value_or(false));

    co_await refreshBiometry();
}

QCoro::Task<tl::expected<void, AdminAuthService::SetPasswordError>>
AdminAuthService::setPassword(QString password) {
    QPointer<AdminAuthService> self(this);
    // Each new password gets a fresh random salt. A failure of the random source is returned as a
    // keychain failure.
    const auto salt = SecureRandom::bytes(saltLength);
    if (!salt)
        co_return tl::unexpected(SetPasswordError{KeychainStore::Failure{salt.error()}});

    const std::optional<QByteArray> key = co_await startDerivation(password, *salt, roundsWritten);
    if (!key)
        co_return tl::unexpected(SetPasswordError{DerivationFailure{}});

    const PasswordHash record{*salt, roundsWritten, *key};
    const auto written = co_await m_keychain->write(record, KeychainStore::Key::adminPassword);
    // Each alternative of the keychain's error variant converts into SetPasswordError.
    if (!written) {
        co_return tl::unexpected(std::visit(
            [](const auto &error) -> SetPasswordError { return error; }, written.error()));
    }
    // The properties change only after a successful write and only while the service exists. The
    // failure count starts again at zero.
    if (self) {
        setRecordUnreadable(false);
        setHasPassword(true);
        setFailedAttempts(0);
    }
    co_return tl::expected<void, SetPasswordError>{};
}

// Waits, when a check is running, until that check hands this one the turn.
struct AdminAuthService::CheckTurn {
    AdminAuthService *service;
    // Ready at once when no check is running. Otherwise the coroutine's handle joins the queue,
    // and passCheckTurn resumes it later.
    bool await_ready() const noexcept { return !service->m_checking; }
    void await_suspend(std::coroutine_handle<> waiting) {
        service->m_waitingChecks.push_back(waiting);
    }
    void await_resume() const noexcept {}
};

QCoro::Task<AdminAuthService::VerifyResult> AdminAuthService::verify(QString password) {
    QPointer<AdminAuthService> self(this);
    CheckTurn turn{this};
    co_await turn;
    // passCheckTurn clears m_checking only when no check is waiting. The flag therefore stays set
    // across a handover, and a new verify cannot slip in between.
    m_checking = true;
    auto check = checkPassword(std::move(password));
    const VerifyResult result = co_await check;
    if (self)
        passCheckTurn();
    co_return result;
}

// The next waiting check starts on the next turn of the event loop, never inside the one
// ending, so a run of checks that end at once does not nest.
void AdminAuthService::passCheckTurn() {
    if (m_waitingChecks.empty()) {
        m_checking = false;
        return;
    }
    const std::coroutine_handle<> next = m_waitingChecks.front();
    m_waitingChecks.pop_front();
    // The service is the timer's context, so a handle is not resumed after the service is
    // destroyed.
    QTimer::singleShot(0, this, [next] { next.resume(); });
}

QCoro::Task<AdminAuthService::VerifyResult> AdminAuthService::checkPassword(QString password) {
    // A locked service answers before reading the keychain or deriving a key, so attempts made
    // while locked are not counted.
    if (isLocked())
        co_return VerifyResult::locked();

    QPointer<AdminAuthService> self(this);
    // A missing record, or a derivation that fails, returns wrongPassword with the current
    // attempts left and adds no failure.
    const auto record = co_await m_keychain->read<PasswordHash>(KeychainStore::Key::adminPassword);
    if (!self)
        co_return VerifyResult::locked();
    // Nothing to check against: not the user's fault, so not counted.
    if (!record || !record->has_value())
        co_return VerifyResult::wrongPassword(lockoutThreshold - m_failedAttempts);

    const PasswordHash &stored = **record;
    auto derivation = startDerivation(password, stored.salt, stored.iterations);
    const std::optional<QByteArray> key = co_await derivation;
    if (!self)
        co_return VerifyResult::locked();
    if (!key)
        co_return VerifyResult::wrongPassword(lockoutThreshold - m_failedAttempts);

    if (constantTimeEqual(*key, stored.hash)) {
        // The lock may have come on while the key was derived.
        if (isLocked())
            co_return VerifyResult::locked();
        setFailedAttempts(0);
        co_return VerifyResult::success();
    }
    // A mismatch adds one failure before the lock is checked, so the failure that makes isLocked
    // true returns locked rather than an attempts count. Otherwise the attempts left are
    // lockoutThreshold minus the new count, for example lockoutThreshold − 3 after the third
    // failure.
    setFailedAttempts(m_failedAttempts + 1);
    if (isLocked())
        co_return VerifyResult::locked();
    co_return VerifyResult::wrongPassword(lockoutThreshold - m_failedAttempts);
}

QCoro::Task<DbResult<void>> AdminAuthService::setBiometricEnabled(bool enabled) {
    QPointer<AdminAuthService> self(this);
    auto stored = co_await m_settings.set(SettingsRepository::Key::biometricEnabled, enabled);
    // The property follows the stored setting only when the write succeeded.
    if (stored && self)
        setBiometricEnabledValue(enabled);
    co_return stored;
}

QCoro::Task<bool> AdminAuthService::authenticateWithBiometrics(QString reason) {
    if (!m_biometricEnabled || isLocked())
        co_return false;
    QPointer<AdminAuthService> self(this);
    auto evaluation = m_biometryLayer->evaluate(reason);
    const bool passed = co_await evaluation;
    // The setting and the lock are checked again after the prompt, because either can change while
    // it is open. A prompt that passed then still yields false.
    if (!self || !m_biometricEnabled || isLocked())
        co_return false;
    co_return passed;
}

void AdminAuthService::cancelBiometrics() {
    m_biometryLayer->cancel();
}

QCoro::Task<Biometry::Kind> AdminAuthService::refreshBiometry() {
    QPointer<AdminAuthService> self(this);
    const Biometry::Kind kind = co_await m_biometryLayer->availableKind();
    // The kind is returned even when the service is gone; the property is set only while the
    // service exists.
    if (self)
        setBiometry(kind);
    co_return kind;
}

// Each setter signals only on a real change. setHasPassword and setRecordUnreadable share
// hasPasswordChanged.
void AdminAuthService::setHasPassword(bool value) {
    if (m_hasPassword == value)
        return;
    m_hasPassword = value;
    Q_EMIT hasPasswordChanged();
}

void AdminAuthService::setRecordUnreadable(bool value) {
    if (m_recordUnreadable == value)
        return;
    m_recordUnreadable = value;
    Q_EMIT hasPasswordChanged();
}

void AdminAuthService::setBiometricEnabledValue(bool value) {
    if (m_biometricEnabled == value)
        return;
    m_biometricEnabled = value;
    Q_EMIT biometricEnabledChanged();
}

void AdminAuthService::setFailedAttempts(int value) {
    if (m_failedAttempts == value)
        return;
    m_failedAttempts = value;
    Q_EMIT failedAttemptsChanged();
}

void AdminAuthService::setBiometry(Biometry::Kind value) {
    if (m_biometry == value)
        return;
    m_biometry = value;
    Q_EMIT biometryChanged();
}
