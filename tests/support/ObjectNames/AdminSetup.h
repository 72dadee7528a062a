/*
 * Names the setup page's cards, buttons, switch, error line, wizard cover and setting text parts
 * for tests by exact objectName. No entry here takes an id or index suffix, so each is looked up
 * by its fixed string.
 */
#pragma once

// objectNames of the setup page.
namespace ObjectNames::AdminSetup {
inline constexpr char adminSetup[] = "adminSetup";
inline constexpr char biometricCard[] = "biometricCard";
inline constexpr char biometricRow[] = "biometricRow";
inline constexpr char biometricSwitch[] = "biometricSwitch";
inline constexpr char changePasswordButton[] = "changePasswordButton";
inline constexpr char passwordCard[] = "passwordCard";
inline constexpr char runSetupButton[] = "runSetupButton";
inline constexpr char settingDetail[] = "settingDetail";
inline constexpr char settingSymbol[] = "settingSymbol";
inline constexpr char settingTitle[] = "settingTitle";
inline constexpr char setupError[] = "setupError";
inline constexpr char wizardCard[] = "wizardCard";
inline constexpr char wizardCover[] = "wizardCover";
} // namespace ObjectNames::AdminSetup
