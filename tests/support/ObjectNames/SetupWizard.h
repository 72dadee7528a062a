/*
 * Names each item of the setup wizard and its onboarding layout as the QML spells it in
 * objectName, so a test can find the item by that string. A name that drifts from the QML makes
 * the lookup come back empty. The namespace only separates names in a test's source. A spelling
 * shared with another area, such as finishButton or continueButton, is the same string to the
 * scene.
 */
#pragma once

// objectNames of the setup wizard and its onboarding layout.
namespace ObjectNames::SetupWizard {
inline constexpr char biometricStep[] = "biometricStep";
inline constexpr char brandPanel[] = "brandPanel";
inline constexpr char card[] = "card";
inline constexpr char checklist[] = "checklist";
inline constexpr char confirmationField[] = "confirmationField";
inline constexpr char connectDriveButton[] = "connectDriveButton";
inline constexpr char connectDriveUnavailableNote[] = "connectDriveUnavailableNote";
inline constexpr char contentColumn[] = "contentColumn";
inline constexpr char continueButton[] = "continueButton";
inline constexpr char currentPasswordField[] = "currentPasswordField";
inline constexpr char driveConnectedRow[] = "driveConnectedRow";
inline constexpr char driveNote[] = "driveNote";
inline constexpr char driveStep[] = "driveStep";
// Spelled exactly like ObjectNames::Review::finishButton, so only the screen that is loaded
// decides which button a lookup finds.
inline constexpr char finishButton[] = "finishButton";
inline constexpr char finishStep[] = "finishStep";
inline constexpr char heading[] = "heading";
inline constexpr char keepPasswordButton[] = "keepPasswordButton";
inline constexpr char notNowButton[] = "notNowButton";
inline constexpr char passwordField[] = "passwordField";
inline constexpr char passwordStep[] = "passwordStep";
inline constexpr char savePasswordButton[] = "savePasswordButton";
inline constexpr char setupWizard[] = "setupWizard";
inline constexpr char skipDriveButton[] = "skipDriveButton";
inline constexpr char stepList[] = "stepList";
inline constexpr char turnOnBiometricButton[] = "turnOnBiometricButton";
inline constexpr char wizardError[] = "wizardError";

// Items a Repeater names from a prefix: "step_" and the step's id; "rule" and its index.
inline constexpr char stepPrefix[] = "step_";
// Has no trailing underscore, so the index follows directly: the first rule is "rule0".
inline constexpr char rulePrefix[] = "rule";
} // namespace ObjectNames::SetupWizard
