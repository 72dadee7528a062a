import QtQuick
import Kilapo.DesignSystem

// The notice shown instead of the live view when the camera cannot be used: a 48-pt pixel
// icon, a title, a message and the caller's action buttons, centred, with 24 pt of padding.
// No background of its own: the caller places it, for example inside a PixelCameraFrame.
Item {
    id: root

    // A PixelIconName value.
    property string icon: "camera"
    property color iconColor: KilapoColor.primaryAction
    property string title
    property string message
    // The action views, normally one button or a Row of two.
    default property alias actions: actionBox.data

    implicitWidth: 552 + 48
    implicitHeight: column.implicitHeight + 48

    Column {
        id: column
        x: 24
        y: 24
        width: root.width - 48
        spacing: 16

        PixelIcon {
            objectName: "icon"
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.icon
            size: 48
            color: root.iconColor
        }

        KilapoText {
            objectName: "title"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.title
            family: "pixel"
            scale: "headingSmall"
            weight: "bold"
            color: KilapoColor.ink
        }

        KilapoText {
            objectName: "message"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.message
            family: "pixel"
            scale: "paragraphMedium"
            weight: "regular"
            color: KilapoColor.muted
        }

        Item {
            id: actionBox
            objectName: "actions"
            anchors.horizontalCenter: parent.horizontalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
    }
}
