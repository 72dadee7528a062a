#pragma once

// objectNames of the review screen: the filter carousel and its cards, the mirror switch,
// "Sempurna" with its error line, and the frame panel with its retake chips (named by the
// chips themselves, see ObjectNames::Capture::retakeChipPrefix).
// Each one as the QML spells it; screens add their own area file beside this one.
namespace ObjectNames::Review {
inline constexpr char filterCarousel[] = "filterCarousel";
inline constexpr char filterDrag[] = "filterDrag";
inline constexpr char filterHeading[] = "filterHeading";
inline constexpr char filterPanel[] = "filterPanel";
inline constexpr char finishButton[] = "finishButton";
inline constexpr char frameBorder[] = "frameBorder";
inline constexpr char frameDrawing[] = "frameDrawing";
inline constexpr char framePanel[] = "framePanel";
inline constexpr char framePlaceholder[] = "framePlaceholder";
inline constexpr char framePreview[] = "framePreview";
inline constexpr char mirrorSwitch[] = "mirrorSwitch";
inline constexpr char retakeChips[] = "retakeChips";
inline constexpr char reviewControls[] = "reviewControls";
inline constexpr char reviewMascot[] = "reviewMascot";
inline constexpr char reviewRow[] = "reviewRow";
inline constexpr char reviewView[] = "reviewView";
inline constexpr char saveError[] = "saveError";

// Followed by the filter's id: "filterCard_vintage".
inline constexpr char filterCardPrefix[] = "filterCard_";
} // namespace ObjectNames::Review
