import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.AdminShell
import Kilapo.Features.AdminCategories

// The new-category and rename sheet: one name field. The primary button waits for a name
// that is not blank; the store trims it and refuses a duplicate, which the sheet then shows.
AdminFormSheet {
    id: root

    // Null once the page has dropped it; the sheet goes with it.
    required property CategoryNameForm form

    title: form ? form.title : ""
    primaryTitle: form ? form.primaryTitle : ""
    isPrimaryEnabled: form ? form.canSave : false
    isSaving: form ? form.isSaving : false
    errorMessage: form && form.hasErrorMessage ? form.errorMessage : null
    onOpened: nameField.takeFocus()

    FlatTextField {
        id: nameField
        objectName: "categoryNameField"
        width: parent.width
        // Every key lands at once: a word still being composed would be lost on "Add".
        input.inputMethodHints: Qt.ImhNoPredictiveText
        title: "Category name"
        prompt: "Birthday"
        // A Binding, not a plain binding: typing assigns the field's text.
        Binding on text { value: root.form ? root.form.name : "" }
        onTextChanged: if (root.form) root.form.name = text
    }
}
