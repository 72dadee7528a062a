import QtQuick
import QtQuick.Window
import QtQuick.VirtualKeyboard
import QtQuick.VirtualKeyboard.Settings
import Kilapo.DesignSystem
import Kilapo.App

// The booth's one window, full screen: the root view over the container, or the database
// error screen when start-up could not open the database. The one on-screen keyboard lies
// over every layer, at the bottom of the window, while a text field has focus.
Window {
    id: window

    required property AppContainer container
    required property var scenePhase
    required property string errorMessage

    width: 1366
    height: 1024
    color: KilapoColor.surfaceRaised
    title: "Kilapo"

    Loader {
        anchors.fill: parent
        sourceComponent: window.container ? rootComponent : errorComponent
    }

    Component {
        id: rootComponent
        RootView {
            container: window.container
            scenePhase: window.scenePhase
        }
    }

    Component {
        id: errorComponent
        DatabaseErrorView {
            message: window.errorMessage
        }
    }

    // Inside the window, over every layer: without it the keyboard would open a window of its
    // own. Every form relies on this one. Sheets, alerts and full-screen covers are popups,
    // which Qt Quick Controls lay in the window's overlay at z 1000001; the keyboard lies
    // above that overlay, so no popup hides a key and a modal one does not swallow its taps.
    InputPanel {
        id: keyboard
        objectName: "keyboard"
        z: 2000000
        width: window.width
        y: active ? window.height - height : window.height
        visible: active
    }

    // Once the keyboard is put away (its hide key), the field lets go of the
    // focus, so that a tap on it calls the keyboard up again.
    Connections {
        target: Qt.inputMethod
        function onVisibleChanged() {
            if (!Qt.inputMethod.visible)
                Qt.callLater(window.releaseField)
        }
    }

    function releaseField() {
        const item = window.activeFocusItem
        if (!Qt.inputMethod.visible && window.takesText(item))
            item.focus = false
    }

    // The keyboard is up only while the focus is on a field on screen that takes text. A
    // field that goes with its screen (the wizard's password step, a closed sheet) leaves the
    // focus on an item that takes none, or keeps it while hidden; the keyboard then goes too.
    // Checked once the focus has settled.
    onActiveFocusItemChanged: Qt.callLater(window.followFocus)

    Connections {
        target: window.activeFocusItem
        ignoreUnknownSignals: true
        function onVisibleChanged() { Qt.callLater(window.followFocus) }
    }

    function followFocus() {
        const item = window.activeFocusItem
        if (!window.takesText(item)) {
            Qt.inputMethod.hide()
            return
        }
        window.useKeyboardLanguage(window.fieldLanguage(item))
    }

    // An editable text input or text area; nothing else takes text from the keyboard.
    function takesText(item) {
        return item !== null && item !== undefined && item.inputMethodHints !== undefined
                && item.readOnly === false && item.enabled && item.visible
    }

    // The language a field asks for ("id" on customer fields, "en" on staff ones); English
    // for a field that names none.
    function fieldLanguage(item) {
        for (let up = item; up; up = up.parent) {
            if (up.keyboardLanguage !== undefined)
                return up.keyboardLanguage
        }
        return "en"
    }

    // Indonesian where the keyboard has that layout, else American English; never the
    // machine's own default. The keyboard offers these two only (a customer can switch, but
    // never to a third), and its space bar names the one in use.
    property string keyboardLanguage: "en"

    // The keyboard lists its layouts from a folder it reads in the background, so the list
    // can still be empty when the first field takes the focus: ask again once it is read.
    Connections {
        target: VirtualKeyboardSettings
        function onAvailableLocalesChanged() { window.useKeyboardLanguage(window.keyboardLanguage) }
    }

    function useKeyboardLanguage(language) {
        window.keyboardLanguage = language
        const wanted = language === "id"
                && VirtualKeyboardSettings.availableLocales.indexOf("id_ID") >= 0 ? "id_ID" : "en_US"
        if (VirtualKeyboardSettings.locale !== wanted)
            VirtualKeyboardSettings.locale = wanted
    }

    Component.onCompleted: {
        // The layouts the keyboard offers; of these, it lists those it has.
        VirtualKeyboardSettings.activeLocales = ["en_US", "id_ID"]
        window.useKeyboardLanguage("en")
        window.showFullScreen()
    }
}
