import QtQuick
import QtQuick.Templates as T
import Kilapo.DesignSystem

// The staff on/off switch: a 51 × 31 capsule whose knob slides to the on side, tinted
// primaryAction while on. It shows `isOn` as given and never flips itself: a tap asks for the
// other state through switched(), and the page moves it once that state is saved.
T.AbstractButton {
    id: root

    property bool isOn: false

    signal switched(bool wanted)

    implicitWidth: 51
    implicitHeight: 31
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: isOn

    onClicked: root.switched(!root.isOn)

    background: Rectangle {
        objectName: "track"
        radius: height / 2
        color: root.isOn ? KilapoColor.primaryAction : KilapoColor.subtle
        opacity: root.enabled ? 1 : 0.45

        Behavior on color {
            ColorAnimation { duration: KilapoMotion.toggleDuration; easing: KilapoMotion.easeOut }
        }

        Rectangle {
            objectName: "knob"
            x: root.isOn ? parent.width - width - 2 : 2
            y: 2
            width: parent.height - 4
            height: width
            radius: width / 2
            color: KilapoColor.surfaceRaised

            Behavior on x {
                NumberAnimation { duration: KilapoMotion.toggleDuration; easing: KilapoMotion.easeOut }
            }
        }
    }

    contentItem: Item {}
}
