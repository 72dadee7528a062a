#pragma once

// objectNames of the booth's window and root view: phases, the admin layers,
// the database error screen and the on-screen keyboard.
// Each one as the QML spells it; screens add their own area file beside this one.
namespace ObjectNames::App {
inline constexpr char adminButton[] = "adminButton";
inline constexpr char adminCover[] = "adminCover";
inline constexpr char databaseErrorIcon[] = "databaseErrorIcon";
inline constexpr char databaseErrorMessage[] = "databaseErrorMessage";
inline constexpr char databaseErrorTitle[] = "databaseErrorTitle";
inline constexpr char databaseErrorView[] = "databaseErrorView";
inline constexpr char exitAdminButton[] = "exitAdminButton";
inline constexpr char guardLayer[] = "guardLayer";
inline constexpr char guardLoader[] = "guardLoader";
// The key on the keyboard's letter and symbol pages that puts it away.
inline constexpr char hideKeyboardKey[] = "hideKeyboardKey";
inline constexpr char keyboard[] = "keyboard";
inline constexpr char keyboardDismissArea[] = "keyboardDismissArea";
inline constexpr char loadingPhase[] = "loadingPhase";
inline constexpr char loadingSurface[] = "loadingSurface";
inline constexpr char readyPhase[] = "readyPhase";
inline constexpr char rootView[] = "rootView";
inline constexpr char setupPhase[] = "setupPhase";
} // namespace ObjectNames::App
