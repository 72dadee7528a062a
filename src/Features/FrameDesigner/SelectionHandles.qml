import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.FrameDesigner

// The selection's four corner handles and its rotate handle on a connector above the top
// edge, laid in the selection's own turned rectangle. Each handle answers within a 44-point
// circle and starts its drag at the first movement.
Item {
    id: handles

    required property FrameCanvasGestures gestures
    required property Item sheet

    readonly property var corners: [
        { sx: -1, sy: -1, name: "TopLeft" },
        { sx: 1, sy: -1, name: "TopRight" },
        { sx: 1, sy: 1, name: "BottomRight" },
        { sx: -1, sy: 1, name: "BottomLeft" }
    ]
    readonly property real rotateOffset: 36

    objectName: "selectionHandles"
    visible: gestures.showsHandles
    x: gestures.handleRect.x
    y: gestures.handleRect.y
    width: gestures.handleRect.width
    height: gestures.handleRect.height
    rotation: gestures.handleRotation

    Rectangle {
        objectName: "rotateConnector"
        x: handles.width / 2 - 0.5
        y: -handles.rotateOffset
        width: 1
        height: handles.rotateOffset
        color: KilapoColor.focus
    }

    Repeater {
        model: handles.corners
        delegate: HandleDot {
            required property var modelData
            objectName: "resizeHandle" + modelData.name
            centreX: (modelData.sx + 1) / 2 * handles.width
            centreY: (modelData.sy + 1) / 2 * handles.height
            diameter: 16
            accessibleName: "Resize"
            onDragged: (press, point) => handles.gestures.resizeInSheet(modelData.sx, modelData.sy,
                                                                        handles.sheet, press, point)
            onFinished: handles.gestures.endDrag()
        }
    }

    HandleDot {
        objectName: "rotateHandle"
        centreX: handles.width / 2
        centreY: -handles.rotateOffset
        diameter: 26
        symbol: "arrow.clockwise"
        symbolRotation: -handles.rotation
        accessibleName: "Rotate"
        onDragged: (press, point) => handles.gestures.rotateInSheet(handles.sheet, point)
    }
}
