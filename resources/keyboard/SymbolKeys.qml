import QtQuick
import QtQuick.Layouts
import QtQuick.VirtualKeyboard
import QtQuick.VirtualKeyboard.Components

// The booth's symbol pages: digits and the common signs first, the rarer ones a tap on "1/2"
// further. Like the letter page, each has a key that puts the keyboard away.
KeyboardLayoutLoader {
    id: pages

    property bool secondPage
    onVisibleChanged: if (!visible) secondPage = false
    sourceComponent: secondPage ? second : first

    Component {
        id: first
        SymbolPage {
            rows: [["1", "2", "3", "4", "5", "6", "7", "8", "9", "0"],
                   ["@", "#", "$", "%", "&", "*", "-", "+", "(", ")"],
                   ["!", "\"", "'", ":", ";", "/", "?"]]
            pageTitle: "1/2"
            onTurned: pages.secondPage = true
        }
    }
    Component {
        id: second
        SymbolPage {
            rows: [["[", "]", "{", "}", "<", ">", "^", "_", "=", "|"],
                   ["\\", "~", "`", "\u20AC", "\u00A3", "\u00A5", "\u00B0", "\u2022", "\u00A7", "\u00B6"],
                   ["\u00BF", "\u00A1", "\u00AB", "\u00BB", "\u00D7", "\u00F7", "\u2026"]]
            pageTitle: "2/2"
            onTurned: pages.secondPage = false
        }
    }
}
