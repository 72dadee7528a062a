import QtQuick
import Kilapo.DesignSystem

// A plainly titled stand-in for a screen that the booth does not have yet.
Rectangle {
    id: root

    required property string title
    default property alias actions: actionRow.data

    color: KilapoColor.surface

    Column {
        anchors.centerIn: parent
        spacing: 24

        KilapoText {
            anchors.horizontalCenter: parent.horizontalCenter
            objectName: "placeholderTitle"
            text: root.title
            family: "flat"
            scale: "headingSmall"
            weight: "bold"
        }

        KilapoText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "This screen is not part of this build yet."
            family: "flat"
            scale: "paragraphMedium"
            color: KilapoColor.muted
        }

        Row {
            id: actionRow
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16
        }
    }
}
