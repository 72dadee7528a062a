import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.FrameDesigner

// "Frame": the name, the category and the size in pixels, written straight into the
// designer's working copy; a blank name and a size out of range show their lines in place.
Column {
    id: root

    required property FrameDesignerViewModel model
    // {id, name, entryTitle} per category offered.
    property var categories: []

    spacing: 16

    DesignerSectionTitle {
        width: root.width
        text: "Frame"
    }

    FlatTextField {
        id: nameField
        objectName: "designerNameField"
        width: root.width
        title: "Name"
        prompt: "Classic strip"
        helper: root.model.nameError !== "" ? root.model.nameError : null
        validation: root.model.nameError !== "" ? PixelFieldValidation.Error
                                                : PixelFieldValidation.None
        onTextChanged: root.model.name = text
        input.inputMethodHints: Qt.ImhNoPredictiveText
    }

    Binding {
        target: nameField
        property: "text"
        value: root.model.name
    }

    CategoryPicker {
        width: root.width
        categories: root.categories
        selection: root.model.categoryId
        // The picker has no entry for no category, so the record always keeps one.
        onPicked: id => {
            if (id !== "")
                root.model.categoryId = id
        }
    }

    Row {
        width: root.width
        spacing: 12

        DesignerNumberField {
            objectName: "frameWidthField"
            width: (root.width - 12) / 2
            title: "Width (px)"
            value: root.model.width
            fractionDigits: 0
            onCommitted: value => root.model.setWidthValue(value)
        }

        DesignerNumberField {
            objectName: "frameHeightField"
            width: (root.width - 12) / 2
            title: "Height (px)"
            value: root.model.height
            fractionDigits: 0
            onCommitted: value => root.model.setHeightValue(value)
        }
    }

    KilapoText {
        objectName: "sizeErrorText"
        width: root.width
        visible: root.model.sizeError !== ""
        text: root.model.sizeError
        family: "flat"
        scale: "paragraphSmall"
        weight: "regular"
        color: KilapoColor.negative
        wrapMode: Text.Wrap
    }
}
