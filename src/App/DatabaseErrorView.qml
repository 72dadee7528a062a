import QtQuick
import Kilapo.DesignSystem

// Shown for the rest of the process when the database cannot be opened. No way out.
Rectangle {
    id: root

    required property string message

    objectName: "databaseErrorView"
    color: KilapoColor.surface

    Column {
        anchors.centerIn: parent
        spacing: 16

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            objectName: "databaseErrorIcon"
            name: "exclamationmark.triangle.fill"
            color: KilapoColor.negative
            width: 44
            height: 40
            Accessible.ignored: true
        }

        KilapoText {
            anchors.horizontalCenter: parent.horizontalCenter
            objectName: "databaseErrorTitle"
            text: "Kilapo can't open its database"
            family: "flat"
            scale: "headingSmall"
            weight: "bold"
            color: KilapoColor.ink
        }

        KilapoText {
            anchors.horizontalCenter: parent.horizontalCenter
            objectName: "databaseErrorMessage"
            text: root.message
            family: "flat"
            scale: "paragraphMedium"
            weight: "regular"
            color: KilapoColor.muted
            width: Math.min(implicitWidth, 520)
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
