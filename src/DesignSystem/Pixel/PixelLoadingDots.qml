import QtQuick
import Kilapo.DesignSystem

// Three square dots lit one after another, a quarter second each, in step with the wall clock.
Item {
    id: root

    property real dot: 6
    property color color: KilapoColor.ink
    property int phase: PixelTimeline.dotsPhaseAt(new Date())

    implicitWidth: 7 * dot
    implicitHeight: 5 * dot
    Accessible.role: Accessible.Indicator
    Accessible.name: "Memuat"

    Timer {
        // Fires on each quarter-second boundary rather than a quarter second from now.
        running: root.visible
        interval: PixelTimeline.msecsToNextStep(new Date(), PixelTimeline.dotsStep)
        onTriggered: {
            root.phase = PixelTimeline.dotsPhaseAt(new Date())
            interval = PixelTimeline.msecsToNextStep(new Date(), PixelTimeline.dotsStep)
            restart()
        }
    }

    Row {
        anchors.centerIn: parent
        spacing: root.dot

        Repeater {
            model: 3

            Rectangle {
                required property int index
                width: root.dot
                height: root.dot
                color: root.color
                opacity: PixelTimeline.dotOpacity(index, root.phase)
            }
        }
    }
}
