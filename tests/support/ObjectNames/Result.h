#pragma once

// objectNames of the result screen.
namespace ObjectNames::Result {
inline constexpr char framePanel[] = "framePanel";
inline constexpr char framePlaceholder[] = "framePlaceholder";
inline constexpr char linkFailed[] = "linkFailed";
inline constexpr char linkLoading[] = "linkLoading";
inline constexpr char linkNotConnected[] = "linkNotConnected";
inline constexpr char liveLoading[] = "liveLoading";
inline constexpr char liveMissing[] = "liveMissing";
inline constexpr char livePanel[] = "livePanel";
inline constexpr char liveVideo[] = "liveVideo";
// The mode switch; its segments are "segment0" ("Live") and "segment1" ("Foto").
inline constexpr char modeSwitch[] = "modeSwitch";
inline constexpr char liveSegment[] = "segment0";
inline constexpr char photoSegment[] = "segment1";
inline constexpr char printButton[] = "printButton";
inline constexpr char qrCaption[] = "qrCaption";
inline constexpr char qrCard[] = "qrCard";
inline constexpr char qrImage[] = "qrImage";
inline constexpr char resultView[] = "resultView";
inline constexpr char retryLinkButton[] = "retryLinkButton";
inline constexpr char shareButton[] = "shareButton";
// The share panel "Bagikan" opens: its backdrop (a tap closes), card, code, hint and close.
inline constexpr char sharePanel[] = "sharePanel";
inline constexpr char sharePanelBackdrop[] = "sharePanelBackdrop";
inline constexpr char sharePanelCard[] = "sharePanelCard";
inline constexpr char shareQrImage[] = "shareQrImage";
inline constexpr char shareHint[] = "shareHint";
inline constexpr char sharePanelCloseButton[] = "sharePanelCloseButton";
inline constexpr char stillFrame[] = "stillFrame";
} // namespace ObjectNames::Result
