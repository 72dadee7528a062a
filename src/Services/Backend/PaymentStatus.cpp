/*
 * Maps PaymentStatus to the backend's lower-case wording and back. fromText compares against
 * toText, so both directions share one spelling.
 */
#include "Services/Backend/PaymentStatus.h"

#include <array>

namespace PaymentStatusText {

QString toText(PaymentStatus status) {
    switch (status) {
    case PaymentStatus::pending:
        return QStringLiteral("pending");
    case PaymentStatus::paid:
        return QStringLiteral("paid");
    case PaymentStatus::failed:
        return QStringLiteral("failed");
    case PaymentStatus::cancelled:
        return QStringLiteral("cancelled");
    }
    return {};
}

PaymentStatus fromText(const QString &text) {
    // Lower-casing first lets "PAID" or "Paid" match; an unmatched text such as "expired" falls
    // through to pending.
    const QString lowered = text.toLower();
    for (const PaymentStatus status : std::array{PaymentStatus::pending, PaymentStatus::paid,
                                                 PaymentStatus::failed, PaymentStatus::cancelled}) {
        if (lowered == toText(status))
            return status;
    }
    return PaymentStatus::pending;
}

} // namespace PaymentStatusText
