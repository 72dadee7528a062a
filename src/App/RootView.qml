import QtQuick
import Kilapo.DesignSystem
import Kilapo.App

// Routes the booth between loading, first-run setup and the customer flow, with the admin
// unlock overlay and the admin shell laid over the flow.
Item {
    id: root

    required property AppContainer container
    property var scenePhase: null
    readonly property alias model: model

    objectName: "rootView"

    RootViewModel {
        id: model
        container: root.container
        scenePhase: root.scenePhase
    }

    Component.onCompleted: model.launch()

    PhaseLayer {
        objectName: "loadingPhase"
        anchors.fill: parent
        shown: model.phase === RootViewModel.Loading
        content: Rectangle {
            objectName: "loadingSurface"
            color: KilapoColor.surfaceRaised
        }
    }

    PhaseLayer {
        objectName: "setupPhase"
        anchors.fill: parent
        shown: model.phase === RootViewModel.Setup
        content: PlaceholderScreen {
            objectName: "setupPlaceholder"
            title: "Setup wizard"
        }
    }

    PhaseLayer {
        objectName: "readyPhase"
        anchors.fill: parent
        shown: model.phase === RootViewModel.Ready
        content: Item {
            PlaceholderScreen {
                objectName: "customerFlowPlaceholder"
                anchors.fill: parent
                title: "Customer flow"
                PlaceholderAction {
                    objectName: "adminButton"
                    label: "Admin"
                    onClicked: model.openGuard()
                }
            }

            // The unlock overlay over the flow; the flow stays where it was beneath it.
            Item {
                objectName: "guardLayer"
                anchors.fill: parent
                opacity: model.showsGuard ? 1 : 0
                visible: opacity > 0
                Behavior on opacity {
                    NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
                }
                Loader {
                    anchors.fill: parent
                    active: parent.visible
                    sourceComponent: PlaceholderScreen {
                        objectName: "adminGuardPlaceholder"
                        title: "Admin unlock"
                        PlaceholderAction {
                            objectName: "cancelGuardButton"
                            label: "Cancel"
                            onClicked: model.cancelGuard()
                        }
                    }
                }
            }

            Loader {
                objectName: "adminCover"
                anchors.fill: parent
                active: model.showsAdmin
                sourceComponent: PlaceholderScreen {
                    objectName: "adminShellPlaceholder"
                    title: "Admin"
                    PlaceholderAction {
                        objectName: "exitAdminButton"
                        label: "Exit"
                        onClicked: model.exitAdmin()
                    }
                }
            }
        }
    }
}
