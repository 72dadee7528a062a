import QtQuick
import QtQuick.Templates as T
import Kilapo.DesignSystem
import Kilapo.Features.SetupWizard
import Kilapo.Features.AdminGuard

// The unlock card: the admin password, or the fingerprint where staff switched it on. It
// only reports: `unlocked()` once per card, `cancelled()` from the close button.
Rectangle {
    id: root

    required property AdminGuardViewModel model
    signal cancelled()

    objectName: "adminGuardCard"
    width: 440
    height: content.height + 64
    radius: 24
    color: KilapoColor.surfaceRaised
    Accessible.role: Accessible.Dialog
    Accessible.name: "Admin access"

    // A tap on the card stays on the card.
    MouseArea { anchors.fill: parent }

    Component.onCompleted: {
        model.start()
        if (!model.isLocked)
            passwordField.takeFocus()
    }

    Column {
        id: content
        x: 32
        y: 32
        width: root.width - 64
        spacing: 24

        Item {
            width: parent.width
            height: 48

            Rectangle {
                objectName: "lockBadge"
                width: 48
                height: 48
                radius: 12
                color: KilapoColor.infoBackground
                Accessible.ignored: true

                SymbolIcon {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    name: "lock.fill"
                    color: KilapoColor.brand
                }
            }

            T.AbstractButton {
                objectName: "closeGuardButton"
                focusPolicy: Qt.NoFocus
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 44
                height: 44
                Accessible.role: Accessible.Button
                Accessible.name: "Close"
                onClicked: root.cancelled()

                SymbolIcon {
                    anchors.centerIn: parent
                    width: 16
                    height: 16
                    name: "xmark"
                    color: KilapoColor.muted
                }
            }
        }

        OnboardingHeader {
            width: parent.width
            title: "Admin access"
            message: "Enter the admin password to continue."
        }

        FlatTextField {
            id: passwordField
            objectName: "guardPasswordField"
            width: parent.width
            title: "Password"
            isSecure: true
            enabled: !root.model.isLocked
            // A Binding, not a plain binding: typing assigns the field's text, and the
            // model clearing the text must still reach it.
            Binding on text { value: root.model.password }
            onTextChanged: root.model.password = text
            input.inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                input.activeFocusOnTab: true
            input.onAccepted: root.model.unlock()
        }

        FlatErrorMessage {
            objectName: "guardError"
            width: parent.width
            visible: root.model.hasMessage
            text: root.model.message
        }

        Column {
            width: parent.width
            spacing: 12

            FlatButton {
                id: unlockButton
                objectName: "unlockButton"
                width: parent.width
                fullWidth: true
                text: "Unlock"
                enabled: root.model.canSubmit
                loading: root.model.isWorking
                onClicked: root.model.unlock()
            }

            FlatButton {
                id: biometricButton
                objectName: "biometricButton"
                width: parent.width
                fullWidth: true
                visible: root.model.showsBiometric
                variant: KilapoButton.Secondary
                // fprintd shows no prompt of its own: the card says what the reader waits for.
                text: root.model.isWaitingForBiometric ? "Unlock Kilapo admin"
                                                       : root.model.biometricTitle
                onClicked: root.model.useBiometric()
            }
        }
    }
}
