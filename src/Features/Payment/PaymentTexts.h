#pragma once

#include "DesignSystem/Components/PixelAlertLook.h"
#include "Features/Payment/PaymentFailure.h"
#include "Features/Payment/PaymentPurpose.h"

#include <QList>
#include <QString>

#include <optional>

struct SessionState;

// The payment screen's fixed Indonesian texts, chosen by the payment's purpose, phase and
// failure; the screen shows them as they are.
namespace PaymentTexts {

// Where the payment stands, as far as the texts care.
enum class Stage { Creating, Waiting, Paid, Failed };

// One line of the order summary.
struct OrderRow {
    QString label;
    QString value;

    friend bool operator==(const OrderRow &, const OrderRow &) = default;
};

// The screen's headline: the step's own title, or the failure's title once the attempt
// failed.
[[nodiscard]] QString headline(Stage stage, PaymentFailure failure);
// The failure panel's message.
[[nodiscard]] QString failureMessage(PaymentFailure failure, PaymentPurpose purpose);
// "Coba lagi" where a retry can help; none after a cancel or an expiry.
[[nodiscard]] std::optional<QString> retryTitle(PaymentFailure failure);
[[nodiscard]] QString restartTitle(PaymentPurpose purpose);

[[nodiscard]] QString summaryTitle(Stage stage);
// The summary's two rows for the session as it stands (`state` may be null).
[[nodiscard]] QList<OrderRow> orderRows(PaymentPurpose purpose, const SessionState *state,
                                        qint64 amount);
[[nodiscard]] QString total(qint64 amount);

[[nodiscard]] QString qrTitle(PaymentPurpose purpose);
[[nodiscard]] QString instructions();
// The QR card's status line; empty once failed (the card is not shown then).
[[nodiscard]] QString status(Stage stage);
[[nodiscard]] KilapoTone statusTone(Stage stage);
// Minutes and seconds, "04:59"; a negative count shows "00:00".
[[nodiscard]] QString countdown(int seconds);

[[nodiscard]] QString cancelLink();
[[nodiscard]] QString cancelTitle();
[[nodiscard]] QString cancelMessage(PaymentPurpose purpose);
[[nodiscard]] QString keepPaying();
[[nodiscard]] QString confirmCancel();

} // namespace PaymentTexts
