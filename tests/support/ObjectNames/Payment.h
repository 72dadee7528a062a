/*
 * Names the payment screen's items for tests: the QR card, the order summary and countdown, the
 * cancel dialog with its layer and buttons, and a skip hotspot with its handler, each under one
 * fixed string. paymentGuardLayer and paymentGuardLoader pair a layer with a loader, in the same
 * way as App's guardLayer and guardLoader.
 */
#pragma once

// objectNames of the payment screen. Its failure panel is SessionFlow's customerFailureView
// (retryButton, restartButton); the unlock card is AdminGuard's.
namespace ObjectNames::Payment {
inline constexpr char cancelDialog[] = "cancelDialog";
inline constexpr char cancelDialogLayer[] = "cancelDialogLayer";
inline constexpr char cancelPaymentLink[] = "cancelPaymentLink";
inline constexpr char cancelUnderline[] = "cancelUnderline";
inline constexpr char confirmCancelButton[] = "confirmCancelButton";
inline constexpr char countdownTimer[] = "countdownTimer";
inline constexpr char keepPayingButton[] = "keepPayingButton";
inline constexpr char orderColumn[] = "orderColumn";
inline constexpr char orderSummary[] = "orderSummary";
inline constexpr char paymentContent[] = "paymentContent";
inline constexpr char paymentGuardLayer[] = "paymentGuardLayer";
inline constexpr char paymentGuardLoader[] = "paymentGuardLoader";
inline constexpr char paymentMascot[] = "paymentMascot";
inline constexpr char paymentRow[] = "paymentRow";
inline constexpr char paymentView[] = "paymentView";
inline constexpr char qrCard[] = "qrCard";
inline constexpr char qrPayment[] = "qrPayment";
inline constexpr char skipHotspot[] = "skipHotspot";
inline constexpr char skipHotspotHandler[] = "skipHotspotHandler";
} // namespace ObjectNames::Payment
