import QtQuick
import QtQuick.Templates as T
import Kilapo.DesignSystem

// An icon of the designer's zoom controls: a 16-pt symbol in a 44-pt square, no chrome,
// drawn in the border colour while disabled.
T.AbstractButton {
    id: root

    property string symbol
    property string label

    implicitWidth: 44
    implicitHeight: 44
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.Button
    Accessible.name: label

    contentItem: Item {
        SymbolIcon {
            objectName: "zoomSymbol"
            anchors.centerIn: parent
            width: 16
            height: 16
            name: root.symbol
            color: root.enabled ? KilapoColor.ink : KilapoColor.border
            opacity: root.down ? 0.6 : 1
            Accessible.ignored: true
        }
    }
}
