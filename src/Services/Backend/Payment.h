#pragma once

#include <QDateTime>
#include <QString>

// A QRIS payment the backend created for the booth.
struct Payment {
    QString id;          // the backend's payment transaction id
    qint64 amount = 0;   // from the backend's answer: what gets recorded as paid
    QString qrCode;      // the QRIS payload to show as a QR code
    QDateTime expiresAt; // end of the payment window, never more than 300 s after createdAt
    QDateTime createdAt; // when the backend's answer arrived

    friend bool operator==(const Payment &, const Payment &) = default;
};
