import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.FrameDesigner

// One selection handle: a white dot with a focus ring, optionally a symbol, in a 44-point
// frame whose circle is its touch area. Reports each step of a drag with its press point.
Item {
    id: dot

    property real centreX
    property real centreY
    property real diameter: 16
    property string symbol
    property real symbolRotation
    property string accessibleName
    // The press of the drag in progress, in the window. Kept on the dot: properties declared
    // on the handler would make it a type of its own, which the slot's drag and the canvas's
    // pan could then take the point from.
    property point dragPress

    // The press and the current point of the drag, in the window.
    signal dragged(point scenePress, point scenePoint)
    signal finished()

    x: centreX - width / 2
    y: centreY - height / 2
    width: 44
    height: 44
    Accessible.role: Accessible.Button
    Accessible.name: dot.accessibleName

    containmentMask: CircleMask {
        diameter: dot.width
    }

    Rectangle {
        anchors.centerIn: parent
        width: dot.diameter
        height: dot.diameter
        radius: dot.diameter / 2
        color: KilapoColor.white
        border.color: KilapoColor.focus
        border.width: 2
    }

    Loader {
        anchors.centerIn: parent
        active: dot.symbol.length > 0
        sourceComponent: SymbolIcon {
            name: dot.symbol
            width: 12
            height: 12
            rotation: dot.symbolRotation
            color: KilapoColor.focus
        }
    }

    // Keeps a bare tap on the handle from reaching the slots beneath it.
    TapHandler {
        gesturePolicy: TapHandler.WithinBounds
        grabPermissions: PointerHandler.ApprovesTakeOverByAnything
    }

    DragHandler {
        target: null
        dragThreshold: 0

        onActiveChanged: {
            if (active) {
                dot.dragPress = centroid.scenePressPosition
                dot.dragged(dot.dragPress, centroid.scenePosition)
            } else {
                dot.finished()
            }
        }
        onCentroidChanged: {
            if (active)
                dot.dragged(dot.dragPress, centroid.scenePosition)
        }
    }
}
