import QtQuick
import QtQuick.Layouts
import QtQuick.VirtualKeyboard
import QtQuick.VirtualKeyboard.Components

// One symbol page: two full rows of signs, a shorter third between the page key and
// backspace, and the bottom row with the letter key, space, the hide key and Enter.
KeyboardLayout {
    id: page

    required property var rows
    required property string pageTitle
    signal turned()

    keyWeight: 160

    readonly property real sideKeyWeight: 240

    // The key code of a sign: an ASCII sign is its own code; the keyboard types the text of
    // any other.
    function codeOf(sign) {
        const code = sign.charCodeAt(0)
        return code < 128 ? code : 0
    }

    KeyboardRow {
        Repeater {
            model: page.rows[0]
            Key { text: modelData; key: page.codeOf(modelData) }
        }
    }
    KeyboardRow {
        Repeater {
            model: page.rows[1]
            Key { text: modelData; key: page.codeOf(modelData) }
        }
    }
    KeyboardRow {
        Key {
            weight: page.sideKeyWeight
            displayText: page.pageTitle
            functionKey: true
            highlighted: true
            onClicked: page.turned()
        }
        Repeater {
            model: page.rows[2]
            Key { text: modelData; key: page.codeOf(modelData) }
        }
        BackspaceKey { weight: page.sideKeyWeight }
    }
    KeyboardRow {
        SymbolModeKey {
            weight: page.sideKeyWeight
            displayText: "ABC"
        }
        Key {
            key: Qt.Key_Comma
            text: ","
            smallText: "\u2699"
            smallTextVisible: true
            highlighted: true
        }
        SpaceKey { weight: 640 }
        Key {
            key: Qt.Key_Period
            text: "."
            highlighted: true
        }
        HideKeyboardKey { objectName: "hideKeyboardKey" }
        EnterKey { weight: page.sideKeyWeight }
    }
}
