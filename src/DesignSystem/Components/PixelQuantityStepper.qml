import QtQuick
import QtQuick.Templates as T
import Kilapo.DesignSystem

// A whole number between a minus and a plus button, 240 × 56 pt. It never clamps: minus works
// only above the lower bound, plus only below the upper one, so a value set outside the range
// is shown as it is and the inner button brings it back a step a tap. The number rolls in the
// direction of the change on a spring (response 0.5 s, damping 0.85).
//
// The host owns the number: bind `value` to it and take `valueModified` back into its state.
Row {
    id: root

    // A whole number; it travels through QML as a double, exact up to 2^53.
    property real value: 0
    property real lowerBound: 0
    property real upperBound: 0
    readonly property string numberText: PixelStepperRules.numberText(value)
    readonly property bool canDecrease: PixelStepperRules.canDecrease(value, lowerBound)
    readonly property bool canIncrease: PixelStepperRules.canIncrease(value, upperBound)

    signal valueModified(real value)

    function step(by) {
        value = value + by
        valueModified(value)
    }

    spacing: 8
    height: 56
    // A group of the three, whose value is the number.
    Accessible.role: Accessible.Grouping
    Accessible.description: numberText

    component StepButton: T.AbstractButton {
        id: button
        property string iconName
        readonly property pixelStepButtonLook look: PixelStepperRules.stepButtonLook(enabled)
        width: 56
        height: 56
        focusPolicy: Qt.NoFocus
        Accessible.role: Accessible.Button
        Accessible.name: text

        background: PixelSurface {
            fill: button.look.fill
            stroke: button.look.stroke
            raised: false
            Behavior on fill {
                ColorAnimation {
                    duration: KilapoMotion.springDuration(0.5, 0.85)
                    easing: KilapoMotion.spring(0.5, 0.85)
                }
            }
        }

        contentItem: Item {
            PixelIcon {
                anchors.centerIn: parent
                name: button.iconName
                size: 20
                color: button.look.icon
                Behavior on color {
                    ColorAnimation {
                        duration: KilapoMotion.springDuration(0.5, 0.85)
                        easing: KilapoMotion.spring(0.5, 0.85)
                    }
                }
            }
        }
    }

    StepButton {
        objectName: "decreaseButton"
        text: "Kurangi"
        iconName: "minus"
        enabled: root.canDecrease
        onClicked: root.step(-1)
    }

    // The number, digits equally wide, rolling out and in when it changes.
    Item {
        id: number
        objectName: "number"
        width: 112
        height: 56
        clip: true
        // 1 while the new number has arrived; animated from 0 on each change.
        property real progress: 1
        property string previousText: ""
        property int direction: 1
        property real lastValue: root.value

        Connections {
            target: root
            function onValueChanged() {
                number.previousText = PixelStepperRules.numberText(number.lastValue)
                number.direction = root.value > number.lastValue ? 1 : -1
                number.lastValue = root.value
                roll.restart()
            }
        }

        NumberAnimation {
            id: roll
            target: number
            property: "progress"
            from: 0
            to: 1
            duration: KilapoMotion.springDuration(0.5, 0.85)
            easing: KilapoMotion.spring(0.5, 0.85)
        }

        MonospacedDigitsText {
            objectName: "previousNumber"
            visible: number.progress < 1
            anchors.horizontalCenter: parent.horizontalCenter
            y: (number.height - height) / 2 - number.direction * number.progress * number.height
            opacity: 1 - number.progress
            text: number.previousText
            Accessible.ignored: true
            family: "pixel"
            scale: "paragraphLarge"
            weight: "bold"
            opticalCenter: true
            color: PixelStepperRules.numberColor(root.enabled)
        }

        MonospacedDigitsText {
            objectName: "currentNumber"
            anchors.horizontalCenter: parent.horizontalCenter
            y: (number.height - height) / 2 + number.direction * (1 - number.progress) * number.height
            opacity: number.progress
            text: root.numberText
            family: "pixel"
            scale: "paragraphLarge"
            weight: "bold"
            opticalCenter: true
            color: PixelStepperRules.numberColor(root.enabled)
        }
    }

    StepButton {
        objectName: "increaseButton"
        text: "Tambah"
        iconName: "plus"
        enabled: root.canIncrease
        onClicked: root.step(1)
    }
}
