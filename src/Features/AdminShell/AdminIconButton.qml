import QtQuick
import QtQuick.Templates as T
import Kilapo.DesignSystem

// The square icon-only button of table rows and page toolbars: a 16-pt symbol on a 44 pt
// rounded square; read out by its label, never by the symbol's name.
T.AbstractButton {
    id: root

    enum Role { None, Cancel, Destructive }

    property string symbol
    property string label
    // Only Destructive changes the look: the symbol turns negative.
    property int role: AdminIconButton.None

    implicitWidth: 44
    implicitHeight: 44
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: label

    background: Rectangle {
        radius: 12
        color: KilapoColor.surface
        opacity: root.down ? 0.7 : 1
    }

    contentItem: Item {
        SymbolIcon {
            objectName: "iconSymbol"
            anchors.centerIn: parent
            width: 16
            height: 16
            name: root.symbol
            color: root.role === AdminIconButton.Destructive ? KilapoColor.negative : KilapoColor.ink
            opacity: root.enabled ? 1 : 0.4
            Accessible.ignored: true
        }
    }
}
