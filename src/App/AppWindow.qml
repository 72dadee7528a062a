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

    // A tap outside the field being typed in puts the keyboard away; its keys and a tap in
    // the field leave it up. The watcher takes no tap: it reaches whatever lies under it, and
    // the keyboard goes once that has had the whole tap, so nothing moves between a button's
    // press and its release. A tap that moved the focus (onto another field, into a sheet it
    // opened) leaves the keyboard to the new focus.
    TapWatcher {
        // The field typed in when the tap began outside it, else null.
        property Item leftField: null

        window: window
        onPressed: (point) => leftField = window.fieldLeftBy(point)
        onTapped: {
            if (leftField)
                window.putKeyboardAwayFrom(leftField)
            leftField = null
        }
    }

    // The field being typed in when a tap at `point` lies outside it and the keyboard.
    function fieldLeftBy(point) {
        const item = window.activeFocusItem
        if (!Qt.inputMethod.visible || !window.takesText(item) || window.isWithin(keyboard, point)
                || window.isWithin(window.fieldOf(item), point))
            return null
        return item
    }

    function putKeyboardAwayFrom(item) {
        if (window.activeFocusItem === item)
            Qt.inputMethod.hide()
    }

    // The whole field an input belongs to (its box, title and buttons such as the eye of a
    // password), or the input itself where it stands alone. The focus can lie on the input
    // or on an editor inside it.
    function fieldOf(input) {
        for (let up = input.parent; up; up = up.parent) {
            const own = up.input
            if (own && (own === input || (own.isAncestorOf && own.isAncestorOf(input))))
                return up
        }
        return input
    }

    function isWithin(item, point) {
        const local = item.mapFromItem(null, point.x, point.y)
        return local.x >= 0 && local.y >= 0 && local.x < item.width && local.y < item.height
    }

    // Once the keyboard is put away (its hide key, a tap outside), the field lets go of the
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
        if (!Qt.inputMethod.visible && window.takesText(item) && item !== window.hiddenField)
            item.focus = false
    }

    // The keyboard is up only while the focus is on a field on screen that takes text. A
    // field that goes with its screen (the wizard's password step, a closed sheet) leaves the
    // focus on an item that takes none, or keeps it while hidden; the keyboard then goes too.
    // A field hidden while it has the focus keeps it, though: one in a card or layer still
    // appearing is about to show, and the keyboard comes back when it does. Checked once the
    // focus has settled.
    onActiveFocusItemChanged: Qt.callLater(window.followFocus)

    Connections {
        target: window.activeFocusItem
        ignoreUnknownSignals: true
        function onVisibleChanged() { Qt.callLater(window.followFocus) }
    }

    // The field the keyboard went away from because it was hidden, while it still has the
    // focus; null otherwise.
    property Item hiddenField: null

    function followFocus() {
        const item = window.activeFocusItem
        if (window.isEditable(item) && !item.visible) {
            if (Qt.inputMethod.visible) {
                window.hiddenField = item
                Qt.inputMethod.hide()
            }
            return
        }
        const shows = item === window.hiddenField
        window.hiddenField = null
        if (!window.takesText(item)) {
            Qt.inputMethod.hide()
            return
        }
        window.useKeyboardLanguage(window.fieldLanguage(item))
        if (shows)
            Qt.inputMethod.show()
    }

    // An editable text input or text area on screen; nothing else takes text from the
    // keyboard.
    function takesText(item) {
        return window.isEditable(item) && item.visible
    }

    function isEditable(item) {
        return item !== null && item !== undefined && item.inputMethodHints !== undefined
                && item.readOnly === false && item.enabled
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
