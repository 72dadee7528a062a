import QtQuick
import QtQuick.Templates as T
import Kilapo.DesignSystem

// The staff text field: a title, a 48-pt rounded input box and an optional helper line. The
// border follows the validation state (which wins over focus for its colour) and is 2 pt
// while the input has focus. A secure field masks its text and offers an eye button that
// shows or hides it; both forms edit the same text.
//
// The input takes text from the booth's on-screen keyboard like any other. Screens reach the
// inner input through `input` for keyboard hints, submit handling and the like.
Column {
    id: root

    property string title
    property string text
    property string prompt
    // A text, or null for no helper line.
    property var helper: null
    // "none", "error" or "success".
    property int validation: PixelFieldValidation.None
    property bool isSecure: false
    property bool isRevealed: false
    readonly property alias input: input
    // Staff screens are English: the booth's keyboard takes its layout from this.
    readonly property string keyboardLanguage: "en"
    readonly property bool isFocused: input.activeFocus
    readonly property bool hasHelper: helper !== null && helper !== undefined
    readonly property var look: TextFieldLook.flat(validation, enabled, isFocused)

    spacing: 8
    width: 320

    // Takes the focus and calls the keyboard up, as a tap on the field does: for a sheet or a
    // card that opens ready to type.
    function takeFocus() {
        input.forceActiveFocus()
        Qt.inputMethod.show()
    }

    KilapoText {
        objectName: "title"
        width: root.width
        text: root.title
        family: "flat"
        scale: "paragraphSmall"
        weight: "semibold"
        color: KilapoColor.ink
        elide: Text.ElideRight
        Accessible.ignored: true
    }

    Rectangle {
        id: box
        objectName: "box"
        width: root.width
        height: 48
        radius: 12
        color: root.look.fill
        border.color: root.look.stroke
        border.width: root.look.strokeWidth

        // A tap on the box's padding focuses the input too, and calls the keyboard up.
        MouseArea {
            anchors.fill: parent
            enabled: root.enabled
            onPressed: root.takeFocus()
        }

        TextInput {
            id: input
            objectName: "input"
            x: 16
            height: box.height
            width: box.width - 32 - (reveal.visible ? reveal.width + 8 : 0)
            clip: true
            text: root.text
            onTextChanged: root.text = text
            echoMode: root.isSecure && !root.isRevealed ? TextInput.Password : TextInput.Normal
            passwordCharacter: "\u2022"
            font: flatInput.font
            color: KilapoColor.ink
            selectionColor: KilapoColor.primaryAction
            selectedTextColor: KilapoColor.onPrimary
            selectByMouse: true
            activeFocusOnPress: true
            verticalAlignment: TextInput.AlignVCenter
            Accessible.role: Accessible.EditableText
            Accessible.name: root.title
            Accessible.passwordEdit: echoMode === TextInput.Password

            KilapoTextStyle {
                id: flatInput
                family: "flat"
                scale: "paragraphMedium"
                weight: "regular"
            }

            cursorDelegate: Rectangle {
                width: 2
                color: KilapoColor.primaryAction
                visible: input.activeFocus && input.cursorVisible
            }

            KilapoText {
                objectName: "prompt"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                visible: input.text.length === 0 && input.preeditText.length === 0
                text: root.prompt
                family: "flat"
                scale: "paragraphMedium"
                weight: "regular"
                color: KilapoColor.border
                elide: Text.ElideRight
                Accessible.ignored: true
            }
        }

        T.AbstractButton {
            id: reveal
            objectName: "revealButton"
            visible: root.isSecure
            x: box.width - 16 - width
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            // Never takes the focus: a tap must leave the keyboard up and the input focused.
            focusPolicy: Qt.NoFocus
            Accessible.role: Accessible.Button
            Accessible.name: root.isRevealed ? "Hide password" : "Show password"
            onClicked: root.isRevealed = !root.isRevealed

            SymbolIcon {
                objectName: "revealIcon"
                anchors.centerIn: parent
                width: 22
                height: 22
                name: root.isRevealed ? "eye.slash" : "eye"
                color: KilapoColor.muted
            }
        }
    }

    KilapoText {
        objectName: "helper"
        visible: root.hasHelper
        width: root.width
        text: root.hasHelper ? root.helper : ""
        family: "flat"
        scale: "paragraphSmall"
        weight: "regular"
        wrapMode: Text.Wrap
        color: TextFieldLook.helperColor(root.validation)
    }
}
