#pragma once

// objectNames of the customer navigation, the standby screen, the stand-in screens and the
// customer failure panel. The standby screen's "Admin" is App's adminButton.
// Each one as the QML spells it; screens add their own area file beside this one.
namespace ObjectNames::SessionFlow {
inline constexpr char customerFailureView[] = "customerFailureView";
inline constexpr char customerFlowView[] = "customerFlowView";
inline constexpr char customerStack[] = "customerStack";
// Followed by the step's ordinal: "customerStep4" holds the capture screen.
inline constexpr char customerStepPrefix[] = "customerStep";
inline constexpr char failureButtons[] = "failureButtons";
inline constexpr char failureMascot[] = "failureMascot";
inline constexpr char failureMessage[] = "failureMessage";
inline constexpr char failureStack[] = "failureStack";
// The standby prompt's fade (not a control: tests read whether it runs).
inline constexpr char promptPulse[] = "promptPulse";
inline constexpr char restartButton[] = "restartButton";
inline constexpr char retryButton[] = "retryButton";
inline constexpr char standbyContent[] = "standbyContent";
inline constexpr char standbyLogo[] = "standbyLogo";
inline constexpr char standbyMascot[] = "standbyMascot";
inline constexpr char standbyPrompt[] = "standbyPrompt";
inline constexpr char standbyView[] = "standbyView";
} // namespace ObjectNames::SessionFlow
