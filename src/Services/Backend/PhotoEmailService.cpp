/*
 * Sends a customer's photo link through the backend using the current credentials. Having no
 * credentials gives missingCredentials, and any client failure is wrapped as PaymentError::api.
 */
#include "Services/Backend/PhotoEmailService.h"

#include "Services/Backend/BackendCredentialsStore.h"
#include "Services/Backend/KilapoAPI.h"

PhotoEmailService::PhotoEmailService(KilapoAPI &api, BackendCredentialsStore &credentials)
    : m_api(api), m_credentials(credentials) {}

QCoro::Task<tl::expected<void, PaymentError>>
PhotoEmailService::send(QString to, QString customerName, QString packageName, qint64 amount,
                        QUrl photoURL) {
    const auto credentials = m_credentials.current();
    if (!credentials)
        co_return tl::unexpected(PaymentError::missingCredentials());

    // The one address becomes a one-element list. The URL is sent fully percent-encoded, so a
    // space in the link goes as %20.
    PhotoEmailRequest request{
        credentials->deviceId,  {std::move(to)}, std::move(customerName),
        std::move(packageName), amount,          photoURL.toString(QUrl::FullyEncoded)};
    const auto sent = co_await m_api.sendPhotoEmail(std::move(request), credentials->accessKey);
    if (!sent)
        co_return tl::unexpected(PaymentError::api(sent.error()));
    co_return tl::expected<void, PaymentError>();
}
