#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// How a payment attempt ended without being recorded:
// - Cancelled: the customer confirmed the cancel while the QR code was shown;
// - Expired: the payment window passed before it was paid;
// - Rejected: the backend reported the payment failed or cancelled;
// - Unavailable: no payment could be created (no session or package, nothing to pay for
//   extra prints, or the payment service failed);
// - SaveFailed: the payment succeeded (or staff skipped it) but recording it failed.
namespace PaymentFailures {
Q_NAMESPACE
QML_NAMED_ELEMENT(PaymentFailure)

enum class Failure { Cancelled, Expired, Rejected, Unavailable, SaveFailed };
Q_ENUM_NS(Failure)
} // namespace PaymentFailures

using PaymentFailure = PaymentFailures::Failure;
