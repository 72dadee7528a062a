import QtQuick
import Kilapo.DesignSystem

// The big countdown before a shot: the number in 72-pt pixel digits over its caption, white
// on a 288 × 200 primary panel. A new number rolls in downwards, as a count down does. Read
// as one element, number and caption together.
Item {
    id: root

    property int value: 0
    property string caption

    implicitWidth: 288
    implicitHeight: 200
    width: 288
    height: 200
    Accessible.role: Accessible.StaticText
    Accessible.name: caption.length > 0 ? value + ", " + caption : String(value)

    PixelSurface {
        anchors.fill: parent
        fill: KilapoColor.primaryAction
        raised: false
    }

    Column {
        anchors.centerIn: parent
        width: parent.width
        spacing: 16

        Item {
            id: number
            objectName: "numberBox"
            width: parent.width
            height: 80
            clip: true
            property real progress: 1
            property int previous: root.value
            property int last: root.value

            Connections {
                target: root
                function onValueChanged() {
                    number.previous = number.last
                    number.last = root.value
                    roll.restart()
                }
            }

            NumberAnimation {
                id: roll
                target: number
                property: "progress"
                from: 0
                to: 1
                duration: KilapoMotion.countdownRollDuration
                easing: KilapoMotion.easeOut
            }

            KilapoText {
                visible: number.progress < 1
                width: parent.width
                y: number.progress * number.height
                opacity: 1 - number.progress
                horizontalAlignment: Text.AlignHCenter
                text: String(number.previous)
                family: "pixel"
                scale: "countdown"
                weight: "bold"
                color: KilapoColor.onPrimary
                Accessible.ignored: true
            }

            KilapoText {
                objectName: "number"
                width: parent.width
                y: -(1 - number.progress) * number.height
                opacity: number.progress
                horizontalAlignment: Text.AlignHCenter
                text: String(root.value)
                family: "pixel"
                scale: "countdown"
                weight: "bold"
                color: KilapoColor.onPrimary
                Accessible.ignored: true
            }
        }

        KilapoText {
            objectName: "caption"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.caption
            family: "pixel"
            scale: "paragraphSmall"
            weight: "regular"
            color: KilapoColor.onPrimary
            Accessible.ignored: true
        }
    }
}
