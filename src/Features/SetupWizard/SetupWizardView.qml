import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.SetupWizard

// The setup wizard, one screen per step inside the onboarding layout. It fills the screen
// in first-run (from the root view) and as the setup page's cover in reopen mode; it has no
// close control: it ends only through the model's finished().
OnboardingLayout {
    id: root

    required property SetupWizardViewModel model
    readonly property int step: model.step

    objectName: "setupWizard"
    heading: model.heading
    steps: model.steps

    Component.onCompleted: {
        model.start()
        if (root.model.asksCurrentPassword && !root.model.isLocked)
            currentField.input.forceActiveFocus()
        else
            passwordField.input.forceActiveFocus()
    }

    Column {
        id: content
        width: parent.width
        spacing: 24

        // Password
        Column {
            objectName: "passwordStep"
            width: parent.width
            spacing: 24
            visible: root.step === SetupWizardViewModel.Password
            opacity: visible ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }

            OnboardingHeader {
                width: parent.width
                title: root.model.passwordTitle
                message: "Staff use it to open admin and to skip a payment. It can't be recovered, so keep it somewhere safe."
            }

            FlatTextField {
                id: currentField
                objectName: "currentPasswordField"
                width: parent.width
                visible: root.model.asksCurrentPassword
                enabled: !root.model.isLocked
                title: "Current password"
                isSecure: true
                // A Binding, not a plain binding: typing assigns the field's text, and the
                // model clearing the text must still reach it.
                Binding on text { value: root.model.currentPassword }
                onTextChanged: root.model.currentPassword = text
                input.inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                input.activeFocusOnTab: true
                input.onAccepted: passwordField.input.forceActiveFocus()
            }

            FlatTextField {
                id: passwordField
                objectName: "passwordField"
                width: parent.width
                title: "Password"
                isSecure: true
                // A Binding, not a plain binding: typing assigns the field's text, and the
                // model clearing the text must still reach it.
                Binding on text { value: root.model.password }
                onTextChanged: root.model.password = text
                input.inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                input.activeFocusOnTab: true
                input.onAccepted: confirmationField.input.forceActiveFocus()
            }

            Column {
                objectName: "rules"
                width: parent.width
                spacing: 8

                Repeater {
                    model: root.model.rules
                    delegate: Row {
                        required property var modelData
                        required property int index
                        objectName: "rule" + index
                        spacing: 8
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData.title
                        Accessible.description: modelData.met ? "Met" : "Not met"

                        SymbolIcon {
                            objectName: "ruleIcon"
                            width: 16
                            height: 16
                            anchors.verticalCenter: parent.verticalCenter
                            name: modelData.met ? "checkmark.circle.fill" : "circle"
                            color: modelData.met ? KilapoColor.positive : KilapoColor.muted
                        }

                        KilapoText {
                            objectName: "ruleText"
                            text: modelData.title
                            family: "flat"
                            scale: "paragraphSmall"
                            weight: "medium"
                            color: modelData.met ? KilapoColor.positive : KilapoColor.muted
                        }
                    }
                }
            }

            FlatTextField {
                id: confirmationField
                objectName: "confirmationField"
                width: parent.width
                title: "Confirm password"
                isSecure: true
                // A Binding, not a plain binding: typing assigns the field's text, and the
                // model clearing the text must still reach it.
                Binding on text { value: root.model.confirmation }
                onTextChanged: root.model.confirmation = text
                helper: root.model.confirmationMismatch ? "Passwords don't match." : null
                validation: root.model.confirmationMismatch ? PixelFieldValidation.Error : PixelFieldValidation.None
                input.inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                input.activeFocusOnTab: true
                input.onAccepted: root.model.savePassword()
            }

            WizardButtonRow {
                width: parent.width
                leftItems: FlatButton {
                    objectName: "keepPasswordButton"
                    visible: root.model.offersKeepCurrentPassword
                    text: "Keep current password"
                    variant: KilapoButton.Ghost
                    onClicked: root.model.keepCurrentPassword()
                }
                rightItems: FlatButton {
                    objectName: "savePasswordButton"
                    text: "Save password"
                    enabled: root.model.canSavePassword
                    loading: root.model.isWorking
                    onClicked: root.model.savePassword()
                }
            }
        }

        // Fingerprint
        Column {
            objectName: "biometricStep"
            width: parent.width
            spacing: 24
            visible: root.step === SetupWizardViewModel.Biometric
            opacity: visible ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }

            WizardIconTile { symbol: root.model.biometricSymbol }

            OnboardingHeader {
                width: parent.width
                title: "Use " + root.model.biometryName + " for admin?"
                message: "Staff can unlock admin and skip a payment with " + root.model.biometryName
                         + " instead of typing the password. The password always works too."
            }

            WizardButtonRow {
                width: parent.width
                leftItems: FlatButton {
                    objectName: "notNowButton"
                    text: "Not now"
                    variant: KilapoButton.Ghost
                    onClicked: root.model.setBiometric(false)
                }
                rightItems: FlatButton {
                    objectName: "turnOnBiometricButton"
                    text: "Turn on " + root.model.biometryName
                    loading: root.model.isWorking
                    onClicked: root.model.setBiometric(true)
                }
            }
        }

        // Google Drive
        Column {
            objectName: "driveStep"
            width: parent.width
            spacing: 24
            visible: root.step === SetupWizardViewModel.Drive
            opacity: visible ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }

            WizardIconTile { symbol: "externaldrive.badge.icloud"; symbolSize: 36 }

            OnboardingHeader {
                width: parent.width
                title: "Connect Google Drive"
                message: "Customers get their photos through a Drive link. Sign in with the Google account that should hold them. Kilapo can only see files it creates."
            }

            Row {
                objectName: "driveConnectedRow"
                visible: root.model.driveConnected
                spacing: 12

                FlatStatusBadge {
                    anchors.verticalCenter: parent.verticalCenter
                    title: "Connected"
                    tone: KilapoTone.Success
                }

                KilapoText {
                    objectName: "driveEmail"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model.driveEmail
                    textFormat: Text.PlainText
                    family: "flat"
                    scale: "paragraphMedium"
                    weight: "semibold"
                    color: KilapoColor.ink
                }
            }

            KilapoText {
                objectName: "driveNote"
                visible: !root.model.driveConnected
                width: parent.width
                text: "You can skip this and connect later in Admin → Google Drive. Until then photos stay on this device."
                family: "flat"
                scale: "paragraphSmall"
                weight: "regular"
                color: KilapoColor.muted
                wrapMode: Text.Wrap
            }

            KilapoText {
                objectName: "connectDriveUnavailableNote"
                visible: !root.model.driveConnected && text !== ""
                width: parent.width
                text: root.model.connectDriveUnavailableReason
                family: "flat"
                scale: "paragraphSmall"
                weight: "regular"
                color: KilapoColor.muted
                wrapMode: Text.Wrap
            }

            WizardButtonRow {
                width: parent.width
                leftItems: FlatButton {
                    objectName: "skipDriveButton"
                    visible: !root.model.driveConnected
                    text: "Skip for now"
                    variant: KilapoButton.Ghost
                    onClicked: root.model.skipDrive()
                }
                rightItems: FlatButton {
                    objectName: root.model.driveConnected ? "continueButton" : "connectDriveButton"
                    text: root.model.driveConnected ? "Continue" : "Connect Google Drive"
                    enabled: root.model.driveConnected || root.model.canConnectDrive
                    loading: !root.model.driveConnected && root.model.isWorking
                    onClicked: root.model.driveConnected ? root.model.skipDrive()
                                                         : root.model.connectDrive()
                }
            }
        }

        // Finish
        Column {
            objectName: "finishStep"
            width: parent.width
            spacing: 24
            visible: root.step === SetupWizardViewModel.Finish
            opacity: visible ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }

            WizardIconTile {
                symbol: "checkmark.seal.fill"
                symbolColor: KilapoColor.positive
                color: KilapoColor.positiveBackground
            }

            OnboardingHeader {
                width: parent.width
                title: root.model.finishTitle
                message: root.model.finishMessage
            }

            Column {
                objectName: "checklist"
                visible: root.model.checklist.length > 0
                width: parent.width
                spacing: 12

                Repeater {
                    model: root.model.checklist
                    delegate: Row {
                        required property var modelData
                        spacing: 12
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData.title + ", " + modelData.detail

                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 20
                            height: 20
                            name: "circle.dashed"
                            color: KilapoColor.brand
                        }

                        Column {
                            spacing: 2
                            KilapoText {
                                text: modelData.title
                                family: "flat"
                                scale: "paragraphMedium"
                                weight: "semibold"
                                color: KilapoColor.ink
                            }
                            KilapoText {
                                text: modelData.detail
                                family: "flat"
                                scale: "paragraphSmall"
                                weight: "regular"
                                color: KilapoColor.muted
                            }
                        }
                    }
                }
            }

            FlatButton {
                objectName: "finishButton"
                width: parent.width
                fullWidth: true
                text: root.model.finishButtonTitle
                loading: root.model.isWorking
                onClicked: root.model.finish()
            }
        }

        FlatErrorMessage {
            objectName: "wizardError"
            width: parent.width
            visible: root.model.hasError
            text: root.model.errorMessage
        }
    }
}
