import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Kilapo.DesignSystem

// One labelled drop-down filter of the Sessions page: the title over a 48-pt box showing the
// current choice, which opens the choices in order, the current one checked. Choosing an
// entry reports its value; the page hands it to the model, whose value comes back here.
Column {
    id: root

    property string title
    // The current choice's label.
    property string value
    // The choices, each {label, value}, in menu order.
    property var options: []
    // The current choice's value.
    property var selection
    readonly property alias menu: menu
    readonly property alias box: box

    signal picked(var value)

    spacing: 8
    width: 170

    KilapoText {
        width: root.width
        text: root.title
        family: "flat"
        scale: "paragraphSmall"
        weight: "semibold"
        color: KilapoColor.ink
        Accessible.ignored: true
    }

    T.AbstractButton {
        id: box
        objectName: root.objectName + "Box"
        width: root.width
        height: 48
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.ComboBox
        Accessible.name: root.title + ", " + root.value
        onClicked: menu.opened ? menu.close() : menu.open()

        background: Rectangle {
            radius: 12
            color: KilapoColor.surfaceRaised
            border.width: 1
            border.color: box.activeFocus || menu.opened ? KilapoColor.focus : KilapoColor.subtle
        }

        contentItem: Item {
            KilapoText {
                objectName: "menuValue"
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 32 - 13 - 8
                text: root.value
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
                name: "chevron.down"
                color: KilapoColor.muted
                Accessible.ignored: true
            }
        }

        Popup {
            id: menu
            objectName: root.objectName + "Menu"
            y: box.height + 4
            width: Math.max(box.width, 200)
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
                    model: root.options
                    delegate: T.AbstractButton {
                        id: entry
                        required property int index
                        required property var modelData
                        readonly property bool isCurrent: modelData.value == root.selection
                        objectName: root.objectName + "Option" + index
                        width: menu.availableWidth
                        height: 40
                        hoverEnabled: true
                        Accessible.role: Accessible.MenuItem
                        Accessible.name: String(modelData.label)
                        Accessible.checked: isCurrent
                        onClicked: {
                            menu.close()
                            root.picked(entry.modelData.value)
                        }

                        background: Rectangle {
                            radius: 8
                            color: entry.hovered || entry.down ? KilapoColor.surface : "transparent"
                        }

                        contentItem: Item {
                            KilapoText {
                                x: 10
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 20 - 14 - 8
                                text: String(entry.modelData.label)
                                family: "flat"
                                scale: "paragraphMedium"
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }

                            SymbolIcon {
                                objectName: "checkmark"
                                x: parent.width - 10 - width
                                anchors.verticalCenter: parent.verticalCenter
                                width: 14
                                height: 14
                                visible: entry.isCurrent
                                name: "checkmark"
                                color: KilapoColor.primaryAction
                                Accessible.ignored: true
                            }
                        }
                    }
                }
            }
        }
    }
}
