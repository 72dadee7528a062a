#pragma once

#include <QString>

enum class PaymentStatus { pending, paid, failed, cancelled };

namespace PaymentStatusText {
[[nodiscard]] QString toText(PaymentStatus status);
// The backend's wording, compared without regard to case; any other text, the empty one
// included, reads as pending.
[[nodiscard]] PaymentStatus fromText(const QString &text);
} // namespace PaymentStatusText
