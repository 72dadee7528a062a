import QtQuick
import QtQuick.Window
import Kilapo.DesignSystem
import Kilapo.Features.SessionFlow
import Kilapo.Features.UserInfo

// The customer details step: name and e-mail on the right, the mascot pointing at them from
// the left. The window's on-screen keyboard serves both fields; while it is up the form rises
// so the focused field, its helper and "Lanjut..." stay above it. Checks and texts come from
// the model; the screen only moves the focus where the model says.
Item {
    id: root

    required property UserInfoViewModel model
    readonly property Item nameInput: nameField.input
    readonly property Item emailInput: emailField.input

    objectName: "userInfoView"

    // Composes what the keyboard still holds, submits, and puts the focus where the model
    // asks: the first wrong field, or nowhere once the session has started.
    function submit() {
        Qt.inputMethod.commit()
        const field = root.model.submit()
        if (field === UserInfoViewModel.Field.Name) {
            nameField.input.forceActiveFocus()
        } else if (field === UserInfoViewModel.Field.Email) {
            emailField.input.forceActiveFocus()
        } else {
            nameField.input.focus = false
            emailField.input.focus = false
            Qt.inputMethod.hide()
        }
    }

    // Return in the name moves on to the e-mail without checking; in the e-mail it submits.
    Connections {
        target: nameField.input
        function onAccepted() { emailField.input.forceActiveFocus() }
    }
    Connections {
        target: emailField.input
        function onAccepted() { root.submit() }
    }

    Component.onCompleted: {
        nameField.input.EnterKey.type = Qt.EnterKeyNext
        emailField.input.EnterKey.type = Qt.EnterKeyGo
    }

    CustomerScreenDecoration {
        anchors.fill: parent
        step: SessionStep.SessionStep.userInfo
        stepTitle: root.model.stepTitle
        mascot: "menunjukKanan"
        title: null
        deadline: null
        showsStepBar: true
        showsTitle: true
    }

    // The keyboard rests on the window's bottom edge; its top, in this screen's coordinates.
    readonly property real keyboardTop: Qt.inputMethod.visible
        ? root.Window.height - Qt.inputMethod.keyboardRectangle.height
          - root.mapToItem(null, 0, 0).y
        : root.height
    readonly property real restingY: (root.height - form.height) / 2
    // How far the form must rise to keep "Lanjut..." 16 pt above the keyboard.
    readonly property real rise: Qt.inputMethod.visible
        ? Math.max(0, root.restingY + form.height + 16 - root.keyboardTop)
        : 0
    // Only the rise moves smoothly; the resting place follows the screen's size at once.
    property real shownRise: rise
    Behavior on shownRise {
        NumberAnimation { duration: 250; easing.type: Easing.OutCubic }
    }

    Column {
        id: form
        objectName: "userInfoForm"
        width: 400
        x: root.width - 64 - width
        y: root.restingY - root.shownRise

        PixelTextField {
            id: nameField
            objectName: "nameField"
            width: parent.width
            title: "Nama kamu"
            prompt: "Sari Wulandari"
            // A Binding, not a plain binding: typing assigns the field's text, and the
            // model's value must still reach it.
            Binding on text { value: root.model.name }
            onTextChanged: root.model.name = text
            helper: root.model.nameError
            validation: root.model.nameValidation
            input.inputMethodHints: Qt.ImhNoPredictiveText
            input.validator: root.model.nameValidator
        }

        Item { width: 1; height: 12 }

        PixelTextField {
            id: emailField
            objectName: "emailField"
            width: parent.width
            title: "Email kamu"
            prompt: "sari@contoh.id"
            // A Binding, not a plain binding: typing assigns the field's text, and the
            // model's value must still reach it.
            Binding on text { value: root.model.email }
            onTextChanged: root.model.email = text
            helper: root.model.emailHelper
            validation: root.model.emailValidation
            input.inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                                    | Qt.ImhNoPredictiveText
            input.validator: root.model.emailValidator
        }

        Item { width: 1; height: 24 }

        PixelButton {
            objectName: "continueButton"
            width: parent.width
            text: "Lanjut..."
            variant: KilapoButton.Primary
            fullWidth: true
            focusPolicy: Qt.NoFocus
            onClicked: root.submit()
        }
    }
}
