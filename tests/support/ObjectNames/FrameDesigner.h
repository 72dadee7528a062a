/*
 * Holds the objectName strings tests use on the frame designer, in four groups: the screen and
 * toolbar, the side panel with its slot inspector, the two pickers and two confirmation alerts,
 * and the canvas with its handles. Fixed names each reach one item. Slot items come from a prefix
 * plus the slot's 0-based placement index, and picker rows come from a prefix plus an entry's
 * name. The layer the designer opens in is named in AdminFrames, not here.
 */
#pragma once

// objectNames of the frame designer: its screen, side panel, dialogs and canvas.
namespace ObjectNames::FrameDesigner {
// The screen and its toolbar.
inline constexpr char frameDesignerView[] = "frameDesignerView";
inline constexpr char designerBackButton[] = "designerBackButton";
inline constexpr char designerTitle[] = "designerTitle";
inline constexpr char designerSizeLine[] = "designerSizeLine";
inline constexpr char zoomOutButton[] = "zoomOutButton";
inline constexpr char zoomValue[] = "zoomValue";
inline constexpr char zoomInButton[] = "zoomInButton";
inline constexpr char fitButton[] = "fitButton";
inline constexpr char addSlotButton[] = "addSlotButton";
inline constexpr char designerSaveButton[] = "designerSaveButton";
inline constexpr char canvasArea[] = "canvasArea";
inline constexpr char canvasHint[] = "canvasHint";
inline constexpr char designerFocusSink[] = "designerFocusSink";

// The side panel.
inline constexpr char designerSidePanel[] = "designerSidePanel";
inline constexpr char designerError[] = "designerError";
inline constexpr char designerNameField[] = "designerNameField";
inline constexpr char frameWidthField[] = "frameWidthField";
inline constexpr char frameHeightField[] = "frameHeightField";
inline constexpr char sizeErrorText[] = "sizeErrorText";
inline constexpr char overlayPreview[] = "overlayPreview";
inline constexpr char noTransparencyBadge[] = "noTransparencyBadge";
inline constexpr char overlayPhotosButton[] = "overlayPhotosButton";
inline constexpr char overlayFilesButton[] = "overlayFilesButton";
inline constexpr char removeOverlayButton[] = "removeOverlayButton";
inline constexpr char slotCountText[] = "slotCountText";
inline constexpr char noSlotsText[] = "noSlotsText";
inline constexpr char listAddSlotButton[] = "listAddSlotButton";
inline constexpr char slotInspector[] = "slotInspector";
inline constexpr char inspectorTitle[] = "inspectorTitle";
// The inspector fields carry no slot index, unlike slotBodyPrefix and the other slot prefixes at
// the end.
inline constexpr char slotXField[] = "slotXField";
inline constexpr char slotYField[] = "slotYField";
inline constexpr char slotWidthField[] = "slotWidthField";
inline constexpr char slotHeightField[] = "slotHeightField";
inline constexpr char slotRotationField[] = "slotRotationField";
inline constexpr char inspectorMultiplyButton[] = "inspectorMultiplyButton";
inline constexpr char inspectorRemoveButton[] = "inspectorRemoveButton";

// The dialogs: the two pickers and the two confirmations.
inline constexpr char photosDialog[] = "photosDialog";
inline constexpr char filesDialog[] = "filesDialog";
// Inside either picker.
inline constexpr char pickerTitle[] = "pickerTitle";
inline constexpr char pickerFolder[] = "pickerFolder";
inline constexpr char pickerUpButton[] = "pickerUpButton";
inline constexpr char pickerList[] = "pickerList";
inline constexpr char pickerEmpty[] = "pickerEmpty";
inline constexpr char pickerCancelButton[] = "pickerCancelButton";
inline constexpr char pickerOpenButton[] = "pickerOpenButton";
// A picker's row: "pickerRow_" and the file's or folder's name.
inline constexpr char pickerRowPrefix[] = "pickerRow_";
// These are the two confirmations: discardAlert with its discard and keep-editing buttons, and
// removeAlert with its confirm and cancel buttons.
inline constexpr char discardAlert[] = "discardAlert";
inline constexpr char discardChangesButton[] = "discardChangesButton";
inline constexpr char keepEditingButton[] = "keepEditingButton";
inline constexpr char removeAlert[] = "removeAlert";
inline constexpr char confirmRemoveButton[] = "confirmRemoveButton";
inline constexpr char cancelRemoveButton[] = "cancelRemoveButton";

// The canvas.
inline constexpr char canvasContainer[] = "canvasContainer";
inline constexpr char frameCanvas[] = "frameCanvas";
inline constexpr char frameSheet[] = "frameSheet";
inline constexpr char overlay[] = "overlay";
inline constexpr char snapGuides[] = "snapGuides";
inline constexpr char selectionHandles[] = "selectionHandles";
inline constexpr char rotateHandle[] = "rotateHandle";
inline constexpr char rotateConnector[] = "rotateConnector";
// The four resize handles are named by corner, in clockwise order from the top left.
inline constexpr char resizeHandleTopLeft[] = "resizeHandleTopLeft";
inline constexpr char resizeHandleTopRight[] = "resizeHandleTopRight";
inline constexpr char resizeHandleBottomRight[] = "resizeHandleBottomRight";
inline constexpr char resizeHandleBottomLeft[] = "resizeHandleBottomLeft";

// Items a Repeater numbers from 0 in placement order (see ObjectNames::numbered).
inline constexpr char slotBodyPrefix[] = "slotBody";
// These prefixes have no separator, so the third placed slot gives "slotBody2", "slotLabel2" and
// "slotRow2".
inline constexpr char slotLabelPrefix[] = "slotLabel";
inline constexpr char slotRowPrefix[] = "slotRow";
// This prefix shares the same placement index, so "multiplySlotButton2" belongs to the slot whose
// row is "slotRow2".
inline constexpr char multiplySlotButtonPrefix[] = "multiplySlotButton";
} // namespace ObjectNames::FrameDesigner
