import QtQuick
import QtQuick.Templates as T
import Kilapo.DesignSystem

// The customer on/off switch: a square 56 × 28 track with a 16-pt knob beside its label. A
// tap anywhere on the row flips `checked`; the knob slides and the colours cross-fade over
// 0.12 s. Reads as selected while on, enabled or not.
T.AbstractButton {
    id: root

    property bool labelLeading: false
    readonly property pixelSwitchLook look: PixelSwitchStyle.look(checked, enabled)

    checkable: true
    focusPolicy: Qt.StrongFocus
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.selectable: true
    Accessible.selected: checked

    contentItem: PixelSelectionRow {
        id: row
        label: root.text
        indicatorWidth: 64
        labelLeading: root.labelLeading
        indicator: Rectangle {
            objectName: "track"
            width: 56
            height: 28
            color: root.look.track
            border.width: 2
            border.color: root.look.border

            Behavior on color {
                ColorAnimation { duration: KilapoMotion.toggleDuration; easing: KilapoMotion.easeOut }
            }
            Behavior on border.color {
                ColorAnimation { duration: KilapoMotion.toggleDuration; easing: KilapoMotion.easeOut }
            }

            Rectangle {
                objectName: "knob"
                x: root.checked ? 56 - 28 + 6 : 6
                y: 6
                width: 16
                height: 16
                color: root.look.knob

                Behavior on x {
                    NumberAnimation { duration: KilapoMotion.toggleDuration; easing: KilapoMotion.easeOut }
                }
                Behavior on color {
                    ColorAnimation { duration: KilapoMotion.toggleDuration; easing: KilapoMotion.easeOut }
                }
            }
        }
    }
}
