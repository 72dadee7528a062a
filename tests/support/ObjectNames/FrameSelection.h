#pragma once

// objectNames of the frame selection screen: the chips, the carousel and its items, the
// continue button with its error line, the alert and the time-up panel's layer.
// Each one as the QML spells it; screens add their own area file beside this one.
namespace ObjectNames::FrameSelection {
inline constexpr char carouselDrag[] = "carouselDrag";
inline constexpr char categoryChipRow[] = "categoryChipRow";
inline constexpr char continueButton[] = "continueButton";
inline constexpr char frameAlert[] = "frameAlert";
inline constexpr char frameCarousel[] = "frameCarousel";
inline constexpr char frameChoice[] = "frameChoice";
inline constexpr char frameChoiceState[] = "frameChoiceState";
inline constexpr char frameMascot[] = "frameMascot";
inline constexpr char frameSelectionView[] = "frameSelectionView";
inline constexpr char frameTimeUpState[] = "frameTimeUpState";
inline constexpr char saveError[] = "saveError";

// Items a Repeater numbers from 0: the prefix, then the index (see ObjectNames::numbered).
// "categoryChip0" is "Semua"; "frameItem2" is the third frame of the filtered list.
inline constexpr char categoryChipPrefix[] = "categoryChip";
inline constexpr char frameItemPrefix[] = "frameItem";
} // namespace ObjectNames::FrameSelection
