#pragma once

// objectNames of the frames page, its cards, sheet, alerts and the designer's layer.
namespace ObjectNames::AdminFrames {
inline constexpr char adminFrames[] = "adminFrames";
inline constexpr char newFrameButton[] = "newFrameButton";
inline constexpr char framesError[] = "framesError";
inline constexpr char noFramesState[] = "noFramesState";
inline constexpr char noMatchState[] = "noMatchState";
inline constexpr char clearFiltersButton[] = "clearFiltersButton";
inline constexpr char framesGrid[] = "framesGrid";

// The filter card.
inline constexpr char filterCard[] = "filterCard";
inline constexpr char filterHeader[] = "filterHeader";
inline constexpr char filterCountBadge[] = "filterCountBadge";
inline constexpr char filterChevron[] = "filterChevron";
inline constexpr char filterRow[] = "filterRow";
inline constexpr char frameSearchField[] = "frameSearchField";
inline constexpr char sortPicker[] = "sortPicker";
inline constexpr char sortPickerMenu[] = "sortPickerMenu";
inline constexpr char resetFiltersButton[] = "resetFiltersButton";

// The new-frame sheet.
inline constexpr char newFrameSheet[] = "newFrameSheet";
inline constexpr char frameNameField[] = "frameNameField";
inline constexpr char categoryPicker[] = "categoryPicker";
inline constexpr char categoryPickerMenu[] = "categoryPickerMenu";

// The alerts.
inline constexpr char needsCategoryAlert[] = "needsCategoryAlert";
inline constexpr char openCategoriesButton[] = "openCategoriesButton";
inline constexpr char needsCategoryCancelButton[] = "needsCategoryCancelButton";
inline constexpr char deleteFrameAlert[] = "deleteFrameAlert";
inline constexpr char deleteFrameAlertMessage[] = "deleteFrameAlertMessage";
inline constexpr char confirmDeleteButton[] = "confirmDeleteButton";
inline constexpr char cancelDeleteButton[] = "cancelDeleteButton";

// The layer the designer opens in (its own names are under FrameDesigner).
inline constexpr char designerLayer[] = "designerLayer";

// Menu entries: a prefix and the 0-based index.
inline constexpr char sortOptionPrefix[] = "sortOption";
inline constexpr char categoryOptionPrefix[] = "categoryOption";

// Card parts: a prefix and the frame id.
inline constexpr char frameCardPrefix[] = "frameCard_";
inline constexpr char framePreviewButtonPrefix[] = "framePreviewButton_";
inline constexpr char framePreviewPrefix[] = "framePreview_";
inline constexpr char frameNamePrefix[] = "frameName_";
inline constexpr char frameCaptionPrefix[] = "frameCaption_";
inline constexpr char editFrameButtonPrefix[] = "editFrameButton_";
inline constexpr char deleteFrameButtonPrefix[] = "deleteFrameButton_";
inline constexpr char noSlotsBadgePrefix[] = "noSlotsBadge_";
inline constexpr char archivedBadgePrefix[] = "archivedBadge_";
} // namespace ObjectNames::AdminFrames
