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
        id: drag
        target: null
        dragThreshold: 0
        // The press in the window, kept from the start of the drag.
        property real pressX
        property real pressY

        onActiveChanged: {
            if (active) {
                pressX = centroid.scenePressPosition.x
                pressY = centroid.scenePressPosition.y
                dot.dragged(Qt.point(pressX, pressY), centroid.scenePosition)
            } else {
                dot.finished()
            }
        }
        onCentroidChanged: {
            if (active)
                dot.dragged(Qt.point(pressX, pressY), centroid.scenePosition)
        }
    }
}
