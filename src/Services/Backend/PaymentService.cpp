/*
 * Creates QRIS payments and reads their status through the KilapoAPI. Each call first reads the
 * current credentials and sends nothing without them. `create` turns the backend's answer into a
 * Payment whose window ends at most maximumWindowSeconds after the answer arrived. `status` maps
 * the backend's status text to a PaymentStatus. Client failures pass through unchanged, wrapped as
 * PaymentError::api.
 */
#include "Services/Backend/PaymentService.h"

#include "Services/Backend/BackendCredentialsStore.h"
#include "Services/Backend/KilapoAPI.h"

PaymentService::PaymentService(KilapoAPI &api, BackendCredentialsStore &credentials)
    : m_api(api), m_credentials(credentials) {}

QCoro::Task<tl::expected<Payment, PaymentError>> PaymentService::create(qint64 amount,
                                                                        QString customerName,
                                                                        QString customerEmail,
                                                                        QString sessionId) {
    const auto credentials = m_credentials.current();
    if (!credentials)
        co_return tl::unexpected(PaymentError::missingCredentials());

    // The session id goes as externalId, so a repeated create for one session carries the same
    // external id.
    PaymentCreateRequest request{amount,       std::move(customerName), std::move(customerEmail),
                                 std::nullopt, std::move(sessionId),    {credentials->deviceId}};
    const auto answer = co_await m_api.createPayment(std::move(request), credentials->accessKey);
    if (!answer)
        co_return tl::unexpected(PaymentError::api(answer.error()));

    // For an answer arriving at 09:30:00Z the fallback is 09:35:00Z: a backend expiresAt of
    // 09:40:00Z is ignored, 09:33:00Z is kept, and a missing one takes the fallback.
    const QDateTime createdAt = QDateTime::currentDateTimeUtc();
    const QDateTime fallback = createdAt.addSecs(maximumWindowSeconds);
    QDateTime expiresAt = fallback;
    if (answer->expiresAt && *answer->expiresAt < fallback)
        expiresAt = answer->expiresAt->toUTC();
    co_return Payment{answer->paymentTransactionId, answer->amount, answer->qrCode, expiresAt,
                      createdAt};
}

QCoro::Task<tl::expected<PaymentStatus, PaymentError>>
PaymentService::status(QString paymentTransactionId) {
    const auto credentials = m_credentials.current();
    if (!credentials)
        co_return tl::unexpected(PaymentError::missingCredentials());

    const auto answer = co_await m_api.checkTransaction(
        std::move(paymentTransactionId), credentials->accessKey, credentials->deviceId);
    if (!answer)
        co_return tl::unexpected(PaymentError::api(answer.error()));
    co_return PaymentStatusText::fromText(answer->status);
}
