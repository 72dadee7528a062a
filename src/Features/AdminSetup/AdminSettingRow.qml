import QtQuick
import Kilapo.DesignSystem

// One setting card's row: the symbol tile, the title over its detail, and the control at
// the trailing end.
Item {
    id: root

    property string symbol
    property string title
    property string detail
    default property alias control: controlSlot.data

    width: parent ? parent.width : implicitWidth
    height: Math.max(44, texts.height, controlSlot.childrenRect.height)

    Rectangle {
        id: tile
        anchors.verticalCenter: parent.verticalCenter
        width: 44
        height: 44
        radius: 12
        color: KilapoColor.infoBackground
        Accessible.ignored: true

        SymbolIcon {
            objectName: "settingSymbol"
            anchors.centerIn: parent
            width: 18
            height: 18
            name: root.symbol
            color: KilapoColor.brand
        }
    }

    Column {
        id: texts
        anchors.left: tile.right
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, root.width - tile.width - 16 - 16 - controlSlot.childrenRect.width)
        spacing: 4

        KilapoText {
            objectName: "settingTitle"
            width: parent.width
            text: root.title
            family: "flat"
            scale: "paragraphLarge"
            weight: "semibold"
            wrapMode: Text.Wrap
        }

        KilapoText {
            objectName: "settingDetail"
            width: parent.width
            text: root.detail
            family: "flat"
            scale: "paragraphSmall"
            color: KilapoColor.muted
            wrapMode: Text.Wrap
        }
    }

    Item {
        id: controlSlot
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
