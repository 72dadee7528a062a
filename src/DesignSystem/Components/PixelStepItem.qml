import QtQuick
import Kilapo.DesignSystem

// One segment of the step bar: an 8-pt strip over the step's label and, when asked, its status
// word, coloured by the step's state. Always 80 pt high.
Item {
    id: root

    property string label
    // A PixelStepState.
    property int stepState: PixelStepState.Pending
    property bool showsStatus: false
    readonly property pixelStepColors look: PixelStepBarRules.colors(stepState)

    height: 80

    Column {
        width: root.width
        spacing: 8

        Rectangle {
            objectName: "bar"
            width: parent.width
            height: 8
            color: root.look.strip
            border.width: root.look.border === undefined ? 0 : 2
            border.color: root.look.border === undefined ? root.look.strip : root.look.border
        }

        KilapoText {
            objectName: "label"
            width: parent.width
            text: root.label
            horizontalAlignment: Text.AlignHCenter
            family: "pixel"
            scale: "paragraphSmall"
            weight: "regular"
            color: root.look.text
        }

        KilapoText {
            objectName: "status"
            visible: root.showsStatus
            width: parent.width
            text: PixelStepBarRules.statusWord(root.stepState)
            family: "pixel"
            scale: "paragraphSmall"
            weight: "regular"
            color: root.look.text
        }
    }
}
