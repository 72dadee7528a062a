import QtQuick
import Kilapo.DesignSystem

// The customer screens' inline message: a tone's icon, a title and an optional message on
// the tone's pale background. Stretches to the width it is given.
Rectangle {
    id: root

    property string title
    // A text, or null for no message line.
    property var message: null
    // A KilapoTone.
    property int tone: KilapoTone.Info
    readonly property pixelAlertLook look: PixelAlertStyle.look(tone)
    readonly property bool hasMessage: message !== null && message !== undefined

    color: look.background
    implicitWidth: 400
    implicitHeight: row.implicitHeight + 32
    Accessible.role: Accessible.AlertMessage
    Accessible.name: hasMessage ? title + ", " + message : title

    Row {
        id: row
        x: 16
        y: 16
        width: root.width - 32
        spacing: 12

        PixelIcon {
            objectName: "icon"
            name: root.look.icon
            size: 24
            color: root.look.color
        }

        Column {
            width: row.width - 24 - row.spacing
            spacing: 8

            KilapoText {
                objectName: "title"
                width: parent.width
                text: root.title
                family: "pixel"
                scale: "paragraphLarge"
                weight: "bold"
                wrapMode: Text.Wrap
                color: root.look.color
            }

            KilapoText {
                objectName: "message"
                visible: root.hasMessage
                width: parent.width
                text: root.hasMessage ? root.message : ""
                family: "pixel"
                scale: "paragraphMedium"
                weight: "regular"
                wrapMode: Text.Wrap
                color: KilapoColor.ink
            }
        }
    }
}
