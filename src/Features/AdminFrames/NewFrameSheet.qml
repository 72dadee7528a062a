import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.AdminShell
import Kilapo.Features.AdminFrames
import Kilapo.Features.FrameDesigner

// "New frame": a name and a category, then "Create and design". The sheet shows what the
// page's model holds for it; the model creates the frame and closes the sheet when done.
AdminFormSheet {
    id: root

    required property AdminFramesViewModel model

    objectName: "newFrameSheet"
    title: "New frame"
    subtitle: "Starts at 1200 \u00D7 1200 px with no slots. The designer opens next."
    primaryTitle: "Create and design"
    isPrimaryEnabled: model.canCreate
    isSaving: model.isCreating
    errorMessage: model.sheetErrorMessage
    onPrimary: model.create()
    onOpened: nameField.takeFocus()

    FlatTextField {
        id: nameField
        objectName: "frameNameField"
        width: parent.width
        title: "Frame name"
        prompt: "Classic strip"
        onTextChanged: root.model.sheetName = text
        input.inputMethodHints: Qt.ImhNoPredictiveText
    }

    // Each new sheet starts from the model's empty name.
    Binding {
        target: nameField
        property: "text"
        value: root.model.sheetName
    }

    CategoryPicker {
        width: parent.width
        categories: root.model.sheetCategories
        selection: root.model.sheetCategoryId
        onPicked: id => root.model.sheetCategoryId = id
    }
}
