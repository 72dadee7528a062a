import QtQuick
import QtQuick.Shapes
import Kilapo.DesignSystem
import Kilapo.Features.FrameDesigner

// The designer's editing surface: the frame at the model's zoom with its slots, clones,
// overlay, labels, snap guides and the selection's handles. Handlers only forward points
// measured in the frame sheet; FrameCanvasGestures does the arithmetic and the model keeps
// every edit.
Item {
    id: root

    required property FrameDesignerViewModel model
    // Offset of the frame from the centre of the canvas, in points.
    property alias pan: canvasGestures.pan
    readonly property real sheetWidth: Math.max(0, root.model.width) * root.model.zoom
    readonly property real sheetHeight: Math.max(0, root.model.height) * root.model.zoom

    FrameCanvasGestures {
        id: canvasGestures
        model: root.model
    }

    Rectangle {
        id: container
        objectName: "canvasContainer"
        anchors.fill: parent
        color: KilapoColor.surface
        clip: true

        TapHandler {
            objectName: "containerTap"
            onTapped: root.model.clearSelection()
        }

        DragHandler {
            id: panner
            objectName: "panHandler"
            target: null
            dragThreshold: 4
            // Pans only a drag nothing else has taken: a drag that began on a slot or a handle
            // keeps its point however far it goes. The pinch may still take it over.
            grabPermissions: PointerHandler.CanTakeOverFromItems
                             | PointerHandler.ApprovesTakeOverByAnything
            onActiveTranslationChanged: {
                if (active)
                    canvasGestures.panBy(Qt.point(activeTranslation.x, activeTranslation.y))
            }
            onActiveChanged: {
                if (!active)
                    canvasGestures.endPan()
            }
        }

        PinchHandler {
            id: pincher
            objectName: "pinchHandler"
            target: null
            grabPermissions: PointerHandler.CanTakeOverFromAnything
            onActiveScaleChanged: {
                if (active)
                    canvasGestures.pinch(activeScale, Qt.point(translation.x, translation.y))
            }
            onTranslationChanged: {
                if (active)
                    canvasGestures.pinch(activeScale, Qt.point(translation.x, translation.y))
            }
            onActiveChanged: {
                if (!active)
                    canvasGestures.endPinch()
            }
        }

        // The shadow under the sheet: a few soft rings standing in for a 12-point blur.
        Repeater {
            model: 6
            delegate: Rectangle {
                required property int index
                x: sheetItem.x - (index + 1) * 2
                y: sheetItem.y + 4 - (index + 1) * 2
                width: sheetItem.width + (index + 1) * 4
                height: sheetItem.height + (index + 1) * 4
                radius: (index + 1) * 2
                color: KilapoColor.ink
                opacity: 0.08 / 4
                visible: sheetItem.width > 0 && sheetItem.height > 0
            }
        }

        Item {
            id: sheetItem
            objectName: "frameCanvas"
            width: root.sheetWidth
            height: root.sheetHeight
            x: (container.width - width) / 2 + canvasGestures.pan.x
            y: (container.height - height) / 2 + canvasGestures.pan.y

            Rectangle {
                objectName: "frameSheet"
                anchors.fill: parent
                color: KilapoColor.white

                TapHandler {
                    objectName: "sheetTap"
                    onTapped: root.model.clearSelection()
                }
            }

            Repeater {
                model: root.model.placements
                delegate: SlotBody {
                    canvasModel: root.model
                    gestures: canvasGestures
                    sheetWidth: root.sheetWidth
                    sheetHeight: root.sheetHeight
                    sheet: sheetItem
                }
            }

            OverlayTexture {
                objectName: "overlay"
                anchors.fill: parent
                image: root.model.overlay
                visible: root.model.hasOverlay
                opacity: 0.45
            }

            Repeater {
                model: root.model.placements
                delegate: Item {
                    id: labelBox
                    required property int index
                    required property string label
                    required property real slotX
                    required property real slotY
                    required property real slotWidth
                    required property real slotHeight
                    required property real slotRotation
                    objectName: "slotLabel" + index
                    x: slotX * root.sheetWidth
                    y: slotY * root.sheetHeight
                    width: slotWidth * root.sheetWidth
                    height: slotHeight * root.sheetHeight
                    rotation: slotRotation
                    Accessible.ignored: true

                    Text {
                        x: 4
                        y: 4
                        text: labelBox.label
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        font.bold: true
                        color: KilapoColor.primaryAction
                    }
                }
            }

            Shape {
                id: guides
                objectName: "snapGuides"
                anchors.fill: parent
                visible: canvasGestures.hasGuideX || canvasGestures.hasGuideY

                ShapePath {
                    strokeColor: canvasGestures.hasGuideX ? KilapoColor.focus : "transparent"
                    strokeWidth: 1
                    fillColor: "transparent"
                    strokeStyle: ShapePath.DashLine
                    dashPattern: [4, 4]
                    startX: canvasGestures.guideX * root.model.zoom
                    startY: 0
                    PathLine {
                        x: canvasGestures.guideX * root.model.zoom
                        y: root.sheetHeight
                    }
                }
                ShapePath {
                    strokeColor: canvasGestures.hasGuideY ? KilapoColor.focus : "transparent"
                    strokeWidth: 1
                    fillColor: "transparent"
                    strokeStyle: ShapePath.DashLine
                    dashPattern: [4, 4]
                    startX: 0
                    startY: canvasGestures.guideY * root.model.zoom
                    PathLine {
                        x: root.sheetWidth
                        y: canvasGestures.guideY * root.model.zoom
                    }
                }
            }

            SelectionHandles {
                gestures: canvasGestures
                sheet: sheetItem
            }
        }
    }
}
