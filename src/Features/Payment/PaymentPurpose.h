#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Which payment a PaymentViewModel runs: the package payment of a session, or the payment
// for extra prints. QML names them PaymentPurpose.Session and PaymentPurpose.ExtraPrint.
namespace PaymentPurposes {
Q_NAMESPACE
QML_NAMED_ELEMENT(PaymentPurpose)

enum class Purpose { Session, ExtraPrint };
Q_ENUM_NS(Purpose)
} // namespace PaymentPurposes

using PaymentPurpose = PaymentPurposes::Purpose;
