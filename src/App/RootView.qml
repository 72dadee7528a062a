import QtQuick
import Kilapo.DesignSystem
import Kilapo.App
import Kilapo.Features.AdminGuard
import Kilapo.Features.SessionFlow
import Kilapo.Features.SetupWizard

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
        window: root.Window.window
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
        // The first-run wizard: the booth's whole screen until the setup is saved.
        content: Item {
            id: setupHost
            readonly property SetupWizardViewModel wizardModel: root.model.makeSetupWizardModel(setupHost)

            SetupWizardView {
                anchors.fill: parent
                model: setupHost.wizardModel
                Connections {
                    target: setupHost.wizardModel
                    function onFinished() { root.model.finishSetup() }
                }
            }
        }
    }

    PhaseLayer {
        objectName: "readyPhase"
        anchors.fill: parent
        shown: model.phase === RootViewModel.Ready
        content: Item {
            Item {
                id: flowHost
                anchors.fill: parent
                // Hidden while the admin cover is up: what lies under a full cover is not
                // drawn, and its animations and timers, which run only while shown, stop.
                visible: adminCover.status !== Loader.Ready

                CustomerFlowView {
                    anchors.fill: parent
                    screens: root.model.makeCustomerScreens(flowHost)
                    onAdminRequested: model.openGuard()
                }
            }

            // The unlock overlay over the flow; the flow stays where it was beneath it.
            Item {
                objectName: "guardLayer"
                anchors.fill: parent
                opacity: model.showsGuard ? 1 : 0
                // Shown from the moment it is asked for, not from the first step of its fade:
                // the card's field takes the keys at once.
                visible: model.showsGuard || opacity > 0
                Behavior on opacity {
                    NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
                }
                // A new card, with a new model, for every opening.
                Loader {
                    id: guardLoader
                    objectName: "guardLoader"
                    anchors.fill: parent
                    active: false
                    sourceComponent: Item {
                        id: guardHost
                        readonly property AdminGuardViewModel guardModel: root.model.makeGuardModel(guardHost)

                        AdminGuardOverlay {
                            anchors.fill: parent
                            model: guardHost.guardModel
                            onUnlocked: root.model.unlock()
                            onCancelled: root.model.cancelGuard()
                        }
                    }
                }
                onVisibleChanged: if (!visible) guardLoader.active = false

                Connections {
                    target: root.model
                    function onShowsGuardChanged() {
                        if (!root.model.showsGuard)
                            return
                        guardLoader.active = false
                        guardLoader.active = true
                    }
                }
            }

            Loader {
                id: adminCover
                objectName: "adminCover"
                anchors.fill: parent
                active: model.showsAdmin
                sourceComponent: AdminShellView {
                    container: root.container
                    onExit: root.model.exitAdmin()
                }
            }
        }
    }
}
