import QtQuick
import QtQuick.Templates as T
import Kilapo.DesignSystem
import Kilapo.Features.FrameDesigner

// One row of the slot list: a tap selects its slot or clone; the selected row is tinted and
// its title takes the action colour. A clone row is marked by an arrow and set further in.
T.AbstractButton {
    id: root

    property string title
    property string summary
    property bool isClone: false
    property bool isSelected: false

    implicitHeight: Math.max(44, content.implicitHeight)
    leftPadding: isClone ? 16 : 12
    rightPadding: 12
    // Takes the focus on press, so a number being typed in the inspector is committed to the
    // placement it was typed for before the selection moves.
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.selectable: true
    Accessible.selected: isSelected

    background: Rectangle {
        objectName: "rowBackground"
        radius: 12
        color: root.isSelected ? KilapoColor.infoBackground : "transparent"
    }

    contentItem: Item {
        id: content
        implicitHeight: 44

        Row {
            id: leading
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            SymbolIcon {
                visible: root.isClone
                anchors.verticalCenter: parent.verticalCenter
                width: 12
                height: 12
                name: "arrow.turn.down.right"
                color: KilapoColor.muted
                Accessible.ignored: true
            }

            KilapoText {
                objectName: "rowTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                family: "flat"
                scale: "paragraphMedium"
                weight: root.isSelected ? "semibold" : "medium"
                color: root.isSelected ? KilapoColor.primaryAction : KilapoColor.ink
            }
        }

        MonospacedDigitsText {
            objectName: "rowSummary"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: root.summary
            family: "flat"
            scale: "paragraphSmall"
            weight: "regular"
            color: KilapoColor.muted
        }
    }
}
