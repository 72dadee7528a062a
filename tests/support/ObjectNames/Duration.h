#pragma once

// objectNames of the package screen.
// Each one as the QML spells it; screens add their own area file beside this one.
namespace ObjectNames::Duration {
// Followed by the card's place on the page: "packageCard0" is the first.
inline constexpr char packageCardPrefix[] = "packageCard";
inline constexpr char continueButton[] = "continueButton";
inline constexpr char durationView[] = "durationView";
inline constexpr char packageCards[] = "packageCards";
inline constexpr char packageChoice[] = "packageChoice";
inline constexpr char packageMascot[] = "packageMascot";
inline constexpr char packageNotice[] = "packageNotice";
inline constexpr char packagePagination[] = "packagePagination";
} // namespace ObjectNames::Duration
