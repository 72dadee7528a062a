/*
 * Wires the fake backend's three routes. Payment requests go through payAnswer, which numbers each
 * payment. Status checks echo the requested transaction id with the current status word. E-mail
 * requests always get one fixed success reply.
 */
#include "support/BoothBackend.h"

#include <QJsonObject>

BoothBackend::BoothBackend(QObject *parent) : FakeBackendServer(parent) {
    handle("POST", payPath, [this](const Request &request) { return payAnswer(request); });
    handle("POST", checkPath, [this](const Request &request) {
        const QString id = request.json().value(QStringLiteral("paymentTransactionId")).toString();
        return Response::json(
            200, QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("status"), m_status}});
    });
    respond("POST", emailPath,
            Response::json(200, QJsonObject{{QStringLiteral("message"), QStringLiteral("sent")}}));
}

FakeHttpServer::Response BoothBackend::payAnswer(const Request &request) {
    // Counted before use, so the first payment is tx-1, the second tx-2, and ids never repeat
    // within one backend.
    ++m_payments;
    // No expiry named: the booth gives the payment its full window.
    const QJsonObject answer{
        {QStringLiteral("paymentTransactionId"), QStringLiteral("tx-%1").arg(m_payments)},
        {QStringLiteral("status"), QStringLiteral("PENDING")},
        {QStringLiteral("amount"), request.json().value(QStringLiteral("amount"))},
        {QStringLiteral("qrCode"), qrisText},
    };
    return Response::json(200, answer);
}
