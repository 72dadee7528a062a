/*
 * Names the extra-print screen's items for tests: the ask and count dialogs, their mascots, the
 * accept, decline, cancel and submit buttons, the stepper and the failure panel. Each is a fixed
 * objectName string, and none takes a prefix or index.
 */
#pragma once

// objectNames of the extra-print screen.
namespace ObjectNames::ExtraPrint {
inline constexpr char acceptExtraPrintButton[] = "acceptExtraPrintButton";
inline constexpr char askDialog[] = "askDialog";
inline constexpr char askMascot[] = "askMascot";
inline constexpr char cancelCountButton[] = "cancelCountButton";
inline constexpr char countDialog[] = "countDialog";
inline constexpr char countMascot[] = "countMascot";
inline constexpr char declineExtraPrintButton[] = "declineExtraPrintButton";
inline constexpr char extraPrintFailure[] = "extraPrintFailure";
inline constexpr char extraPrintMascots[] = "extraPrintMascots";
inline constexpr char extraPrintStepper[] = "extraPrintStepper";
inline constexpr char extraPrintView[] = "extraPrintView";
inline constexpr char submitCountButton[] = "submitCountButton";
} // namespace ObjectNames::ExtraPrint
