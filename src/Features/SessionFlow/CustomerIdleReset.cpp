#include "Features/SessionFlow/CustomerIdleReset.h"

CustomerIdleReset::CustomerIdleReset(QObject *parent) : QObject(parent) {}

CustomerIdleReset::~CustomerIdleReset() = default;

void CustomerIdleReset::setFlow(SessionFlowStore *flow) {
    if (m_flow == flow)
        return;
    if (m_flow)
        disconnect(m_flow, nullptr, this, nullptr);
    m_watch.reset();
    m_flow = flow;
    if (m_flow) {
        m_watch = std::make_unique<IdleWatch>(m_flow->clock(), idleLimit);
        connect(m_watch.get(), &IdleWatch::expired, this, &CustomerIdleReset::endWhenSettled);
        connect(m_flow, &SessionFlowStore::pathChanged, this, &CustomerIdleReset::followPath);
        connect(m_flow, &SessionFlowStore::isTimeUpChanged, this, &CustomerIdleReset::followPath);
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
    if (watchesTopStep())
        m_watch->start();
    else
        m_watch->stop();
}

void CustomerIdleReset::endWhenSettled() {
    if (!m_watch || !m_watch->hasExpired() || !watchesTopStep() ||
        m_flow->holds(SessionFlowStore::Pending::delivery))
        return;
    m_watch->stop();
    auto ending = m_flow->completeUnrated();
    Q_UNUSED(ending)
}
