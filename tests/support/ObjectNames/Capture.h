#pragma once

// objectNames of the capture screen, its camera frame and the slot chips.
// Each one as the QML spells it; screens add their own area file beside this one.
namespace ObjectNames::Capture {
inline constexpr char cameraColumn[] = "cameraColumn";
inline constexpr char cameraFeed[] = "cameraFeed";
inline constexpr char cameraFrame[] = "cameraFrame";
inline constexpr char captionPanel[] = "captionPanel";
inline constexpr char captionText[] = "captionText";
inline constexpr char captureMascot[] = "captureMascot";
inline constexpr char captureView[] = "captureView";
inline constexpr char chipSurface[] = "chipSurface";
inline constexpr char continueButton[] = "continueButton";
inline constexpr char countdown[] = "countdown";
inline constexpr char deniedMessage[] = "deniedMessage";
inline constexpr char emptyFrame[] = "emptyFrame";
inline constexpr char flashMessage[] = "flashMessage";
inline constexpr char frameColumn[] = "frameColumn";
inline constexpr char frameDrawing[] = "frameDrawing";
inline constexpr char framePanel[] = "framePanel";
inline constexpr char framePreview[] = "framePreview";
inline constexpr char liveLayers[] = "liveLayers";
inline constexpr char openSettingsButton[] = "openSettingsButton";
inline constexpr char retakeChips[] = "retakeChips";
inline constexpr char retryButton[] = "retryButton";
inline constexpr char shutterButton[] = "shutterButton";
inline constexpr char slotGuide[] = "slotGuide";
inline constexpr char startingText[] = "startingText";
inline constexpr char unavailableMessage[] = "unavailableMessage";

// Items a Repeater numbers from 0: the prefix, then the index (see ObjectNames::numbered).
inline constexpr char retakeChipPrefix[] = "retakeChip";
} // namespace ObjectNames::Capture
