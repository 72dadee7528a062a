import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.AdminShell
import Kilapo.Features.AdminPackages

// The packages customers choose from: a table of label, length and prices with edit and
// delete per row, the add/edit sheet and the delete confirmation. It loads each time it is
// shown and after its own changes; it has no refresh button.
AdminPage {
    id: root

    required property AdminPackagesViewModel model

    objectName: "adminPackages"
    title: "Packages"
    subtitle: "Session length and prices customers choose from."

    Component.onCompleted: model.reload()

    actions: FlatButton {
        objectName: "newPackageButton"
        text: "New package"
        symbolName: "plus"
        iconPosition: KilapoButton.Leading
        variant: KilapoButton.Primary
        onClicked: root.model.startNew()
    }

    FlatErrorMessage {
        objectName: "packagesError"
        width: parent.width
        visible: root.model.hasError
        text: root.model.errorMessage
    }

    AdminEmptyState {
        objectName: "packagesEmptyState"
        visible: root.model.showsEmptyState
        symbol: "shippingbox"
        title: "No packages yet"
        message: "Customers can't start a session until there is at least one package."

        FlatButton {
            objectName: "emptyNewPackageButton"
            text: "New package"
            variant: KilapoButton.Primary
            onClicked: root.model.startNew()
        }
    }

    FlatCard {
        objectName: "packagesCard"
        visible: root.model.showsTable
        padding: 16

        AdminTable {
            objectName: "packagesTable"
            width: parent.width
            model: root.model.packages
            columns: [
                AdminTableColumn {
                    title: "Label"
                    cell: Component {
                        AdminTableText {
                            objectName: "packageLabel_" + row.packageId
                            text: row.label
                            weight: "semibold"
                        }
                    }
                },
                AdminTableColumn {
                    title: "Duration"
                    width: 110
                    cell: Component {
                        AdminTableText {
                            objectName: "packageDuration_" + row.packageId
                            text: row.durationText
                        }
                    }
                },
                AdminTableColumn {
                    title: "Base price"
                    width: 130
                    cell: Component {
                        MonospacedDigitsText {
                            property var row
                            objectName: "packageBasePrice_" + row.packageId
                            text: row.basePriceText
                            family: "flat"
                            scale: "paragraphMedium"
                        }
                    }
                },
                AdminTableColumn {
                    title: "Extra print"
                    width: 130
                    cell: Component {
                        MonospacedDigitsText {
                            property var row
                            objectName: "packageExtraPrice_" + row.packageId
                            text: row.extraPriceText
                            family: "flat"
                            scale: "paragraphMedium"
                        }
                    }
                },
                AdminTableColumn {
                    title: ""
                    width: 96
                    alignment: Qt.AlignRight
                    cell: Component {
                        Row {
                            property var row
                            spacing: 8

                            AdminIconButton {
                                objectName: "editPackage_" + row.packageId
                                symbol: "pencil"
                                label: row.editLabel
                                onClicked: root.model.startEdit(row.packageId)
                            }

                            AdminIconButton {
                                objectName: "deletePackage_" + row.packageId
                                symbol: "trash"
                                label: row.deleteLabel
                                role: AdminIconButton.Destructive
                                onClicked: root.model.askDelete(row.packageId)
                            }
                        }
                    }
                }
            ]
        }
    }

    // A sheet per opening: a new form starts from its own draft and shows no old errors.
    Loader {
        objectName: "packageSheetHost"
        active: root.model.form !== null
        sourceComponent: PackageFormSheet {
            form: root.model.form
            Component.onCompleted: open()
            onPrimary: root.model.saveForm()
            onClosed: root.model.closeForm()
        }
    }

    Loader {
        objectName: "deletePackageHost"
        active: root.model.isConfirmingDelete
        sourceComponent: AdminAlert {
            objectName: "deletePackageAlert"
            title: "Delete package?"
            message: root.model.deleteMessage
            confirmTitle: "Delete"
            confirmName: "confirmDeletePackageButton"
            cancelName: "cancelDeletePackageButton"
            Component.onCompleted: open()
            onConfirmed: root.model.confirmDelete()
            onCancelled: root.model.cancelDelete()
        }
    }
}
