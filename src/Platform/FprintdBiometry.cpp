/*
 * Reaches fprintd over D-Bus, and every call goes through send(), which turns a dropped bus into
 * an error reply and otherwise awaits the asynchronous answer. availableKind() asks the manager
 * for the default reader, then asks that reader for the caller's enrolled fingers. evaluate()
 * claims the reader, listens for VerifyStatus, starts verifying and waits for evaluationEnded,
 * which cancel() or a final status emits. It then stops listening, stops the verification and
 * releases the reader. The first outcome stored in m_outcome wins.
 */
#include "Platform/FprintdBiometry.h"

#include <QCoro/QCoroSignal>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>

namespace {
// Texts are constants here: GCC 12 fails to compile some literals and braced lists inside
// coroutine bodies.
const QString managerPath = QStringLiteral("/net/reactivated/Fprint/Manager");
const QString managerInterface = QStringLiteral("net.reactivated.Fprint.Manager");
const QString deviceInterface = QStringLiteral("net.reactivated.Fprint.Device");
// fprintd takes the empty user name as the user who calls.
const QString currentUser;
const QString methodGetDefaultDevice = QStringLiteral("GetDefaultDevice");
const QString methodListEnrolledFingers = QStringLiteral("ListEnrolledFingers");
const QString methodClaim = QStringLiteral("Claim");
const QString methodVerifyStart = QStringLiteral("VerifyStart");
const QString methodVerifyStop = QStringLiteral("VerifyStop");
const QString methodRelease = QStringLiteral("Release");
const QString anyFinger = QStringLiteral("any");
const QString verifyStatusSignal = QStringLiteral("VerifyStatus");
const QString verifyMatch = QStringLiteral("verify-match");
// Each call gets five seconds before Qt answers it with an error reply.
constexpr int queryTimeoutMs = 5000;
} // namespace

FprintdBiometry::FprintdBiometry(QDBusConnection bus, QString service, QObject *parent)
    : Biometry(parent), m_bus(std::move(bus)), m_service(std::move(service)) {}

QDBusMessage FprintdBiometry::deviceCall(const QString &device, const QString &method,
                                         const QVariant &argument) const {
    QDBusMessage message =
        QDBusMessage::createMethodCall(m_service, device, deviceInterface, method);
    // An invalid argument means none is sent, as for VerifyStop and Release.
    if (argument.isValid())
        message << argument;
    return message;
}

QCoro::Task<QDBusMessage> FprintdBiometry::send(QDBusMessage message, int timeoutMs) {
    if (!m_bus.isConnected())
        co_return message.createErrorReply(QDBusError::Disconnected, QString());
    QDBusPendingCall pending = m_bus.asyncCall(message, timeoutMs);
    QDBusPendingCallWatcher watcher(pending);
    if (!watcher.isFinished())
        co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    co_return pending.reply();
}

QCoro::Task<std::optional<QString>> FprintdBiometry::defaultDevice() {
    const QDBusMessage reply =
        co_await send(QDBusMessage::createMethodCall(m_service, managerPath, managerInterface,
                                                     methodGetDefaultDevice),
                      queryTimeoutMs);
    // An error reply, or one without arguments, means there is no usable default reader.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        co_return std::nullopt;
    const QString path = qvariant_cast<QDBusObjectPath>(reply.arguments().first()).path();
    if (path.isEmpty())
        co_return std::nullopt;
    co_return path;
}

QCoro::Task<Biometry::Kind> FprintdBiometry::availableKind() {
    const std::optional<QString> device = co_await defaultDevice();
    if (!device)
        co_return Kind::none;
    const QDBusMessage reply = co_await send(
        deviceCall(*device, methodListEnrolledFingers, QVariant(currentUser)), queryTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        co_return Kind::none;
    // Only a non-empty list of enrolled fingers offers touchID.
    co_return reply.arguments().first().toStringList().isEmpty() ? Kind::none : Kind::touchID;
}

QCoro::Task<bool> FprintdBiometry::evaluate([[maybe_unused]] QString reason) {
    // fprintd has no prompt to show the reason in.
    if (m_evaluating)
        co_return false;
    // Set before the first await, so a cancel() during any of them is taken, and a second
    // evaluate() meanwhile answers false.
    m_evaluating = true;
    m_outcome.reset();

    const std::optional<QString> device = co_await defaultDevice();
    // A cancel() during the reader lookup ends the evaluation before the reader is claimed.
    if (!device || m_outcome) {
        m_evaluating = false;
        co_return false;
    }
    const QDBusMessage claimed =
        co_await send(deviceCall(*device, methodClaim, QVariant(currentUser)), queryTimeoutMs);
    if (claimed.type() != QDBusMessage::ReplyMessage) {
        m_evaluating = false;
        co_return false;
    }
    // Listening starts before VerifyStart is sent, so a status that arrives before its reply is
    // still heard.
    watchVerifyStatus(*device, true);
    bool started = false;
    if (!m_outcome) {
        const QDBusMessage reply = co_await send(
            deviceCall(*device, methodVerifyStart, QVariant(anyFinger)), queryTimeoutMs);
        started = reply.type() == QDBusMessage::ReplyMessage;
        // A refused start with no outcome yet counts as a failure, which also skips the wait
        // below.
        if (!started && !m_outcome)
            m_outcome = false;
    }
    // Once an outcome is set, evaluationEnded has already come or never will, so only an unset
    // outcome is waited for.
    if (!m_outcome)
        co_await qCoro(this, &FprintdBiometry::evaluationEnded);
    const bool matched = m_outcome.value_or(false);
    // m_evaluating stays true through the clean-up, so a new evaluate() answers false until the
    // reader is released.
    co_await finishVerification(*device, started);
    m_evaluating = false;
    co_return matched;
}

QCoro::Task<void> FprintdBiometry::finishVerification(QString device, bool started) {
    watchVerifyStatus(device, false);
    // VerifyStop follows only a start that succeeded, while Release always follows the claim, and
    // neither reply is checked.
    if (started)
        co_await send(deviceCall(device, methodVerifyStop), queryTimeoutMs);
    co_await send(deviceCall(device, methodRelease), queryTimeoutMs);
}

void FprintdBiometry::watchVerifyStatus(const QString &device, bool watch) {
    if (watch) {
        m_bus.connect(m_service, device, deviceInterface, verifyStatusSignal, this,
                      SLOT(onVerifyStatus(QString, bool)));
    } else {
        m_bus.disconnect(m_service, device, deviceInterface, verifyStatusSignal, this,
                         SLOT(onVerifyStatus(QString, bool)));
    }
}

void FprintdBiometry::cancel() {
    // Ignored when no verification is running or an outcome is already set.
    if (!m_evaluating || m_outcome)
        return;
    m_outcome = false;
    Q_EMIT evaluationEnded();
}

void FprintdBiometry::onVerifyStatus(const QString &result, bool done) {
    // Retry results ("verify-retry-scan", "verify-swipe-too-short", …) keep waiting.
    if (!done || !m_evaluating || m_outcome)
        return;
    // Any final status other than verify-match counts as no match.
    m_outcome = result == verifyMatch;
    Q_EMIT evaluationEnded();
}
