import QtQuick
import QtQuick.Templates as T
import Kilapo.DesignSystem
import Kilapo.Features.Common
import Kilapo.Features.AdminShell

// One frame in the grid: its layout drawn 200 pt tall (a tap opens the designer), the name,
// a caption of category, slot count and size, "Edit" and the delete button, and the warning
// badges of a frame without slots or in an archived category.
FlatCard {
    id: root

    required property string frameId
    required property string name
    required property string caption
    required property size frameSize
    required property var frameSlots
    required property var overlay
    required property bool hasNoSlots
    required property bool isCategoryArchived
    required property string editLabel
    required property string deleteLabel

    signal edit()
    signal remove()

    objectName: "frameCard_" + frameId
    padding: 16

    Column {
        width: parent.width
        spacing: 12

        T.AbstractButton {
            objectName: "framePreviewButton_" + root.frameId
            width: parent.width
            height: 200 + 24
            Accessible.role: Accessible.Button
            Accessible.name: root.editLabel
            onClicked: root.edit()

            background: Rectangle {
                radius: 12
                color: KilapoColor.surface
            }

            contentItem: Item {
                FramePreview {
                    objectName: "framePreview_" + root.frameId
                    x: 12
                    y: 12
                    width: parent.width - 24
                    height: 200
                    frameSize: root.frameSize
                    frameSlots: root.frameSlots
                    overlay: root.overlay
                    showsNumbers: true
                    showsSlotLabels: false
                }
            }
        }

        Column {
            width: parent.width
            spacing: 4

            KilapoText {
                objectName: "frameName_" + root.frameId
                width: parent.width
                text: root.name
                family: "flat"
                scale: "paragraphLarge"
                weight: "semibold"
                color: KilapoColor.ink
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            KilapoText {
                objectName: "frameCaption_" + root.frameId
                width: parent.width
                text: root.caption
                family: "flat"
                scale: "paragraphSmall"
                color: KilapoColor.muted
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        Row {
            width: parent.width
            spacing: 8

            FlatButton {
                objectName: "editFrameButton_" + root.frameId
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - deleteButton.width - parent.spacing
                fullWidth: true
                text: "Edit"
                variant: KilapoButton.Secondary
                onClicked: root.edit()
            }

            AdminIconButton {
                id: deleteButton
                objectName: "deleteFrameButton_" + root.frameId
                anchors.verticalCenter: parent.verticalCenter
                symbol: "trash"
                label: root.deleteLabel
                role: AdminIconButton.Destructive
                onClicked: root.remove()
            }
        }

        Row {
            id: badges
            visible: root.hasNoSlots || root.isCategoryArchived
            width: parent.width
            spacing: 8

            FlatStatusBadge {
                id: noSlotsBadge
                objectName: "noSlotsBadge_" + root.frameId
                visible: root.hasNoSlots
                title: "No slots yet"
                tone: KilapoTone.Warning
            }

            FlatStatusBadge {
                objectName: "archivedBadge_" + root.frameId
                // Cut at its end when both badges do not fit the card.
                width: Math.min(implicitWidth, badges.width
                                - (noSlotsBadge.visible ? noSlotsBadge.width + badges.spacing : 0))
                visible: root.isCategoryArchived
                title: "Hidden: category archived"
                tone: KilapoTone.Neutral
            }
        }
    }
}
