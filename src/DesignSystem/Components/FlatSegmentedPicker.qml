import QtQuick
import Kilapo.DesignSystem

// The staff segmented picker: equal segments in a rounded, recessed track; the chosen one
// raised and in ink. A tap on another segment reports it through activated(); the page sets
// currentIndex.
Rectangle {
    id: root

    // The segments' titles, in order.
    property var titles: []
    property int currentIndex: 0
    // The segments are named this and their index: "periodSegment0".
    property string segmentName: "segment"
    // What assistive technology calls the whole picker.
    property string title

    signal activated(int index)

    implicitWidth: 320
    implicitHeight: 36
    radius: 10
    color: KilapoColor.surface
    border.width: 1
    border.color: KilapoColor.subtle
    Accessible.role: Accessible.PageTabList
    Accessible.name: title

    Row {
        x: 2
        y: 2
        width: root.width - 4
        height: root.height - 4

        Repeater {
            model: root.titles
            delegate: Rectangle {
                id: segment
                required property int index
                required property string modelData
                readonly property bool selected: index === root.currentIndex
                objectName: root.segmentName + index
                width: root.titles.length > 0 ? parent.width / root.titles.length : 0
                height: parent.height
                radius: 8
                color: selected ? KilapoColor.surfaceRaised : "transparent"
                border.width: selected ? 1 : 0
                border.color: KilapoColor.subtle
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData
                Accessible.selected: selected

                Behavior on color {
                    ColorAnimation { duration: KilapoMotion.highlightDuration; easing: KilapoMotion.easeOut }
                }

                KilapoText {
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 8)
                    text: segment.modelData
                    family: "flat"
                    scale: "paragraphSmall"
                    weight: "semibold"
                    color: segment.selected ? KilapoColor.ink : KilapoColor.muted
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }

                MouseArea {
                    anchors.fill: parent
                    enabled: root.enabled
                    onClicked: if (!segment.selected) root.activated(segment.index)
                }
            }
        }
    }
}
