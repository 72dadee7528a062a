import QtQuick
import Kilapo.DesignSystem

// A modal confirmation: the whole area it covers (give it the screen) dimmed with ink at
// 40 %, and a raised 520-pt pixel panel centred on it with a title, an optional message and
// the actions at the panel's trailing side. A touch on the dimmed area does nothing and
// reaches nothing below. No state: the caller shows it and removes it, normally from one of
// its actions.
//
//   PixelDialog { anchors.fill: parent; title: "…"; message: "…"
//                 PixelButton { … } PixelButton { … } }
Item {
    id: root

    property string title
    // A text, or null for no message.
    property var message: null
    default property alias actions: actionRow.data
    readonly property bool hasMessage: message !== null && message !== undefined

    anchors.fill: parent

    Rectangle {
        objectName: "backdrop"
        anchors.fill: parent
        color: Qt.rgba(KilapoColor.ink.r, KilapoColor.ink.g, KilapoColor.ink.b, 0.4)
        Accessible.ignored: true

        // Swallows every press, click, wheel and hover aimed at what lies below.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            preventStealing: true
            onWheel: wheel => wheel.accepted = true
        }
    }

    Item {
        id: panel
        objectName: "panel"
        anchors.centerIn: parent
        width: 520
        height: column.implicitHeight + 64
        Accessible.role: Accessible.Dialog
        Accessible.name: root.title

        PixelSurface {
            anchors.fill: parent
            fill: KilapoColor.surfaceRaised
            stroke: KilapoColor.ink
            raised: true
        }

        Column {
            id: column
            x: 32
            y: 32
            width: 520 - 64
            spacing: 24

            Column {
                width: parent.width
                spacing: 12

                KilapoText {
                    objectName: "title"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: root.title
                    family: "pixel"
                    scale: "headingSmall"
                    weight: "bold"
                    color: KilapoColor.ink
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }

                KilapoText {
                    objectName: "message"
                    visible: root.hasMessage
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: root.hasMessage ? root.message : ""
                    family: "pixel"
                    scale: "paragraphMedium"
                    weight: "regular"
                    color: KilapoColor.muted
                }
            }

            Item {
                width: parent.width
                height: actionRow.height

                Row {
                    id: actionRow
                    objectName: "actions"
                    anchors.right: parent.right
                    spacing: 16
                }
            }
        }
    }
}
