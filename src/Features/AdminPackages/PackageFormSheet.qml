import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.AdminShell
import Kilapo.Features.AdminPackages

// The add/edit sheet of one package: its label, length and two prices, each with a hint
// under it until the first save tap and its error after. The number fields keep only ASCII
// digits of whatever is typed or pasted. The page's model runs the save, so closing the
// sheet mid-save still stores the package.
AdminFormSheet {
    id: root

    // Null once the page has dropped it; the sheet goes with it.
    required property PackageForm form

    title: form ? form.title : ""
    subtitle: "Prices are whole Rupiah."
    primaryTitle: form ? form.primaryTitle : ""
    isSaving: form ? form.isSaving : false
    errorMessage: form && form.hasErrorMessage ? form.errorMessage : null
    onOpened: labelField.takeFocus()

    // Hands a field's text to the form and shows back what the form kept: the number fields
    // keep only ASCII digits, so a refused character leaves the field as it was.
    function take(field, property) {
        if (!root.form)
            return
        if (field.text !== root.form[property])
            root.form[property] = field.text
        if (field.text !== root.form[property])
            field.text = root.form[property]
    }

    FlatTextField {
        id: labelField
        objectName: "packageLabelField"
        width: parent.width
        // Every key lands at once: a word still being composed would be lost when staff tap
        // the next field.
        input.inputMethodHints: Qt.ImhNoPredictiveText
        title: "Label"
        prompt: "5 menit"
        text: root.form ? root.form.label : ""
        onTextChanged: root.take(labelField, "label")
        helper: root.form && root.form.labelHelper !== "" ? root.form.labelHelper : null
        validation: root.form && root.form.labelInvalid ? PixelFieldValidation.Error
                                                        : PixelFieldValidation.None
    }

    FlatTextField {
        id: durationField
        objectName: "packageDurationField"
        width: parent.width
        title: "Duration (seconds)"
        prompt: "300"
        text: root.form ? root.form.durationSeconds : ""
        onTextChanged: root.take(durationField, "durationSeconds")
        input.inputMethodHints: Qt.ImhDigitsOnly
        helper: root.form && root.form.durationHelper !== "" ? root.form.durationHelper : null
        validation: root.form && root.form.durationInvalid ? PixelFieldValidation.Error
                                                           : PixelFieldValidation.None
    }

    Row {
        width: parent.width
        spacing: 16

        FlatTextField {
            id: basePriceField
            objectName: "packageBasePriceField"
            width: (parent.width - parent.spacing) / 2
            title: "Base price (Rp)"
            prompt: "35000"
            text: root.form ? root.form.basePrice : ""
            onTextChanged: root.take(basePriceField, "basePrice")
            input.inputMethodHints: Qt.ImhDigitsOnly
            helper: root.form && root.form.basePriceHelper !== "" ? root.form.basePriceHelper : null
            validation: root.form && root.form.basePriceInvalid ? PixelFieldValidation.Error
                                                                : PixelFieldValidation.None
        }

        FlatTextField {
            id: extraPriceField
            objectName: "packageExtraPriceField"
            width: (parent.width - parent.spacing) / 2
            title: "Extra print price (Rp)"
            prompt: "15000"
            text: root.form ? root.form.extraPhotoPrice : ""
            onTextChanged: root.take(extraPriceField, "extraPhotoPrice")
            input.inputMethodHints: Qt.ImhDigitsOnly
            helper: root.form && root.form.extraPriceHelper !== "" ? root.form.extraPriceHelper : null
            validation: root.form && root.form.extraPriceInvalid ? PixelFieldValidation.Error
                                                                 : PixelFieldValidation.None
        }
    }
}
