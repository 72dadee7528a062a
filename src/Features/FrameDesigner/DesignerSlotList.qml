import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.AdminShell
import Kilapo.Features.FrameDesigner

// "Photo slots": a row per slot, each followed by its clones, with a button per slot that
// adds a clone; rows select, the inspector below edits and removes.
Column {
    id: root

    required property FrameDesignerViewModel model

    spacing: 12

    Item {
        width: root.width
        height: header.implicitHeight

        DesignerSectionTitle {
            id: header
            width: root.width - count.width - 8
            text: "Photo slots"
        }

        KilapoText {
            id: count
            objectName: "slotCountText"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: String(root.model.slotCount)
            family: "flat"
            scale: "paragraphSmall"
            weight: "semibold"
            color: KilapoColor.muted
        }
    }

    KilapoText {
        objectName: "noSlotsText"
        visible: root.model.slotCount === 0
        width: root.width
        text: "No slots yet. Add one, then drag it into place."
        family: "flat"
        scale: "paragraphSmall"
        weight: "regular"
        color: KilapoColor.muted
        wrapMode: Text.Wrap
    }

    // Slots 12 pt apart; a slot's clones 4 pt under it.
    Column {
        visible: root.model.slotCount > 0
        width: root.width
        topPadding: -12

        Repeater {
            model: root.model.placements

            delegate: Item {
                id: entry
                required property int index
                required property var ref
                required property string title
                required property string summary
                required property string multiplyLabel
                required property string slotId
                required property bool isClone
                required property bool isSelected

                width: root.width
                height: row.height + (isClone ? 4 : 12)

                DesignerSlotRow {
                    id: row
                    objectName: "slotRow" + entry.index
                    y: entry.isClone ? 4 : 12
                    width: entry.isClone ? root.width : root.width - multiply.width - 4
                    title: entry.title
                    summary: entry.summary
                    isClone: entry.isClone
                    isSelected: entry.isSelected
                    onClicked: root.model.select(entry.ref)
                }

                AdminIconButton {
                    id: multiply
                    objectName: "multiplySlotButton" + entry.index
                    visible: !entry.isClone
                    anchors.right: parent.right
                    anchors.verticalCenter: row.verticalCenter
                    symbol: "plus.square.on.square"
                    label: entry.multiplyLabel
                    onClicked: root.model.multiply(entry.slotId)
                }
            }
        }
    }

    FlatButton {
        objectName: "listAddSlotButton"
        width: root.width
        text: "Add slot"
        symbolName: "plus"
        iconPosition: KilapoButton.Leading
        variant: KilapoButton.Secondary
        fullWidth: true
        onClicked: root.model.addSlot()
    }

    KilapoText {
        width: root.width
        text: "Multiply adds a clone: the same photo printed in another spot."
        family: "flat"
        scale: "paragraphSmall"
        weight: "regular"
        color: KilapoColor.muted
        wrapMode: Text.Wrap
    }
}
