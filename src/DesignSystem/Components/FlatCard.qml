import QtQuick
import QtQuick.Layouts
import Kilapo.DesignSystem

// The white rounded panel (radius 16) that groups a staff page's content. It takes the whole
// width it is given and is as tall as its content plus the padding; no border, no shadow.
Rectangle {
    id: root

    property real padding: 24
    default property alias content: container.data

    color: KilapoColor.surfaceRaised
    radius: 16
    implicitWidth: container.childrenRect.width + 2 * padding
    implicitHeight: container.childrenRect.height + 2 * padding
    width: parent ? parent.width : implicitWidth
    height: implicitHeight
    Layout.fillWidth: true

    Item {
        id: container
        objectName: "content"
        x: root.padding
        y: root.padding
        width: Math.max(0, root.width - 2 * root.padding)
        height: childrenRect.height
    }
}
