import QtQuick
import QtQuick.Window
import Kilapo.DesignSystem
import Kilapo.App

// The booth's one window, full screen: the root view over the container, or the database
// error screen when start-up could not open the database.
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
}
