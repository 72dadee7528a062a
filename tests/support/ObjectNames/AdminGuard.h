#pragma once

// objectNames of the admin unlock overlay and its card.
namespace ObjectNames::AdminGuard {
inline constexpr char adminGuardCard[] = "adminGuardCard";
inline constexpr char adminGuardOverlay[] = "adminGuardOverlay";
inline constexpr char biometricButton[] = "biometricButton";
inline constexpr char closeGuardButton[] = "closeGuardButton";
inline constexpr char guardBackdrop[] = "guardBackdrop";
inline constexpr char guardError[] = "guardError";
inline constexpr char guardPasswordField[] = "guardPasswordField";
inline constexpr char unlockButton[] = "unlockButton";
} // namespace ObjectNames::AdminGuard
