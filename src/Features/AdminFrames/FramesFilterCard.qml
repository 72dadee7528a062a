import QtQuick
import QtQuick.Templates as T
import Kilapo.DesignSystem
import Kilapo.Features.AdminFrames

// "Filter / Search" above the grid: a header that folds the card open and shut (with the
// count of shown frames while a filter is in force), and the search, the order and "Reset".
// Folding it hides the controls only: the search and the order stay in force.
FlatCard {
    id: root

    required property AdminFramesViewModel model
    property bool expanded: true

    objectName: "filterCard"
    padding: 0

    Column {
        width: parent.width
        spacing: 0

        T.AbstractButton {
            id: header
            objectName: "filterHeader"
            width: parent.width
            height: Math.max(60, headerRow.implicitHeight)
            Accessible.role: Accessible.Button
            Accessible.name: "Filter / Search"
            Accessible.description: root.expanded ? "Expanded" : "Collapsed"
            onClicked: root.expanded = !root.expanded

            contentItem: Item {
                Row {
                    id: headerRow
                    x: 24
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12

                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 18
                        height: 18
                        name: "line.3.horizontal.decrease.circle"
                        color: KilapoColor.brand
                        Accessible.ignored: true
                    }

                    KilapoText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Filter / Search"
                        family: "flat"
                        scale: "paragraphLarge"
                        weight: "semibold"
                        color: KilapoColor.ink
                    }

                    FlatStatusBadge {
                        objectName: "filterCountBadge"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.model.isFiltering
                        title: root.model.filterCount
                        tone: KilapoTone.Info
                    }
                }

                SymbolIcon {
                    objectName: "filterChevron"
                    x: parent.width - 24 - width
                    anchors.verticalCenter: parent.verticalCenter
                    width: 15
                    height: 15
                    name: "chevron.up"
                    color: KilapoColor.muted
                    rotation: root.expanded ? 0 : 180
                    Accessible.ignored: true

                    Behavior on rotation {
                        NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
                    }
                }
            }
        }

        Rectangle {
            visible: root.expanded
            width: parent.width
            height: 1
            color: KilapoColor.divider
        }

        Item {
            id: filterRow
            objectName: "filterRow"
            visible: root.expanded
            width: parent.width
            height: visible ? controls.height + 48 : 0

            Row {
                id: controls
                x: 24
                y: 24
                width: parent.width - 48
                spacing: 16

                FlatTextField {
                    id: search
                    objectName: "frameSearchField"
                    anchors.bottom: parent.bottom
                    width: controls.width - sortPicker.width - controls.spacing
                           - (resetButton.visible ? resetButton.width + controls.spacing : 0)
                    title: "Search"
                    prompt: "Frame name"
                    onTextChanged: root.model.searchText = text
                    input.inputMethodHints: Qt.ImhNoPredictiveText
                    input.EnterKey.type: Qt.EnterKeySearch
                }

                // The model's text wins, so "Reset" and "Clear filters" empty the field.
                Binding {
                    target: search
                    property: "text"
                    value: root.model.searchText
                }

                SortPicker {
                    id: sortPicker
                    anchors.bottom: parent.bottom
                    width: 240
                    model: root.model
                }

                FlatButton {
                    id: resetButton
                    objectName: "resetFiltersButton"
                    anchors.bottom: parent.bottom
                    visible: root.model.isFiltering
                    text: "Reset"
                    variant: KilapoButton.Ghost
                    onClicked: root.model.resetFilters()
                }
            }
        }
    }
}
