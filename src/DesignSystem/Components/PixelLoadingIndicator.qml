import QtQuick
import Kilapo.DesignSystem

// The customer spinner: eight cells round a 32-pt box, three lit, stepping clockwise every
// 0.12 s in step with the wall clock, with an optional caption beside it.
Row {
    id: root

    // A caption, or null for none.
    property var title: null
    property int phase: PixelTimeline.spinnerPhaseAt(new Date())
    readonly property bool hasTitle: title !== null && title !== undefined

    spacing: 16
    Accessible.role: Accessible.Indicator
    Accessible.name: hasTitle ? title : "Memuat"

    Timer {
        running: root.visible
        interval: PixelTimeline.msecsToNextStep(new Date(), PixelTimeline.spinnerStep)
        onTriggered: {
            root.phase = PixelTimeline.spinnerPhaseAt(new Date())
            interval = PixelTimeline.msecsToNextStep(new Date(), PixelTimeline.spinnerStep)
            restart()
        }
    }

    Item {
        objectName: "spinner"
        width: 32
        height: 32
        Accessible.ignored: true

        Repeater {
            model: PixelTimeline.spinnerRing

            Rectangle {
                required property int index
                required property point modelData
                objectName: "cell" + index
                x: modelData.x
                y: modelData.y
                width: 8
                height: 8
                color: PixelTimeline.spinnerCellLit(index, root.phase) ? KilapoColor.primaryAction
                                                                       : KilapoColor.disabledFill
            }
        }
    }

    KilapoText {
        objectName: "caption"
        visible: root.hasTitle
        anchors.verticalCenter: parent.verticalCenter
        text: root.hasTitle ? root.title : ""
        family: "pixel"
        scale: "paragraphMedium"
        weight: "regular"
        color: KilapoColor.ink
        Accessible.ignored: true
    }
}
