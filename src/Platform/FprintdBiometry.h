#pragma once

#include "Platform/Biometry.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <optional>

// Fingerprint unlock through fprintd on the system bus: the default reader with at least
// one enrolled finger of the user who runs the booth offers `touchID`. Without fprintd, a
// reader or an enrolled finger the answer is `none`.
//
// fprintd shows nothing on screen, so the reason text is not displayed by this layer: the
// screen that asks shows its own. A verification waits for a finger until it matches, fails
// for good, or `cancel()` ends it.
class FprintdBiometry final : public Biometry {
    Q_OBJECT

public:
    explicit FprintdBiometry(QDBusConnection bus = QDBusConnection::systemBus(),
                             QString service = QStringLiteral("net.reactivated.Fprint"),
                             QObject *parent = nullptr);

    QCoro::Task<Kind> availableKind() override;
    QCoro::Task<bool> evaluate(QString reason) override;
    void cancel() override;

Q_SIGNALS:
    // Internal: the verification in progress has its outcome.
    void evaluationEnded();

private Q_SLOTS:
    void onVerifyStatus(const QString &result, bool done);

private:
    QDBusMessage deviceCall(const QString &device, const QString &method,
                            const QVariant &argument = QVariant()) const;
    QCoro::Task<QDBusMessage> send(QDBusMessage message, int timeoutMs);
    QCoro::Task<std::optional<QString>> defaultDevice();
    void watchVerifyStatus(const QString &device, bool watch);
    QCoro::Task<void> finishVerification(QString device, bool started);

    QDBusConnection m_bus;
    QString m_service;
    bool m_evaluating = false;
    std::optional<bool> m_outcome;
};
