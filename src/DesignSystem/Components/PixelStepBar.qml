import QtQuick
import Kilapo.DesignSystem

// Where the customer is in the session: one segment per step, up to 140 pt each, 8 pt apart.
// Read by screen readers as one element ("Langkah 1 dari 7", value the current label).
Item {
    id: root

    property var steps: []
    property int currentIndex: 0
    // An index, or null for none.
    property var errorIndex: null
    property bool showsStatus: false
    readonly property int count: steps.length
    readonly property real segmentWidth: count === 0 ? 0
                                         : Math.min(140, (width - 8 * (count - 1)) / count)

    implicitWidth: count === 0 ? 0 : count * 140 + (count - 1) * 8
    implicitHeight: 80
    Accessible.role: Accessible.StaticText
    Accessible.name: PixelStepBarRules.accessibilityLabel(currentIndex, count)
    Accessible.description: PixelStepBarRules.accessibilityValue(steps, currentIndex)

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8

        Repeater {
            model: root.steps

            PixelStepItem {
                required property int index
                required property string modelData
                objectName: "step" + index
                width: root.segmentWidth
                label: modelData
                stepState: PixelStepBarRules.stateAt(index, root.currentIndex, root.errorIndex)
                showsStatus: root.showsStatus
                Accessible.ignored: true
            }
        }
    }
}
