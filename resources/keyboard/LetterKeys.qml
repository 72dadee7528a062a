import QtQuick
import QtQuick.Layouts
import QtQuick.VirtualKeyboard
import QtQuick.VirtualKeyboard.Components

// The booth's letter page, the same for English and Indonesian: QWERTY, with a key that puts
// the keyboard away beside Enter, as the digit pads have. A long press on "," still offers
// the language and the keyboard's other functions.
KeyboardLayout {
    id: page

    inputMode: InputEngine.InputMode.Latin
    keyWeight: 160

    readonly property real sideKeyWeight: 240
    // Held down, a letter offers its accented forms (names staff type: "Zoë", "André").
    readonly property var accents: ({
        "a": "aäåãâàá", "c": "çc", "e": "êeëèé", "i": "îïiìí", "n": "ñn",
        "o": "øõôöòóo", "u": "ûüuùú", "y": "ÿyý"
    })

    KeyboardRow {
        Repeater {
            model: ["q", "w", "e", "r", "t", "y", "u", "i", "o", "p"]
            Key {
                text: modelData
                key: modelData.toUpperCase().charCodeAt(0)
                alternativeKeys: page.accents[modelData] || ""
            }
        }
    }
    KeyboardRow {
        FillerKey { weight: 80 }
        Repeater {
            model: ["a", "s", "d", "f", "g", "h", "j", "k", "l"]
            Key {
                text: modelData
                key: modelData.toUpperCase().charCodeAt(0)
                alternativeKeys: page.accents[modelData] || ""
            }
        }
        FillerKey { weight: 80 }
    }
    KeyboardRow {
        ShiftKey { weight: sideKeyWeight }
        Repeater {
            model: ["z", "x", "c", "v", "b", "n", "m"]
            Key {
                text: modelData
                key: modelData.toUpperCase().charCodeAt(0)
                alternativeKeys: page.accents[modelData] || ""
            }
        }
        BackspaceKey { weight: sideKeyWeight }
    }
    KeyboardRow {
        SymbolModeKey { weight: sideKeyWeight }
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
            alternativeKeys: "!.?"
            smallText: "!?"
            smallTextVisible: true
            highlighted: true
        }
        HideKeyboardKey { objectName: "hideKeyboardKey" }
        EnterKey { weight: sideKeyWeight }
    }
}
