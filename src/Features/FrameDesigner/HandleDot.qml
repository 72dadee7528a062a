import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.FrameDesigner

// One selection handle: a white dot with a focus ring, optionally a symbol, in a 44-point
// frame whose circle is its touch area. Reports each drag step as the travel since the press
// and the touch location, both in the frame sheet.
Item {
    id: dot

    property real centreX
    property real centreY
    property real diameter: 16
    property string symbol
    property real symbolRotation
    property string accessibleName
    // The frame sheet, whose points the drags are measured in.
    required property Item sheet

    signal dragged(point translation, point location)
    signal finished()

    x: centreX - width / 2
    y: centreY - height / 2
    width: 44
    height: 44
    Accessible.role: Accessible.Button
    Accessible.name: dot.accessibleName

    containmentMask: QtObject {
        function contains(point) {
            const dx = point.x - dot.width / 2
            const dy = point.y - dot.height / 2
            return dx * dx + dy * dy <= (dot.width / 2) * (dot.width / 2)
        }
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

    SymbolIcon {
        anchors.centerIn: parent
        visible: dot.symbol.length > 0
        name: dot.symbol
        width: 12
        height: 12
        rotation: dot.symbolRotation
        color: KilapoColor.focus
    }

    // Keeps a bare tap on the handle from reaching the slots beneath it.
    TapHandler {
        gesturePolicy: TapHandler.WithinBounds
    }

    DragHandler {
        id: drag
        target: null
        dragThreshold: 0
        property point start

        function report() {
            const scene = drag.centroid.scenePosition
            const point = dot.sheet.mapFromItem(null, scene.x, scene.y)
            dot.dragged(Qt.point(point.x - start.x, point.y - start.y), point)
        }

        onActiveChanged: {
            if (active) {
                const press = centroid.scenePressPosition
                start = dot.sheet.mapFromItem(null, press.x, press.y)
                report()
            } else {
                dot.finished()
            }
        }
        onCentroidChanged: {
            if (active)
                report()
        }
    }
}
