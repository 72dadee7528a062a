import QtQuick
import QtQuick.Controls
import Kilapo.DesignSystem
import Kilapo.Features.AdminShell
import Kilapo.Features.AdminFrames
import Kilapo.Features.FrameDesigner

// The "Frames" page: the filter card over a grid of frame cards, "New frame" with its sheet
// (or the alert when no category is active), the delete confirmation, and the designer as a
// cover over the whole window for one frame at a time.
AdminPage {
    id: root

    required property AdminFramesViewModel model
    property bool showsFilters: true

    // "Open Categories" in the alert.
    signal openCategories()

    objectName: "adminFrames"
    title: "Frames"
    subtitle: "Printed layouts and where each photo goes."

    Component.onCompleted: model.load()

    actions: FlatButton {
        objectName: "newFrameButton"
        text: "New frame"
        symbolName: "plus"
        iconPosition: KilapoButton.Leading
        variant: KilapoButton.Primary
        onClicked: root.model.newFrame()
    }

    FlatErrorMessage {
        objectName: "framesError"
        width: parent.width
        visible: root.model.hasError
        text: root.model.errorMessage
    }

    AdminEmptyState {
        objectName: "noFramesState"
        width: parent.width
        visible: root.model.isLoaded && !root.model.hasFrames
        symbol: "rectangle.on.rectangle"
        title: "No frames yet"
        message: root.model.emptyMessage
    }

    FramesFilterCard {
        width: parent.width
        visible: root.model.hasFrames
        model: root.model
        expanded: root.showsFilters
        onExpandedChanged: root.showsFilters = expanded
    }

    AdminEmptyState {
        objectName: "noMatchState"
        width: parent.width
        visible: root.model.hasFrames && !root.model.hasVisibleFrames
        symbol: "magnifyingglass"
        title: "No frames match"
        message: root.model.noMatchMessage

        FlatButton {
            objectName: "clearFiltersButton"
            text: "Clear filters"
            variant: KilapoButton.Secondary
            onClicked: root.model.resetFilters()
        }
    }

    Grid {
        id: grid
        objectName: "framesGrid"
        // As many columns of at least 240 pt as fit, 24 pt apart.
        readonly property int columnCount: Math.max(1, Math.floor((width + spacing) / (240 + spacing)))
        readonly property real cellWidth: (width - (columnCount - 1) * spacing) / columnCount
        width: parent.width
        visible: root.model.hasVisibleFrames
        columns: columnCount
        spacing: 24

        Repeater {
            model: root.model.cards
            delegate: FrameCard {
                width: grid.cellWidth
                onEdit: root.model.edit(frameId)
                onRemove: root.model.requestDelete(frameId)
            }
        }
    }

    NewFrameSheet {
        id: sheet
        model: root.model
        onClosed: root.model.sheetClosed()
    }

    FramesAlert {
        id: needsCategory
        objectName: "needsCategoryAlert"
        title: "Add a category first"
        message: "Every frame belongs to a category. Add one on the Categories page, then create the frame."
        confirmTitle: "Open Categories"
        confirmName: "openCategoriesButton"
        cancelName: "needsCategoryCancelButton"
        onConfirmed: {
            root.model.dismissNeedsCategory()
            root.openCategories()
        }
        onCancelled: root.model.dismissNeedsCategory()
    }

    FramesAlert {
        id: deleteAlert
        objectName: "deleteFrameAlert"
        title: "Delete frame?"
        message: root.model.deleteMessage
        confirmTitle: "Delete"
        confirmVariant: KilapoButton.Danger
        confirmName: "confirmDeleteButton"
        cancelName: "cancelDeleteButton"
        onConfirmed: root.model.confirmDelete()
        onCancelled: root.model.cancelDelete()
    }

    // The designer: over the whole window, above the admin shell's sidebar too.
    Popup {
        id: designerCover
        objectName: "designerLayer"
        parent: Overlay.overlay
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        padding: 0
        modal: true
        closePolicy: Popup.NoAutoClose
        background: Rectangle { color: KilapoColor.surface }
        onClosed: root.model.closeDesigner()

        contentItem: Loader {
            active: designerCover.visible && root.model.isDesigning
            sourceComponent: Item {
                id: designerHost
                readonly property FrameDesignerViewModel designer: root.model.makeDesignerModel(designerHost)

                FrameDesignerView {
                    anchors.fill: parent
                    model: designerHost.designer
                    categories: root.model.designerCategories
                    onDismissed: designerCover.close()
                }
            }
        }
    }

    Connections {
        target: root.model
        function onShowsNewFrameChanged() {
            if (root.model.showsNewFrame)
                sheet.open()
            else
                sheet.close()
        }
        function onShowsNeedsCategoryChanged() {
            if (root.model.showsNeedsCategory)
                needsCategory.open()
        }
        function onDeletingChanged() {
            if (root.model.isConfirmingDelete)
                deleteAlert.open()
        }
        function onDesigningChanged() {
            if (root.model.isDesigning)
                designerCover.open()
            else
                designerCover.close()
        }
    }
}
