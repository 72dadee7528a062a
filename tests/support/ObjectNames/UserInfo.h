#pragma once

// objectNames of the customer details screen. The fields' inner input is DesignSystem's
// input; the button is "continueButton" as on the other customer screens.
// Each one as the QML spells it; screens add their own area file beside this one.
namespace ObjectNames::UserInfo {
inline constexpr char continueButton[] = "continueButton";
inline constexpr char emailField[] = "emailField";
inline constexpr char nameField[] = "nameField";
inline constexpr char userInfoForm[] = "userInfoForm";
inline constexpr char userInfoView[] = "userInfoView";
} // namespace ObjectNames::UserInfo
