import QtQuick
import QtQuick.Window
import QtQuick.VirtualKeyboard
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
    Component.onCompleted: window.showFullScreen()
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
    // own. Every form relies on this one.
    InputPanel {
        id: keyboard
        objectName: "keyboard"
        z: 1000
        width: window.width
        y: active ? window.height - height : window.height
        visible: active
    }
}
