import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.AdminShell
import Kilapo.Features.AdminStorage

// The staff page "Storage": the error line, the three totals, and the table of sessions
// whose files are kept on this device, each with a trash button asking before the session's
// files and record go. Every rule and text comes from the model; the page forwards taps.
AdminPage {
    id: root

    required property AdminStorageViewModel model

    objectName: "adminStorage"
    title: "Storage"
    subtitle: "Session photos and videos kept on this device."

    Component.onCompleted: root.model.reload()

    actions: FlatButton {
        objectName: "storageRefreshButton"
        text: "Refresh"
        variant: KilapoButton.Secondary
        onClicked: root.model.reload()
    }

    FlatErrorMessage {
        objectName: "storageError"
        width: parent.width
        visible: root.model.hasError
        text: root.model.errorMessage
    }

    // As many columns of at least 220 pt as fit, the cards filling them from the left.
    Grid {
        id: cards
        objectName: "storageStatCards"
        readonly property int fitting: Math.max(1, Math.floor((width + 24) / (220 + 24)))
        width: parent.width
        columns: fitting
        columnSpacing: 24
        rowSpacing: 24

        Repeater {
            model: [
                { name: "storageSessionsCard", title: "Sessions", value: root.model.sessionCountText, symbol: "person.2" },
                { name: "storageFilesCard", title: "Files", value: root.model.totalFilesText, symbol: "doc.on.doc" },
                { name: "storageSizeCard", title: "Size", value: root.model.totalSizeText, symbol: "internaldrive" }
            ]
            delegate: AdminStatCard {
                required property var modelData
                objectName: modelData.name
                width: (cards.width - (cards.columns - 1) * cards.columnSpacing) / cards.columns
                title: modelData.title
                value: modelData.value
                symbol: modelData.symbol
            }
        }
    }

    AdminEmptyState {
        objectName: "storageEmptyState"
        visible: root.model.showsEmptyState
        symbol: "internaldrive"
        title: "Nothing stored yet"
        message: "Each finished session saves its photos and videos here."
    }

    FlatCard {
        objectName: "storageCard"
        visible: root.model.showsTable
        padding: 16

        AdminTable {
            objectName: "storageTable"
            width: parent.width
            model: root.model.rows
            columns: [
                AdminTableColumn {
                    title: "Session"
                    cell: Component {
                        AdminTableText {
                            objectName: "storageName_" + row.sessionId
                            text: row.name
                            weight: "semibold"
                        }
                    }
                },
                AdminTableColumn {
                    title: "Date"
                    width: 180
                    cell: Component {
                        AdminTableText {
                            objectName: "storageDate_" + row.sessionId
                            text: row.dateText
                            color: KilapoColor.muted
                        }
                    }
                },
                AdminTableColumn {
                    title: "Files"
                    width: 70
                    cell: Component {
                        MonospacedDigitsText {
                            property var row
                            objectName: "storageFiles_" + row.sessionId
                            text: row.filesText
                            family: "flat"
                            scale: "paragraphMedium"
                        }
                    }
                },
                AdminTableColumn {
                    title: "Size"
                    width: 100
                    cell: Component {
                        MonospacedDigitsText {
                            property var row
                            objectName: "storageSize_" + row.sessionId
                            text: row.sizeText
                            family: "flat"
                            scale: "paragraphMedium"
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
                            objectName: "deleteStorage_" + row.sessionId
                            symbol: "trash"
                            label: row.deleteLabel
                            role: AdminIconButton.Destructive
                            onClicked: root.model.trash(row.sessionId)
                        }
                    }
                }
            ]
        }
    }

    Loader {
        objectName: "deleteStorageHost"
        active: root.model.isConfirmingDelete
        sourceComponent: AdminAlert {
            objectName: "deleteStorageAlert"
            title: "Delete session files?"
            message: root.model.deleteMessage
            confirmTitle: "Delete"
            confirmName: "confirmDeleteStorageButton"
            cancelName: "cancelDeleteStorageButton"
            Component.onCompleted: open()
            onConfirmed: root.model.confirmDelete()
            onCancelled: root.model.cancelDelete()
        }
    }
}
