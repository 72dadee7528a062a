#pragma once

#include "Services/Backend/PaymentError.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <tl/expected.hpp>

class BackendCredentialsStore;
class KilapoAPI;

// Asks the operator's backend to e-mail a customer the link to their photos. Whether a
// session's e-mail went out is the caller's to record.
class PhotoEmailService {
public:
    PhotoEmailService(KilapoAPI &api, BackendCredentialsStore &credentials);

    // Fails with missingCredentials (and sends nothing) when none are held, otherwise with
    // the client's error unchanged.
    QCoro::Task<tl::expected<void, PaymentError>>
    send(QString to, QString customerName, QString packageName, qint64 amount, QUrl photoURL);

private:
    KilapoAPI &m_api;
    BackendCredentialsStore &m_credentials;
};
