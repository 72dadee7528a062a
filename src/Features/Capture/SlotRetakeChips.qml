import QtQuick
import Kilapo.DesignSystem

// One "Ulang" chip on each photo slot the customer may retake, laid over a drawing of the
// frame at exactly its size, so slot fractions land on the same points in both. A chip sits
// 4 in from its slot's top and trailing edges (of the unrotated box; clones get none), and
// its hit area reaches 10 around it. Draws nothing else and keeps no state.
Item {
    id: root

    // The frame's slots in order, as FramePreview takes them ({x, y, width, height, …} in
    // fractions of the frame); a slot's index is its place in this list.
    required property var frameSlots
    // The slot indices that get a chip; those the frame lacks are ignored.
    required property var slots

    // A chip was tapped.
    signal retake(int slot)

    readonly property var chipSlots: {
        const chosen = []
        const count = root.frameSlots ? root.frameSlots.length : 0
        for (let i = 0; i < count; ++i) {
            if (root.slots && Array.prototype.indexOf.call(root.slots, i) >= 0)
                chosen.push(i)
        }
        return chosen
    }

    Repeater {
        model: root.chipSlots

        delegate: Item {
            id: chip

            required property int modelData
            readonly property var geometry: root.frameSlots[modelData]
            readonly property real boxX: geometry.x * root.width
            readonly property real boxY: geometry.y * root.height
            readonly property real boxWidth: geometry.width * root.width
            // As wide as its text plus 16 where the slot leaves room: the chip's layout box
            // (4 beyond it on each side) stays inside the slot.
            readonly property real chipWidth: Math.max(0, Math.min(label.implicitWidth + 16,
                                                                   boxWidth - 8))

            objectName: "retakeChip" + modelData
            x: boxX + boxWidth - 4 - chipWidth - 10
            y: boxY + 4 - 10
            width: chipWidth + 20
            height: 44

            Accessible.role: Accessible.Button
            Accessible.name: "Ulang foto " + (modelData + 1)
            Accessible.onPressAction: root.retake(modelData)

            PixelSurface {
                objectName: "chipSurface"
                x: 10
                y: 10
                width: chip.chipWidth
                height: 24
                fill: KilapoColor.primaryAction
                stroke: KilapoColor.subtle
                raised: false
            }

            KilapoText {
                id: label
                x: 10
                y: 10
                width: chip.chipWidth
                height: 24
                text: "Ulang"
                family: "pixel"
                scale: "paragraphSmall"
                color: KilapoColor.onPrimary
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                clip: true
                Accessible.ignored: true
            }

            MouseArea {
                anchors.fill: parent
                onClicked: root.retake(chip.modelData)
            }
        }
    }
}
