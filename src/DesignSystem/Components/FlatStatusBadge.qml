import QtQuick
import Kilapo.DesignSystem

// A small capsule with a dot and a short status word, both in the tone's colour on the tone's
// pale background. A title longer than the badge's width is cut on one line.
Rectangle {
    id: root

    property string title
    // A KilapoTone.
    property int tone: KilapoTone.Info
    readonly property flatStatusBadgeLook look: FlatStatusBadgeStyle.look(tone)
    readonly property real naturalWidth: 24 + 8 + 8 + label.implicitWidth

    implicitWidth: naturalWidth
    implicitHeight: Math.max(8, label.implicitHeight) + 8
    radius: height / 2
    color: look.background
    Accessible.role: Accessible.StaticText
    Accessible.name: title

    Row {
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Rectangle {
            objectName: "dot"
            anchors.verticalCenter: parent.verticalCenter
            width: 8
            height: 8
            radius: 4
            color: root.look.foreground
        }

        KilapoText {
            id: label
            objectName: "title"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, Math.max(0, root.width - 24 - 16))
            text: root.title
            family: "flat"
            scale: "paragraphSmall"
            weight: "semibold"
            color: root.look.foreground
            maximumLineCount: 1
            elide: Text.ElideRight
            Accessible.ignored: true
        }
    }
}
