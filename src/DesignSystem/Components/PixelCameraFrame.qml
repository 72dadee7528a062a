import QtQuick
import Kilapo.DesignSystem

// The live-view box: its content framed to exactly 600 × 400 pt over `fill`, cut to the
// notched pixel rectangle and outlined with a 2-pt ink border inside its edge. Content larger
// or smaller than the box is framed to it and cut at its edge.
//
// The notches are cut by a shader; where none runs (the software renderer) the box is cut to
// its plain rectangle.
Item {
    id: root

    property color fill: KilapoColor.ink
    default property alias content: contentBox.data

    implicitWidth: 600
    implicitHeight: 400
    width: 600
    height: 400

    Item {
        id: clipped
        objectName: "clipped"
        anchors.fill: parent
        clip: true
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: KilapoPixelClip {
            notch: 4
        }

        Rectangle {
            objectName: "fill"
            anchors.fill: parent
            color: root.fill
        }

        Item {
            id: contentBox
            objectName: "content"
            anchors.fill: parent
        }
    }

    PixelShape {
        objectName: "outline"
        anchors.fill: parent
        step: 4
        inset: 1
        strokeWidth: 2
        strokeColor: KilapoColor.ink
    }
}
