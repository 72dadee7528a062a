import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Kilapo.DesignSystem
import Kilapo.Features.AdminShell
import Kilapo.Features.AdminSessions

// The staff page "Sessions": the error line, the search and filter card, and the table of
// sessions with its pagination bar; a row opens the session's detail sheet. Every rule and
// text comes from the model; the page forwards taps and typing.
AdminPage {
    id: root

    required property AdminSessionsViewModel model

    objectName: "adminSessions"
    title: "Sessions"
    subtitle: "Every customer session, its payment and its Google Drive upload."

    Component.onCompleted: root.model.reload()

    actions: FlatButton {
        objectName: "sessionsRefreshButton"
        text: "Refresh"
        variant: KilapoButton.Secondary
        onClicked: root.model.reload()
    }

    FlatErrorMessage {
        objectName: "sessionsError"
        width: parent.width
        visible: root.model.hasError
        text: root.model.errorMessage
    }

    FlatCard {
        id: filterCard
        objectName: "sessionsFilterCard"
        padding: 24

        Row {
            id: filterRow
            width: parent.width
            spacing: 16

            FlatTextField {
                id: search
                objectName: "sessionSearchField"
                anchors.bottom: parent.bottom
                width: filterRow.width - dateMenu.width - uploadMenu.width - 2 * filterRow.spacing
                       - (resetButton.visible ? resetButton.width + filterRow.spacing : 0)
                title: "Search"
                prompt: "Name, email or amount"
                input.inputMethodHints: Qt.ImhNoPredictiveText
                input.EnterKey.type: Qt.EnterKeySearch
                onTextChanged: root.model.searchText = text
            }

            // The model's text wins, so "Reset" empties the field.
            Binding {
                target: search
                property: "text"
                value: root.model.searchText
            }

            FilterMenu {
                id: dateMenu
                objectName: "dateFilter"
                anchors.bottom: parent.bottom
                title: "Date"
                value: root.model.periodLabel
                options: root.model.periodOptions
                selection: root.model.period
                onPicked: (value) => root.model.period = value
            }

            FilterMenu {
                id: uploadMenu
                objectName: "uploadFilter"
                anchors.bottom: parent.bottom
                title: "Upload"
                value: root.model.uploadFilterLabel
                options: root.model.uploadOptions
                selection: root.model.uploadFilter
                onPicked: (value) => root.model.uploadFilter = value
            }

            FlatButton {
                id: resetButton
                objectName: "sessionsResetButton"
                anchors.bottom: parent.bottom
                visible: root.model.isFiltering
                text: "Reset"
                variant: KilapoButton.Ghost
                onClicked: root.model.resetFilters()
            }
        }
    }

    FlatCard {
        objectName: "sessionsListCard"
        padding: 16

        Column {
            width: parent.width
            spacing: 16

            AdminTable {
                id: table
                objectName: "sessionsTable"
                width: parent.width
                visible: rowCount > 0
                model: root.model.items

                columns: [
                    AdminTableColumn {
                        title: "Customer"
                        cell: Component {
                            T.AbstractButton {
                                id: customer
                                property var row
                                objectName: "sessionRow_" + row.sessionId
                                width: parent ? parent.width : implicitWidth
                                implicitHeight: customerLines.implicitHeight
                                Accessible.role: Accessible.Button
                                Accessible.name: row.name
                                onClicked: root.model.openDetails(row.sessionId)

                                contentItem: Column {
                                    id: customerLines
                                    spacing: 2

                                    KilapoText {
                                        objectName: "sessionName_" + customer.row.sessionId
                                        width: customer.width
                                        text: customer.row.name
                                        family: "flat"
                                        scale: "paragraphMedium"
                                        weight: "semibold"
                                        maximumLineCount: 1
                                        elide: Text.ElideRight
                                    }

                                    KilapoText {
                                        objectName: "sessionEmail_" + customer.row.sessionId
                                        width: customer.width
                                        text: customer.row.email
                                        family: "flat"
                                        scale: "paragraphSmall"
                                        color: KilapoColor.muted
                                        maximumLineCount: 1
                                        elide: Text.ElideRight
                                    }
                                }
                            }
                        }
                    },
                    AdminTableColumn {
                        title: "Package"
                        width: 120
                        cell: Component {
                            AdminTableText {
                                objectName: "sessionPackage_" + row.sessionId
                                text: row.packageText
                            }
                        }
                    },
                    AdminTableColumn {
                        title: "Amount"
                        width: 110
                        // A sum wider than the column shrinks to the floor of the page's small
                        // text (12 px, the size of the column titles and the e-mails), then
                        // takes more lines: whole and readable, never into the Time column.
                        cell: Component {
                            AdminFigureText {
                                property var row
                                objectName: "sessionAmount_" + row.sessionId
                                width: parent ? parent.width : implicitWidth
                                text: row.amountText
                                minimumPixelSize: 12
                                color: row.amountIsSkipped ? KilapoColor.warning : KilapoColor.ink
                            }
                        }
                    },
                    AdminTableColumn {
                        title: "Time"
                        width: 150
                        cell: Component {
                            AdminTableText {
                                objectName: "sessionTime_" + row.sessionId
                                text: row.timeText
                                color: KilapoColor.muted
                            }
                        }
                    },
                    AdminTableColumn {
                        title: "Upload"
                        width: 116
                        cell: Component {
                            FlatStatusBadge {
                                property var row
                                objectName: "sessionUpload_" + row.sessionId
                                width: Math.min(naturalWidth, 116)
                                title: row.uploadLabel
                                tone: row.uploadTone
                            }
                        }
                    },
                    AdminTableColumn {
                        title: ""
                        width: 44
                        alignment: Qt.AlignRight
                        cell: Component {
                            AdminIconButton {
                                property var row
                                objectName: "sessionDetailsButton_" + row.sessionId
                                symbol: "chevron.right"
                                label: row.detailsLabel
                                onClicked: root.model.openDetails(row.sessionId)
                            }
                        }
                    }
                ]
            }

            Column {
                objectName: "sessionsEmptyState"
                width: parent.width
                visible: !table.visible
                topPadding: 32
                bottomPadding: 32
                spacing: 8

                SymbolIcon {
                    objectName: "sessionsEmptySymbol"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 28
                    height: 28
                    name: root.model.emptySymbol
                    color: KilapoColor.border
                    Accessible.ignored: true
                }

                KilapoText {
                    objectName: "sessionsEmptyTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: root.model.emptyTitle
                    family: "flat"
                    scale: "paragraphMedium"
                    weight: "semibold"
                    wrapMode: Text.Wrap
                }

                KilapoText {
                    objectName: "sessionsEmptyMessage"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: root.model.emptyMessage
                    family: "flat"
                    scale: "paragraphSmall"
                    color: KilapoColor.muted
                    wrapMode: Text.Wrap
                }
            }

            RowLayout {
                objectName: "sessionsPagination"
                x: 8
                width: parent.width - 16
                spacing: 12

                KilapoText {
                    text: "Rows per page"
                    family: "flat"
                    scale: "paragraphSmall"
                    color: KilapoColor.muted
                }

                T.AbstractButton {
                    id: pageSizeBox
                    objectName: "pageSizeMenuBox"
                    implicitWidth: pageSizeRow.implicitWidth + 24
                    implicitHeight: 44
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.ComboBox
                    Accessible.name: "Rows per page, " + root.model.pageSize
                    onClicked: pageSizeMenu.opened ? pageSizeMenu.close() : pageSizeMenu.open()

                    background: Rectangle {
                        radius: 12
                        color: KilapoColor.surface
                    }

                    contentItem: Item {
                        Row {
                            id: pageSizeRow
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 4

                            MonospacedDigitsText {
                                objectName: "pageSizeValue"
                                anchors.verticalCenter: parent.verticalCenter
                                text: String(root.model.pageSize)
                                family: "flat"
                                scale: "paragraphMedium"
                                weight: "semibold"
                            }

                            SymbolIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 11
                                height: 11
                                name: "chevron.down"
                                color: KilapoColor.ink
                                Accessible.ignored: true
                            }
                        }
                    }

                    Popup {
                        id: pageSizeMenu
                        objectName: "pageSizeMenu"
                        y: -implicitHeight - 4
                        width: 120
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
                                model: root.model.pageSizes
                                delegate: T.AbstractButton {
                                    id: sizeEntry
                                    required property int index
                                    required property var modelData
                                    readonly property bool isCurrent: modelData.value === root.model.pageSize
                                    objectName: "pageSizeOption" + index
                                    width: pageSizeMenu.availableWidth
                                    height: 40
                                    hoverEnabled: true
                                    Accessible.role: Accessible.MenuItem
                                    Accessible.name: String(modelData.label)
                                    Accessible.checked: isCurrent
                                    onClicked: {
                                        pageSizeMenu.close()
                                        root.model.pageSize = sizeEntry.modelData.value
                                    }

                                    background: Rectangle {
                                        radius: 8
                                        color: sizeEntry.hovered || sizeEntry.down ? KilapoColor.surface
                                                                                   : "transparent"
                                    }

                                    contentItem: Item {
                                        KilapoText {
                                            x: 10
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: String(sizeEntry.modelData.label)
                                            family: "flat"
                                            scale: "paragraphMedium"
                                        }

                                        SymbolIcon {
                                            x: parent.width - 10 - width
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: 14
                                            height: 14
                                            visible: sizeEntry.isCurrent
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

                Item {
                    Layout.fillWidth: true
                }

                MonospacedDigitsText {
                    objectName: "sessionsRangeText"
                    text: root.model.rangeText
                    family: "flat"
                    scale: "paragraphSmall"
                    color: KilapoColor.muted
                }

                AdminIconButton {
                    objectName: "previousPageButton"
                    symbol: "chevron.left"
                    label: "Previous page"
                    enabled: root.model.canGoBack
                    opacity: enabled ? 1 : 0.4
                    onClicked: root.model.showPreviousPage()
                }

                MonospacedDigitsText {
                    objectName: "sessionsPageText"
                    text: root.model.pageText
                    family: "flat"
                    scale: "paragraphSmall"
                    weight: "semibold"
                }

                AdminIconButton {
                    objectName: "nextPageButton"
                    symbol: "chevron.right"
                    label: "Next page"
                    enabled: root.model.canGoForward
                    opacity: enabled ? 1 : 0.4
                    onClicked: root.model.showNextPage()
                }
            }
        }
    }

    // The open session's sheet; closing it by any path tells the model, which reloads. The
    // sheet goes before the model lets go of its detail, so no binding reads a cleared one.
    Loader {
        id: sheetLoader
        property SessionDetail shown: null
        active: false
        sourceComponent: SessionDetailSheet {
            detail: sheetLoader.shown
            onClosed: root.model.closeDetails()
        }
        onLoaded: item.open()
    }

    Connections {
        target: root.model
        function onDetailChanged() {
            sheetLoader.active = false
            sheetLoader.shown = root.model.detail
            sheetLoader.active = sheetLoader.shown !== null
        }
    }
}
