import QtQuick
import QtQuick.Templates as T
import Kilapo.DesignSystem

// A customer choice chip, 48 pt high and at least minWidth wide. A tap flips `checked` at once.
// It is lit (filled with the primary colour, with a check mark) only while on and enabled: a
// chip that is on but disabled looks and reads unselected.
T.AbstractButton {
    id: root

    property real minWidth: 0
    readonly property pixelChipLook look: PixelChipStyle.look(checked, enabled)
    readonly property bool lit: look.lit

    checkable: true
    focusPolicy: Qt.StrongFocus
    implicitWidth: Math.max(minWidth, (lit ? 16 + 8 : 0) + title.implicitWidth + 32)
    implicitHeight: 48
    height: 48
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.selectable: true
    Accessible.selected: lit

    background: PixelSurface {
        objectName: "surface"
        fill: root.look.fill
        stroke: root.look.stroke
        raised: false
        focusRing: root.activeFocus ? KilapoColor.brand : null
    }

    contentItem: Item {
        Row {
            id: content
            anchors.centerIn: parent
            spacing: 8

            PixelIcon {
                objectName: "check"
                visible: root.lit
                anchors.verticalCenter: parent.verticalCenter
                name: "check"
                size: 16
                color: root.look.content
            }

            KilapoText {
                id: title
                objectName: "title"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth,
                                Math.max(0, root.width - 32 - (root.lit ? 16 + content.spacing : 0)))
                text: root.text
                family: "pixel"
                scale: "paragraphMedium"
                weight: "regular"
                opticalCenter: true
                maximumLineCount: 1
                elide: Text.ElideRight
                color: root.look.content
            }
        }
    }
}
