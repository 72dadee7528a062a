#pragma once

// objectNames of the frame designer's canvas.
namespace ObjectNames::FrameDesigner {
inline constexpr char canvasContainer[] = "canvasContainer";
inline constexpr char frameCanvas[] = "frameCanvas";
inline constexpr char frameSheet[] = "frameSheet";
inline constexpr char overlay[] = "overlay";
inline constexpr char snapGuides[] = "snapGuides";
inline constexpr char selectionHandles[] = "selectionHandles";
inline constexpr char rotateHandle[] = "rotateHandle";
inline constexpr char rotateConnector[] = "rotateConnector";
inline constexpr char resizeHandleTopLeft[] = "resizeHandleTopLeft";
inline constexpr char resizeHandleTopRight[] = "resizeHandleTopRight";
inline constexpr char resizeHandleBottomRight[] = "resizeHandleBottomRight";
inline constexpr char resizeHandleBottomLeft[] = "resizeHandleBottomLeft";

// Items a Repeater numbers from 0 in placement order (see ObjectNames::numbered).
inline constexpr char slotBodyPrefix[] = "slotBody";
inline constexpr char slotLabelPrefix[] = "slotLabel";
} // namespace ObjectNames::FrameDesigner
