#pragma once

#include "Features/SessionFlow/SessionFlowStore.h"
#include "Platform/IdleWatch.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

// Sends the booth back to standby when a customer walks away, so the next one inherits no
// name, no e-mail and no stranger's photos or links. It watches every customer screen where
// nobody waits on the booth: the details and package steps, a payment (the session's or the
// extra prints') once it has ended unpaid (the failure panel), the result with or without its
// share panel, the extra-prints offer, the rating, and the frame step once the time is up.
// A touch or a key anywhere in the app's windows starts the count again; when the idle limit
// passes without one, the reset waits for what the customer is still owed (the result's
// render and upload requests, its link and e-mail), then ends the session as the rating's end
// does, with no rating (SessionFlowStore::completeUnrated). That wait is bounded: a delivery
// still under way after deliveryWaitLimit (a keyring or a server that never answers) goes on
// for its own session after the reset, and the next customer never sees this one's. On the
// frame step after time-up nothing was made for the customer: the session ends as the
// panel's "Mulai dari awal" ends it, abandoned (the store's reset, the row left unrated and
// not completed). A payment still pending keeps its own window, and a paid payment that
// could not be saved is never reset this way. Runs on the store's monotonic clock.
class CustomerIdleReset : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SessionFlowStore *flow READ flow WRITE setFlow NOTIFY flowChanged)
    // The payment screen on top says its payment ended unpaid.
    Q_PROPERTY(bool paymentEndedUnpaid READ paymentEndedUnpaid WRITE setPaymentEndedUnpaid NOTIFY
                   paymentEndedUnpaidChanged)

public:
    static constexpr std::chrono::seconds idleLimit{120};
    // How long after the idle limit the reset waits for a delivery still under way.
    static constexpr std::chrono::minutes deliveryWaitLimit{3};

    explicit CustomerIdleReset(QObject *parent = nullptr);
    ~CustomerIdleReset() override;

    [[nodiscard]] SessionFlowStore *flow() const { return m_flow; }
    void setFlow(SessionFlowStore *flow);
    [[nodiscard]] bool paymentEndedUnpaid() const { return m_paymentEndedUnpaid; }
    void setPaymentEndedUnpaid(bool ended);
    // Whether a count runs, that is whether a watched step is on top and the limit has not
    // passed yet.
    [[nodiscard]] bool isCounting() const { return m_watch && m_watch->isRunning(); }

    // A touch or key: the count starts again, when one runs.
    void noteActivity();

Q_SIGNALS:
    void flowChanged();
    void paymentEndedUnpaidChanged();

private:
    [[nodiscard]] bool watchesTopStep() const;
    void followPath();
    void followTimeUp();
    // Ends the session once the limit has passed and nothing is still under way for it, or
    // the wait for it has run out.
    void endWhenSettled();
    void endSession();

    QPointer<SessionFlowStore> m_flow;
    bool m_paymentEndedUnpaid = false;
    std::unique_ptr<IdleWatch> m_watch;
    // Counts the same touches to idleLimit + deliveryWaitLimit: once it has expired, a
    // delivery still under way no longer holds the reset.
    std::unique_ptr<IdleWatch> m_deliveryWatch;
};
