import QtQuick
import Kilapo.DesignSystem

// The staff screens' busy indicator at its standard 20-pt size: eight spokes fading round a
// circle, the brightest one stepping clockwise eight times a second.
Item {
    id: root

    property color color: KilapoColor.ink
    property int phase: 0

    implicitWidth: 20
    implicitHeight: 20
    Accessible.role: Accessible.Indicator
    Accessible.name: "Loading"

    Timer {
        running: root.visible
        interval: KilapoMotion.spinnerStepDuration
        repeat: true
        onTriggered: root.phase = (root.phase + 1) % 8
    }

    Repeater {
        model: 8

        Item {
            required property int index
            anchors.fill: parent
            rotation: index * 45

            Rectangle {
                x: (root.width - width) / 2
                y: 0
                width: 2.5
                height: root.height * 0.3
                radius: width / 2
                color: root.color
                // The spoke at the phase is fully drawn, the ones behind it fade out.
                opacity: 1 - ((root.phase - parent.index + 8) % 8) * 0.11
            }
        }
    }
}
