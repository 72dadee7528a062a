#include "Features/SessionFlow/CustomerIdleReset.h"

CustomerIdleReset::CustomerIdleReset(QObject *parent) : QObject(parent) {}

CustomerIdleReset::~CustomerIdleReset() = default;

void CustomerIdleReset::setFlow(SessionFlowStore *flow) {
    if (m_flow == flow)
        return;
    if (m_flow)
        disconnect(m_flow, nullptr, this, nullptr);
    m_watch.reset();
    m_deliveryWatch.reset();
    m_flow = flow;
    if (m_flow) {
        m_watch = std::make_unique<IdleWatch>(m_flow->clock(), idleLimit);
        m_deliveryWatch =
            std::make_unique<IdleWatch>(m_flow->clock(), idleLimit + deliveryWaitLimit);
        connect(m_watch.get(), &IdleWatch::expired, this, &CustomerIdleReset::endWhenSettled);
        connect(m_deliveryWatch.get(), &IdleWatch::expired, this,
                &CustomerIdleReset::endWhenSettled);
        connect(m_flow, &SessionFlowStore::pathChanged, this, &CustomerIdleReset::followPath);
        connect(m_flow, &SessionFlowStore::isTimeUpChanged, this, &CustomerIdleReset::followTimeUp);
        connect(m_flow, &SessionFlowStore::holdsChanged, this, &CustomerIdleReset::endWhenSettled);
    }
    followPath();
    Q_EMIT flowChanged();
}

void CustomerIdleReset::setPaymentEndedUnpaid(bool ended) {
    if (ended == m_paymentEndedUnpaid)
        return;
    m_paymentEndedUnpaid = ended;
    // The count starts when the payment ends, and stops when a new one begins.
    if (m_flow && !m_flow->path().isEmpty() &&
        (m_flow->path().last() == SessionStep::payment ||
         m_flow->path().last() == SessionStep::extraPayment))
        followPath();
    Q_EMIT paymentEndedUnpaidChanged();
}

void CustomerIdleReset::noteActivity() {
    if (m_watch)
        m_watch->noteActivity();
    if (m_deliveryWatch)
        m_deliveryWatch->noteActivity();
}

bool CustomerIdleReset::watchesTopStep() const {
    if (!m_flow || m_flow->path().isEmpty())
        return false;
    switch (m_flow->path().last()) {
    case SessionStep::userInfo:
    case SessionStep::duration:
    case SessionStep::result:
    case SessionStep::extraPrint:
    case SessionStep::rating:
        return true;
    case SessionStep::payment:
    case SessionStep::extraPayment:
        return m_paymentEndedUnpaid;
    case SessionStep::frame:
        return m_flow->isTimeUp();
    case SessionStep::capture:
    case SessionStep::review:
        // The time-out moves these on by itself.
        return false;
    }
    return false;
}

void CustomerIdleReset::followPath() {
    if (!m_watch)
        return;
    if (watchesTopStep()) {
        m_watch->start();
        m_deliveryWatch->start();
    } else {
        m_watch->stop();
        m_deliveryWatch->stop();
    }
}

void CustomerIdleReset::followTimeUp() {
    // Only the frame step's count depends on the time; elsewhere the deadline passing is no
    // touch and must not start the count again.
    if (m_flow && !m_flow->path().isEmpty() && m_flow->path().last() == SessionStep::frame)
        followPath();
}

void CustomerIdleReset::endWhenSettled() {
    if (!m_watch || !m_watch->hasExpired() || !watchesTopStep())
        return;
    // What the customer is still owed goes out first; past the bound it goes on for its own
    // session after the reset (the result's jobs keep a copy of it).
    if (m_flow->holds(SessionFlowStore::Pending::delivery) && !m_deliveryWatch->hasExpired())
        return;
    m_watch->stop();
    m_deliveryWatch->stop();
    endSession();
}

void CustomerIdleReset::endSession() {
    // Time ran out before a frame was chosen: the customer's only way on is "Mulai dari
    // awal", which abandons the session; walking away ends it the same way.
    if (m_flow->path().last() == SessionStep::frame) {
        m_flow->reset();
        return;
    }
    auto ending = m_flow->completeUnrated();
    Q_UNUSED(ending)
}
