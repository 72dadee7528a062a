#pragma once

#include "support/FakeBackendServer.h"

#include <QString>

// The operator's backend as a whole session meets it: every payment request is answered
// with a new pending QRIS payment for the amount asked, every status request with the word
// the test set, every photo e-mail request with success. Requests are recorded.
class BoothBackend : public FakeBackendServer {
    Q_OBJECT

public:
    static inline const QString payPath = QStringLiteral("/api/__internal__/kilapo/pay");
    static inline const QString checkPath =
        QStringLiteral("/api/__internal__/kilapo/transaction/check");
    static inline const QString emailPath =
        QStringLiteral("/api/__internal__/kilapo/email/photo-qr");
    // What the payments show as their QR code.
    static inline const QString qrisText =
        QStringLiteral("00020101021226590013ID.CO.QRIS.WWW0215ID10200000000KILAPO5802ID");

    explicit BoothBackend(QObject *parent = nullptr);

    // Every status request from now on answers this word ("pending", "paid", "failed", …).
    void setPaymentStatus(const QString &word) { m_status = word; }

private:
    [[nodiscard]] Response payAnswer(const Request &request);

    QString m_status = QStringLiteral("pending");
    int m_payments = 0;
};
