import QtQuick
import Kilapo.DesignSystem

// Shows a fixed-size customer component at a fraction (or a multiple) of its design size: the
// component is laid out at exactly designSize, drawn scaled by `factor` about its centre, and
// the wrapper takes the scaled size in its parent's layout. Strokes and texts scale with it.
//
//   PixelInstanceScale { factor: 0.75; designSize: Qt.size(400, 252); PixelSessionCard { … } }
Item {
    id: root

    property real factor: 1
    property size designSize: Qt.size(0, 0)
    default property alias content: design.data

    implicitWidth: designSize.width * factor
    implicitHeight: designSize.height * factor
    width: implicitWidth
    height: implicitHeight

    Item {
        id: design
        objectName: "design"
        anchors.centerIn: parent
        width: root.designSize.width
        height: root.designSize.height
        scale: root.factor

        // The component sees the design size: it is centred in it, as big as it makes itself.
        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i)
                children[i].anchors.centerIn = design
        }
    }
}
