import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.FrameDesigner

// A labelled number of the designer's side panel. Typing writes nothing: when editing ends
// (Return, or the focus leaves) the text is read in the current locale and, when it is a
// number the panel takes, handed on once through `committed`; then the field shows the bound
// value again, so a rounding or a minimum the binding applied shows at once.
Column {
    id: root

    property string title
    property real value
    // The most fraction digits shown; 0 also asks for the digits-only keyboard.
    property int fractionDigits: 0
    readonly property alias input: input
    // The text last shown for `value`: an edit that leaves it as it was writes nothing.
    property string shownText: ""
    // Names what the field edits; when it changes mid-edit the edit is dropped, so a number
    // typed for one slot never lands on another.
    property string subject: ""

    signal committed(real value)

    function show() {
        shownText = DesignerNumberFormat.show(root.value, root.fractionDigits)
        input.text = shownText
    }

    // Ends an edit: called by the field itself and by the designer before it saves or leaves.
    function commit() {
        if (input.text !== shownText) {
            const parsed = DesignerNumberFormat.read(input.text)
            if (parsed !== undefined && parsed !== null)
                root.committed(parsed)
        }
        show()
    }

    spacing: 4
    // The value as it moves (a drag on the canvas), unless the field holds typed text.
    onValueChanged: {
        if (!input.activeFocus || input.text === shownText)
            show()
    }
    onFractionDigitsChanged: show()
    onSubjectChanged: show()
    Component.onCompleted: show()

    KilapoText {
        objectName: "fieldTitle"
        width: root.width
        text: root.title
        family: "flat"
        scale: "paragraphSmall"
        weight: "semibold"
        color: KilapoColor.muted
        elide: Text.ElideRight
        Accessible.ignored: true
    }

    Rectangle {
        id: box
        width: root.width
        height: 48
        radius: 12
        color: KilapoColor.surfaceRaised
        border.width: 1
        border.color: KilapoColor.subtle

        MouseArea {
            anchors.fill: parent
            onPressed: {
                input.forceActiveFocus()
                Qt.inputMethod.show()
            }
        }

        TextInput {
            id: input
            objectName: "input"
            x: 12
            width: box.width - 24
            height: box.height
            clip: true
            verticalAlignment: TextInput.AlignVCenter
            font: fieldStyle.font
            color: KilapoColor.ink
            selectionColor: KilapoColor.primaryAction
            selectedTextColor: KilapoColor.onPrimary
            selectByMouse: true
            inputMethodHints: (root.fractionDigits === 0 ? Qt.ImhDigitsOnly
                                                         : Qt.ImhFormattedNumbersOnly)
                              | Qt.ImhNoPredictiveText
            Accessible.role: Accessible.EditableText
            Accessible.name: root.title
            onEditingFinished: root.commit()
            onActiveFocusChanged: {
                // Focus gone without an edit's end (the panel dragged, the window left).
                if (!activeFocus && text !== root.shownText)
                    root.commit()
            }

            KilapoTextStyle {
                id: fieldStyle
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
                objectName: "placeholder"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                visible: input.text.length === 0 && input.preeditText.length === 0
                text: root.title
                family: "flat"
                scale: "paragraphMedium"
                weight: "regular"
                color: KilapoColor.border
                elide: Text.ElideRight
                Accessible.ignored: true
            }
        }
    }
}
