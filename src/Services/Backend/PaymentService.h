#pragma once

#include "Services/Backend/Payment.h"
#include "Services/Backend/PaymentError.h"
#include "Services/Backend/PaymentStatus.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <tl/expected.hpp>

class BackendCredentialsStore;
class KilapoAPI;

// QRIS payments on the operator's backend. Keeps no state: credentials are read afresh at
// every call, and without them nothing is sent.
class PaymentService {
public:
    // The longest a payment window may last, whatever the backend says.
    static constexpr qint64 maximumWindowSeconds = 300;

    PaymentService(KilapoAPI &api, BackendCredentialsStore &credentials);

    QCoro::Task<tl::expected<Payment, PaymentError>>
    create(qint64 amount, QString customerName, QString customerEmail, QString sessionId);
    QCoro::Task<tl::expected<PaymentStatus, PaymentError>> status(QString paymentTransactionId);

private:
    KilapoAPI &m_api;
    BackendCredentialsStore &m_credentials;
};
