import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Kilapo.DesignSystem

// The pull-down of the staff forms: a 48-pt box with the current choice and a chevron, which
// opens a list of the entries below it; a mark shows the current entry. Taps on an entry
// report its index; the box shows whatever `label` the page gives it.
T.AbstractButton {
    id: root

    property string label
    property string chevron: "chevron.down"
    // Titles of the entries, in order.
    property var entries: []
    // The entry marked as chosen, -1 for none.
    property int currentIndex: -1
    // objectNames of the entries are this prefix and the index.
    property string entryNamePrefix: objectName + "Entry"
    readonly property alias menu: menu

    signal chosen(int index)

    implicitWidth: 240
    implicitHeight: 48
    height: 48
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.ComboBox
    Accessible.name: label
    onClicked: menu.opened ? menu.close() : menu.open()

    background: Rectangle {
        radius: 12
        color: KilapoColor.surfaceRaised
        border.width: 1
        border.color: root.activeFocus || menu.opened ? KilapoColor.focus : KilapoColor.subtle
    }

    contentItem: Item {
        KilapoText {
            objectName: "menuLabel"
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 32 - 16 - 8
            text: root.label
            family: "flat"
            scale: "paragraphMedium"
            color: KilapoColor.ink
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        SymbolIcon {
            x: parent.width - 16 - width
            anchors.verticalCenter: parent.verticalCenter
            width: 13
            height: 13
            name: root.chevron
            color: KilapoColor.muted
            Accessible.ignored: true
        }
    }

    Popup {
        id: menu
        objectName: root.objectName + "Menu"
        y: root.height + 4
        width: Math.max(root.width, 200)
        padding: 6
        modal: false
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

        background: Rectangle {
            radius: 12
            color: KilapoColor.surfaceRaised
            border.width: 1
            border.color: KilapoColor.subtle
        }

        contentItem: Column {
            Repeater {
                model: root.entries
                delegate: T.AbstractButton {
                    id: entry
                    required property int index
                    required property var modelData
                    objectName: root.entryNamePrefix + index
                    width: menu.availableWidth
                    height: 40
                    hoverEnabled: true
                    Accessible.role: Accessible.MenuItem
                    Accessible.name: String(modelData)
                    Accessible.checked: index === root.currentIndex
                    onClicked: {
                        menu.close()
                        root.chosen(index)
                    }

                    background: Rectangle {
                        radius: 8
                        color: entry.hovered || entry.down ? KilapoColor.surface : "transparent"
                    }

                    contentItem: Item {
                        SymbolIcon {
                            x: 8
                            anchors.verticalCenter: parent.verticalCenter
                            width: 14
                            height: 14
                            visible: entry.index === root.currentIndex
                            name: "checkmark"
                            color: KilapoColor.primaryAction
                            Accessible.ignored: true
                        }

                        KilapoText {
                            x: 32
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 40
                            text: String(entry.modelData)
                            family: "flat"
                            scale: "paragraphMedium"
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                }
            }
        }
    }
}
