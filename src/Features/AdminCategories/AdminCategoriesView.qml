import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.AdminShell
import Kilapo.Features.AdminCategories

// The frame categories: every category, archived ones included, with its frame count and
// status, and per row rename, archive or restore, and delete. A category the table shows
// with frames is not confirmed: the store refuses it and the page says why.
AdminPage {
    id: root

    required property AdminCategoriesViewModel model

    objectName: "adminCategories"
    title: "Categories"
    subtitle: "Customers browse frames by category. Archived ones are hidden from customers."

    Component.onCompleted: model.reload()

    actions: FlatButton {
        objectName: "newCategoryButton"
        text: "New category"
        symbolName: "plus"
        iconPosition: KilapoButton.Leading
        variant: KilapoButton.Primary
        onClicked: root.model.startNew()
    }

    FlatErrorMessage {
        objectName: "categoriesError"
        width: parent.width
        visible: root.model.hasError
        text: root.model.errorMessage
    }

    AdminEmptyState {
        objectName: "categoriesEmptyState"
        visible: root.model.showsEmptyState
        symbol: "tag"
        title: "No categories yet"
        message: "Every frame belongs to a category. Add one before creating frames."

        FlatButton {
            objectName: "emptyNewCategoryButton"
            text: "New category"
            variant: KilapoButton.Primary
            onClicked: root.model.startNew()
        }
    }

    FlatCard {
        objectName: "categoriesCard"
        visible: root.model.showsTable
        padding: 16

        AdminTable {
            objectName: "categoriesTable"
            width: parent.width
            model: root.model.rows
            columns: [
                AdminTableColumn {
                    title: "Name"
                    cell: Component {
                        AdminTableText {
                            objectName: "categoryName_" + row.categoryId
                            text: row.name
                            weight: "semibold"
                        }
                    }
                },
                AdminTableColumn {
                    title: "Frames"
                    width: 80
                    cell: Component {
                        MonospacedDigitsText {
                            property var row
                            objectName: "categoryFrames_" + row.categoryId
                            text: String(row.frameCount)
                            family: "flat"
                            scale: "paragraphMedium"
                        }
                    }
                },
                AdminTableColumn {
                    title: "Status"
                    width: 120
                    cell: Component {
                        FlatStatusBadge {
                            property var row
                            objectName: "categoryStatus_" + row.categoryId
                            title: row.statusText
                            tone: row.statusTone
                        }
                    }
                },
                AdminTableColumn {
                    title: ""
                    width: 148
                    alignment: Qt.AlignRight
                    cell: Component {
                        Row {
                            property var row
                            spacing: 8

                            AdminIconButton {
                                objectName: "renameCategory_" + row.categoryId
                                symbol: "pencil"
                                label: row.renameLabel
                                onClicked: root.model.startRename(row.categoryId)
                            }

                            AdminIconButton {
                                objectName: "archiveCategory_" + row.categoryId
                                symbol: row.archiveSymbol
                                label: row.archiveLabel
                                onClicked: root.model.toggleArchived(row.categoryId)
                            }

                            AdminIconButton {
                                objectName: "deleteCategory_" + row.categoryId
                                symbol: "trash"
                                label: row.deleteLabel
                                role: AdminIconButton.Destructive
                                onClicked: root.model.trash(row.categoryId)
                            }
                        }
                    }
                }
            ]
        }
    }

    // A sheet per opening: each starts from its own initial name, with no error.
    Loader {
        objectName: "categorySheetHost"
        active: root.model.nameSheet !== null
        sourceComponent: CategoryNameSheet {
            form: root.model.nameSheet
            Component.onCompleted: open()
            onPrimary: root.model.saveSheet()
            onClosed: root.model.closeSheet()
        }
    }

    Loader {
        objectName: "deleteCategoryHost"
        active: root.model.isConfirmingDelete
        sourceComponent: AdminAlert {
            objectName: "deleteCategoryAlert"
            title: "Delete category?"
            message: root.model.deleteMessage
            confirmTitle: "Delete"
            confirmName: "confirmDeleteCategoryButton"
            cancelName: "cancelDeleteCategoryButton"
            Component.onCompleted: open()
            onConfirmed: root.model.confirmDelete()
            onCancelled: root.model.cancelDelete()
        }
    }
}
