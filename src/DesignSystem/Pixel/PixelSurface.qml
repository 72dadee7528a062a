import QtQuick
import Kilapo.DesignSystem

// The raised pixel panel: focus ring, hard shadow 4 below, notched fill and a 2-pt outline
// inside its edge. Ring and shadow reach outside the item and take no part in layout.
Item {
    id: root

    property color fill: KilapoColor.surfaceRaised
    // A colour, or null for no outline.
    property var stroke: null
    property bool raised: false
    // A colour, or null for no ring.
    property var focusRing: null
    // Lets a host fade the shadow rather than switch it.
    property real shadowOpacity: 1

    PixelShape {
        objectName: "focusRing"
        visible: root.focusRing !== null && root.focusRing !== undefined
        x: -4
        y: -4
        width: root.width + 8
        height: root.height + 8
        step: 8
        color: visible ? root.focusRing : "transparent"
    }

    PixelShape {
        objectName: "shadow"
        visible: root.raised
        opacity: root.shadowOpacity
        y: 4
        width: root.width
        height: root.height
        step: 4
        color: KilapoColor.pixelShadow
    }

    PixelShape {
        objectName: "panel"
        anchors.fill: parent
        step: 4
        color: root.fill
    }

    PixelShape {
        objectName: "outline"
        visible: root.stroke !== null && root.stroke !== undefined
        anchors.fill: parent
        step: 4
        inset: 1
        strokeWidth: 2
        strokeColor: visible ? root.stroke : "transparent"
    }
}
