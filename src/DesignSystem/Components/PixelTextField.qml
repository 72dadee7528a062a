import QtQuick
import Kilapo.DesignSystem

// The customer text field: a pixel title, a 64-pt single-line input on a pixel panel and an
// optional helper line. The customer's words are set in the flat face. The 2-pt outline
// follows the validation state, else turns brand while focused; focus also rings the panel.
// A read-only field shows its text but takes no focus and no editing.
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
    property bool isReadOnly: false
    readonly property alias input: input
    // Customers type in Indonesian: the booth's keyboard takes its layout from this.
    readonly property string keyboardLanguage: "id"
    readonly property bool isFocused: input.activeFocus
    readonly property bool hasHelper: helper !== null && helper !== undefined
    readonly property var look: TextFieldLook.pixel(validation, enabled, isReadOnly,
                                                            isFocused)

    spacing: 8
    width: 480

    KilapoText {
        objectName: "title"
        width: root.width
        text: root.title
        family: "pixel"
        scale: "paragraphMedium"
        weight: "regular"
        color: KilapoColor.ink
        elide: Text.ElideRight
        Accessible.ignored: true
    }

    Item {
        id: box
        objectName: "box"
        width: root.width
        height: 64

        PixelSurface {
            objectName: "panel"
            anchors.fill: parent
            fill: root.look.fill
            stroke: root.look.stroke
            raised: false
            focusRing: root.look.focusRing === undefined ? null : root.look.focusRing
        }

        // A tap on the box's padding focuses the input too, and calls the keyboard up.
        MouseArea {
            anchors.fill: parent
            enabled: root.enabled && !root.isReadOnly
            onPressed: {
                input.forceActiveFocus()
                Qt.inputMethod.show()
            }
        }

        TextInput {
            id: input
            objectName: "input"
            x: 16
            height: box.height
            width: box.width - 32
            clip: true
            text: root.text
            onTextChanged: root.text = text
            enabled: !root.isReadOnly
            readOnly: root.isReadOnly
            activeFocusOnPress: !root.isReadOnly
            font: flatInput.font
            color: root.look.text
            selectionColor: KilapoColor.primaryAction
            selectedTextColor: KilapoColor.onPrimary
            selectByMouse: true
            verticalAlignment: TextInput.AlignVCenter
            Accessible.role: Accessible.EditableText
            Accessible.name: root.title
            Accessible.editable: !root.isReadOnly

            KilapoTextStyle {
                id: flatInput
                family: "flat"
                scale: "paragraphLarge"
                weight: "medium"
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
                scale: "paragraphLarge"
                weight: "medium"
                color: KilapoColor.muted
                elide: Text.ElideRight
                Accessible.ignored: true
            }
        }
    }

    KilapoText {
        objectName: "helper"
        visible: root.hasHelper
        width: root.width
        text: root.hasHelper ? root.helper : ""
        family: "pixel"
        scale: "paragraphSmall"
        weight: "regular"
        wrapMode: Text.Wrap
        color: TextFieldLook.helperColor(root.validation)
    }
}
