import QtQuick
import Kilapo.DesignSystem

// A card of exactly `size` with the caller's preview above a caption row, 16 pt in. With an
// action label the row holds the 12-pt caption at the leading edge and the label with a tick
// box at the trailing edge; without one, a 16-pt caption centred. The preview is cut to its
// area. Selected, the panel turns brand, the texts white and the tick box shows a check. The
// caller makes the card selectable.
Item {
    id: root

    property string caption
    // A text, or null for no action label and no tick box.
    property var actionLabel: null
    property bool isSelected: false
    property size size: Qt.size(280, 320)
    default property alias preview: previewBox.data
    readonly property bool hasActionLabel: actionLabel !== null && actionLabel !== undefined
    readonly property pixelCardPanel panel: PixelCardLook.panel(isSelected)
    readonly property pixelLayoutCardColors colors: PixelCardLook.layoutCard(isSelected)

    implicitWidth: size.width
    implicitHeight: size.height
    width: size.width
    height: size.height
    Accessible.role: Accessible.StaticText
    Accessible.name: hasActionLabel ? caption + ", " + actionLabel : caption
    Accessible.selectable: true
    Accessible.selected: isSelected

    PixelSurface {
        objectName: "panel"
        anchors.fill: parent
        fill: root.panel.fill
        stroke: root.panel.stroke
        raised: false
    }

    Rectangle {
        id: previewArea
        objectName: "previewArea"
        x: 16
        y: 16
        width: Math.max(0, root.width - 32)
        height: Math.max(0, root.height - 32 - 16 - captionRow.height)
        color: KilapoColor.infoBackground
        clip: true
        Accessible.ignored: true

        Item {
            id: previewBox
            objectName: "preview"
            anchors.centerIn: parent
            width: childrenRect.width
            height: childrenRect.height
        }
    }

    Item {
        id: captionRow
        objectName: "captionRow"
        x: 16
        y: root.height - 16 - height
        width: Math.max(0, root.width - 32)
        height: root.hasActionLabel ? Math.max(24, captionText.implicitHeight)
                                    : soleCaption.implicitHeight
        Accessible.ignored: true

        KilapoText {
            id: soleCaption
            objectName: "soleCaption"
            visible: !root.hasActionLabel
            width: parent.width
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            maximumLineCount: 1
            elide: Text.ElideRight
            text: root.caption
            family: "pixel"
            scale: "paragraphMedium"
            weight: "regular"
            color: root.colors.soleCaption
        }

        KilapoText {
            id: captionText
            objectName: "caption"
            visible: root.hasActionLabel
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, parent.width - trailing.width - 8)
            maximumLineCount: 1
            elide: Text.ElideRight
            text: root.caption
            family: "pixel"
            scale: "paragraphSmall"
            weight: "regular"
            color: root.colors.caption
        }

        Row {
            id: trailing
            visible: root.hasActionLabel
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            KilapoText {
                objectName: "actionLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: root.hasActionLabel ? root.actionLabel : ""
                maximumLineCount: 1
                family: "pixel"
                scale: "paragraphSmall"
                weight: "regular"
                color: root.colors.actionLabel
            }

            Rectangle {
                objectName: "tickBox"
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                color: KilapoColor.onPrimary
                border.width: 2
                border.color: KilapoColor.ink

                PixelIcon {
                    objectName: "tick"
                    visible: root.isSelected
                    anchors.centerIn: parent
                    name: "check"
                    size: 16
                    color: KilapoColor.brand
                }
            }
        }
    }
}
