import QtQuick
import QtQuick.Shapes
import Kilapo.DesignSystem
import Kilapo.Features.FrameDesigner

// One placement on the canvas: a tinted rectangle with its edge, turned about its centre so
// taps and drags follow the turn. A tap selects it; a drag moves it with snapping.
Item {
    id: body

    required property FrameDesignerViewModel canvasModel
    required property FrameCanvasGestures gestures
    required property real sheetWidth
    required property real sheetHeight
    // The frame sheet, whose points the drags are measured in.
    required property Item sheet

    required property int index
    required property slotRef ref
    required property real slotX
    required property real slotY
    required property real slotWidth
    required property real slotHeight
    required property real slotRotation
    required property bool isClone
    required property bool isSelected

    readonly property real edgeWidth: body.isSelected ? 2 : 1

    // The press of the move in progress, in the window. Kept here, not on the handler: a
    // handler that declares properties becomes a type of its own, and the canvas's pan would
    // then count as a handler of another type and take the point over mid-drag.
    property point movePress

    objectName: "slotBody" + index
    x: slotX * sheetWidth
    y: slotY * sheetHeight
    width: slotWidth * sheetWidth
    height: slotHeight * sheetHeight
    rotation: slotRotation

    Accessible.role: Accessible.Button
    Accessible.name: body.canvasModel.labelOf(body.ref)
    Accessible.selected: body.isSelected

    Rectangle {
        anchors.fill: parent
        color: KilapoColor.brand
        opacity: 0.3
    }

    Shape {
        objectName: "slotEdge" + body.index
        anchors.fill: parent
        ShapePath {
            strokeColor: body.isSelected ? KilapoColor.focus
                                         : (body.isClone ? KilapoColor.brand : KilapoColor.muted)
            strokeWidth: body.edgeWidth
            fillColor: "transparent"
            joinStyle: ShapePath.MiterJoin
            strokeStyle: body.isClone ? ShapePath.DashLine : ShapePath.SolidLine
            // Dash lengths count in stroke widths: 8 points on, 6 off.
            dashPattern: [8 / body.edgeWidth, 6 / body.edgeWidth]
            startX: body.edgeWidth / 2
            startY: body.edgeWidth / 2
            PathLine { x: body.width - body.edgeWidth / 2; y: body.edgeWidth / 2 }
            PathLine { x: body.width - body.edgeWidth / 2; y: body.height - body.edgeWidth / 2 }
            PathLine { x: body.edgeWidth / 2; y: body.height - body.edgeWidth / 2 }
            PathLine { x: body.edgeWidth / 2; y: body.edgeWidth / 2 }
        }
    }

    // Takes the press for itself, so the sheet's and the canvas's taps stay quiet; it never
    // takes the point back from the drag or the pinch that took it over.
    TapHandler {
        objectName: "slotTap" + body.index
        gesturePolicy: TapHandler.WithinBounds
        grabPermissions: PointerHandler.ApprovesTakeOverByAnything
        onTapped: body.canvasModel.select(body.ref)
    }

    DragHandler {
        objectName: "slotDrag" + body.index
        target: null
        dragThreshold: 1

        onActiveChanged: {
            if (active) {
                body.movePress = centroid.scenePressPosition
                body.gestures.moveInSheet(body.ref, body.sheet, body.movePress,
                                          centroid.scenePosition)
            } else {
                body.gestures.endDrag()
            }
        }
        onCentroidChanged: {
            if (active)
                body.gestures.moveInSheet(body.ref, body.sheet, body.movePress,
                                          centroid.scenePosition)
        }
    }
}
