import QtQuick
import Kilapo.DesignSystem

// A plain tappable label for placeholder screens.
Rectangle {
    id: root

    required property string label
    signal clicked

    width: labelText.implicitWidth + 48
    height: 48
    radius: 8
    color: area.pressed ? KilapoColor.pressed : KilapoColor.primaryAction

    KilapoText {
        id: labelText
        anchors.centerIn: parent
        text: root.label
        family: "flat"
        scale: "paragraphMedium"
        weight: "semibold"
        color: KilapoColor.onPrimary
    }

    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
