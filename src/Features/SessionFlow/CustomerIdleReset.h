#pragma once

#include "Features/SessionFlow/SessionFlowStore.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

// Sends the booth back to standby when a customer walks away before paying. While the
// details or the package step is on top, or the payment step once its payment has ended
// unpaid (the failure panel, with nobody waiting on anything), a touch or a key anywhere in
// the app's windows starts the count again; when the idle limit passes without one, the
// store is reset, which drops the typed name and e-mail so the next customer cannot inherit
// them. Nothing has been paid by then, so nothing is lost. A payment still pending keeps its
// own window, and nothing after a recorded payment is reset this way. Runs on the store's
// monotonic clock.
class CustomerIdleReset : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SessionFlowStore *flow READ flow WRITE setFlow NOTIFY flowChanged)
    // The payment screen on top says its session payment ended unpaid.
    Q_PROPERTY(bool paymentEndedUnpaid READ paymentEndedUnpaid WRITE setPaymentEndedUnpaid NOTIFY
                   paymentEndedUnpaidChanged)

public:
    static constexpr std::chrono::seconds idleLimit{120};

    explicit CustomerIdleReset(QObject *parent = nullptr);
    ~CustomerIdleReset() override;

    [[nodiscard]] SessionFlowStore *flow() const { return m_flow; }
    void setFlow(SessionFlowStore *flow);
    [[nodiscard]] bool paymentEndedUnpaid() const { return m_paymentEndedUnpaid; }
    void setPaymentEndedUnpaid(bool ended);
    // Whether a count runs, that is whether a watched step is on top.
    [[nodiscard]] bool isCounting() const { return m_count != nullptr; }

    // A touch or key: the count starts again, when one runs.
    void noteActivity();

Q_SIGNALS:
    void flowChanged();
    void paymentEndedUnpaidChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    [[nodiscard]] bool watchesTopStep() const;
    void followPath();
    void startCount();
    void expire();

    QPointer<SessionFlowStore> m_flow;
    bool m_paymentEndedUnpaid = false;
    // The running count's token: destroying it cancels the wake-up.
    std::unique_ptr<QObject> m_count;
};
