import QtQuick
import QtQuick.Templates as T
import Kilapo.DesignSystem

// A row of mutually exclusive choices on a pale pixel track; the chosen one is filled with the
// primary colour. Segments share the width equally. A segment whose value is in `disabled` is
// off: it cannot be chosen (a chosen one keeps its chosen look).
//
// The host owns the choice: bind `selection` to it and take `activated` (sent on every tap,
// also on the segment already chosen) back into the host's state.
Item {
    id: root

    property var selection
    // [{title, value}, …] with distinct values.
    property var options: []
    property var disabled: []
    property string textFamily: "pixel"
    property string textScale: "paragraphMedium"
    property string textWeight: "regular"
    property real segmentHeight: 48

    signal activated(var value)

    function isOff(value) {
        return disabled.indexOf(value) !== -1
    }

    implicitWidth: 480
    implicitHeight: segmentHeight + 8
    height: implicitHeight

    PixelShape {
        objectName: "track"
        anchors.fill: parent
        step: 4
        color: KilapoColor.infoBackground
    }

    Row {
        x: 4
        y: 4
        width: root.width - 8
        spacing: 4

        Repeater {
            id: segments
            model: root.options

            T.AbstractButton {
                id: segment
                required property var modelData
                required property int index
                readonly property bool selected: modelData.value === root.selection
                readonly property pixelSegmentLook look: PixelSegmentStyle.look(selected,
                                                                     root.isOff(modelData.value))
                objectName: "segment" + index
                width: (root.width - 8 - 4 * (segments.count - 1)) / Math.max(1, segments.count)
                height: root.segmentHeight
                enabled: !root.isOff(modelData.value)
                focusPolicy: Qt.NoFocus
                text: modelData.title
                Accessible.role: Accessible.Button
                Accessible.name: modelData.title
                Accessible.selectable: true
                Accessible.selected: selected
                onClicked: {
                    root.selection = modelData.value
                    root.activated(modelData.value)
                }

                background: Rectangle {
                    objectName: "fill"
                    color: segment.look.fill
                }

                contentItem: KilapoText {
                    objectName: "title"
                    text: segment.modelData.title
                    family: root.textFamily
                    scale: root.textScale
                    weight: root.textWeight
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    color: segment.look.text
                }
            }
        }
    }
}
