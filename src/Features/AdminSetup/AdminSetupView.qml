import QtQuick
import QtQuick.Controls
import Kilapo.DesignSystem
import Kilapo.Features.AdminShell
import Kilapo.Features.AdminSetup
import Kilapo.Features.SetupWizard

// The setup page: the admin password, the fingerprint switch and the setup wizard, each on
// its card. Both buttons open the wizard again, from its first step, as a cover over the
// whole admin area until it finishes.
AdminPage {
    id: root

    required property AdminSetupViewModel model

    objectName: "adminSetup"
    title: "Setup"
    subtitle: "Admin access for this booth."

    Component.onCompleted: model.start()

    FlatErrorMessage {
        objectName: "setupError"
        width: parent.width
        visible: root.model.hasError
        text: root.model.errorMessage
    }

    FlatCard {
        objectName: "passwordCard"
        padding: 24

        AdminSettingRow {
            symbol: "key.horizontal"
            title: "Admin password"
            detail: "Used for admin and to skip a payment. 3 wrong attempts lock admin until the app restarts."

            FlatButton {
                objectName: "changePasswordButton"
                text: "Change password"
                variant: KilapoButton.Secondary
                onClicked: root.model.openWizard()
            }
        }
    }

    FlatCard {
        objectName: "biometricCard"
        padding: 24

        AdminSettingRow {
            objectName: "biometricRow"
            symbol: root.model.biometricSymbol
            title: root.model.biometricTitle
            detail: root.model.biometricDetail

            FlatSwitch {
                objectName: "biometricSwitch"
                text: root.model.switchLabel
                isOn: root.model.biometricEnabled
                enabled: root.model.biometricAvailable
                onSwitched: wanted => root.model.setBiometric(wanted)
            }
        }
    }

    FlatCard {
        objectName: "wizardCard"
        padding: 24

        AdminSettingRow {
            symbol: "arrow.clockwise"
            title: "Setup wizard"
            detail: "Walk through the setup steps again."

            FlatButton {
                objectName: "runSetupButton"
                text: "Run setup"
                variant: KilapoButton.Ghost
                onClicked: root.model.openWizard()
            }
        }
    }

    // The wizard's cover, over the whole window; it has no way out but the wizard's finish.
    Popup {
        id: cover
        objectName: "wizardCover"
        parent: Overlay.overlay
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        padding: 0
        modal: true
        closePolicy: Popup.NoAutoClose
        visible: root.model.showsWizard
        background: Rectangle { color: KilapoColor.surface }

        contentItem: Loader {
            active: root.model.showsWizard
            sourceComponent: Item {
                id: wizardHost
                readonly property SetupWizardViewModel wizardModel: root.model.makeWizardModel(wizardHost)

                SetupWizardView {
                    anchors.fill: parent
                    model: wizardHost.wizardModel
                    Connections {
                        target: wizardHost.wizardModel
                        function onFinished() { root.model.closeWizard() }
                    }
                }
            }
        }
    }
}
