import QtQuick
import Kilapo.DesignSystem

// Shown in place of a list or table that has nothing to show: a symbol, a title, a message
// and, when the page gives one, a call to action.
FlatCard {
    id: root

    property string symbol
    property string title
    property string message
    // The call to action: one flat button, or nothing.
    default property alias action: actionSlot.data

    padding: 24

    Column {
        width: parent.width
        topPadding: 32
        bottomPadding: 32
        spacing: 12

        SymbolIcon {
            objectName: "emptyStateSymbol"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 28
            height: 28
            name: root.symbol
            color: KilapoColor.border
            Accessible.ignored: true
        }

        KilapoText {
            objectName: "emptyStateTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.title
            family: "flat"
            scale: "paragraphLarge"
            weight: "semibold"
            wrapMode: Text.Wrap
        }

        KilapoText {
            objectName: "emptyStateMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.message
            family: "flat"
            scale: "paragraphMedium"
            color: KilapoColor.muted
            wrapMode: Text.Wrap
        }

        Item {
            objectName: "emptyStateAction"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: actionSlot.children.length > 0
            width: actionSlot.childrenRect.width
            height: visible ? actionSlot.childrenRect.height + 8 : 0

            Item {
                id: actionSlot
                y: 8
                width: childrenRect.width
                height: childrenRect.height
            }
        }
    }
}
