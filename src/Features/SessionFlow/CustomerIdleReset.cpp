#include "Features/SessionFlow/CustomerIdleReset.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

CustomerIdleReset::CustomerIdleReset(QObject *parent) : QObject(parent) {
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

CustomerIdleReset::~CustomerIdleReset() {
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void CustomerIdleReset::setFlow(SessionFlowStore *flow) {
    if (m_flow == flow)
        return;
    if (m_flow)
        disconnect(m_flow, nullptr, this, nullptr);
    m_flow = flow;
    if (m_flow)
        connect(m_flow, &SessionFlowStore::pathChanged, this, &CustomerIdleReset::followPath);
    followPath();
    Q_EMIT flowChanged();
}

void CustomerIdleReset::setPaymentEndedUnpaid(bool ended) {
    if (ended == m_paymentEndedUnpaid)
        return;
    m_paymentEndedUnpaid = ended;
    // The count starts when the payment ends, and stops when a new one begins.
    if (m_flow && !m_flow->path().isEmpty() && m_flow->path().last() == SessionStep::payment)
        followPath();
    Q_EMIT paymentEndedUnpaidChanged();
}

void CustomerIdleReset::noteActivity() {
    if (m_count)
        startCount();
}

bool CustomerIdleReset::eventFilter(QObject *watched, QEvent *event) {
    // Every press and key reaches its window first; the items it goes on to are not counted
    // again.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        if (qobject_cast<QWindow *>(watched))
            noteActivity();
        break;
    default:
        break;
    }
    return false;
}

bool CustomerIdleReset::watchesTopStep() const {
    if (!m_flow || m_flow->path().isEmpty())
        return false;
    const SessionStep top = m_flow->path().last();
    return top == SessionStep::userInfo || top == SessionStep::duration ||
           (top == SessionStep::payment && m_paymentEndedUnpaid);
}

void CustomerIdleReset::followPath() {
    if (watchesTopStep())
        startCount();
    else
        m_count.reset();
}

void CustomerIdleReset::startCount() {
    m_count = std::make_unique<QObject>();
    const auto &clock = m_flow->clock();
    clock->wakeAt(clock->now() + idleLimit, m_count.get(), [this] { expire(); });
}

void CustomerIdleReset::expire() {
    // The clock is still calling out through this token: let it go once the call has ended.
    m_count.release()->deleteLater();
    if (watchesTopStep())
        m_flow->reset();
}
