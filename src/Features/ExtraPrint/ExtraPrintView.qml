import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.SessionFlow
import Kilapo.Features.ExtraPrint

// The extra-print step: the question, then the count with a stepper. The store decides what
// follows a count (the payment, or straight back to the result); no price shows here.
Item {
    id: root

    required property ExtraPrintViewModel model
    readonly property bool asking: model.phase === ExtraPrintViewModel.Ask

    objectName: "extraPrintView"

    CustomerScreenDecoration {
        anchors.fill: parent
        step: SessionStep.SessionStep.extraPrint
        mascot: ""
        title: null
        deadline: null
        showsStepBar: true
        showsTitle: false
    }

    // One dialog's mascot at a time, fading between them; takes no touches.
    Item {
        objectName: "extraPrintMascots"
        anchors.fill: parent
        enabled: false

        MascotView {
            objectName: "askMascot"
            x: -102.9
            y: 49.8
            width: 854
            height: 854
            pose: "bingung"
            opacity: root.asking ? 1 : 0
            visible: opacity > 0
            Behavior on opacity {
                NumberAnimation { duration: 200; easing: KilapoMotion.easeOut }
            }
        }

        MascotView {
            objectName: "countMascot"
            x: -109.2
            y: 44.9
            width: 843
            height: 843
            pose: "unduhHasilFoto"
            opacity: root.asking ? 0 : 1
            visible: opacity > 0
            Behavior on opacity {
                NumberAnimation { duration: 200; easing: KilapoMotion.easeOut }
            }
        }
    }

    // The question, drawn at three quarters of its 600 × 224.
    PixelInstanceScale {
        objectName: "askDialog"
        anchors.right: parent.right
        anchors.rightMargin: 77
        anchors.verticalCenter: parent.verticalCenter
        factor: 0.75
        designSize: Qt.size(600, 224)
        opacity: root.asking ? 1 : 0
        visible: opacity > 0
        enabled: root.asking
        Behavior on opacity {
            NumberAnimation { duration: 200; easing: KilapoMotion.easeOut }
        }

        PixelDialogCard {
            width: 600
            anchors.verticalCenter: parent.verticalCenter
            title: root.model.askTitle
            titleColor: KilapoColor.primaryAction
            message: null

            actions: [
                PixelButton {
                    objectName: "declineExtraPrintButton"
                    width: 240
                    text: root.model.declineTitle
                    variant: KilapoButton.Secondary
                    fullWidth: true
                    onClicked: root.model.decline()
                },
                PixelButton {
                    objectName: "acceptExtraPrintButton"
                    width: 280
                    text: root.model.acceptTitle
                    variant: KilapoButton.Primary
                    fullWidth: true
                    iconName: "arrow"
                    iconPosition: KilapoButton.Trailing
                    onClicked: root.model.accept()
                }
            ]
        }
    }

    // The count, drawn at three quarters of its 600 × 305.3, the failure line just below it.
    PixelInstanceScale {
        id: countDialog
        objectName: "countDialog"
        anchors.right: parent.right
        anchors.rightMargin: 77
        anchors.verticalCenter: parent.verticalCenter
        factor: 0.75
        designSize: Qt.size(600, 305.3)
        opacity: root.asking ? 0 : 1
        visible: opacity > 0
        enabled: !root.asking
        Behavior on opacity {
            NumberAnimation { duration: 200; easing: KilapoMotion.easeOut }
        }

        PixelDialogCard {
            width: 600
            anchors.verticalCenter: parent.verticalCenter
            title: root.model.countTitle
            titleColor: KilapoColor.primaryAction
            message: null

            // The stepper at 5/3 of its 240 × 56.
            PixelInstanceScale {
                factor: 5 / 3
                designSize: Qt.size(240, 56)

                PixelQuantityStepper {
                    id: stepper
                    objectName: "extraPrintStepper"
                    anchors.centerIn: parent
                    lowerBound: root.model.minimumCount
                    upperBound: root.model.maximumCount
                    onValueModified: changed => root.model.count = changed
                }
                // The stepper sets its number itself on a tap; the model's count wins.
                Binding {
                    target: stepper
                    property: "value"
                    value: root.model.count
                }
            }

            actions: [
                PixelButton {
                    objectName: "cancelCountButton"
                    width: 240
                    text: root.model.cancelTitle
                    variant: KilapoButton.Secondary
                    fullWidth: true
                    onClicked: root.model.cancelCount()
                },
                PixelButton {
                    objectName: "submitCountButton"
                    width: 280
                    text: root.model.submitTitle
                    variant: KilapoButton.Primary
                    fullWidth: true
                    iconName: "arrow"
                    iconPosition: KilapoButton.Trailing
                    // While saving it keeps its colour and shows the loading dots instead.
                    enabled: root.model.canSubmit || root.model.isSaving
                    loading: root.model.isSaving
                    onClicked: root.model.startSubmit()
                }
            ]
        }
    }

    KilapoText {
        objectName: "extraPrintFailure"
        visible: root.model.saveFailed && !root.asking
        x: countDialog.x + (countDialog.width - width) / 2
        y: countDialog.y + countDialog.height - height + 24
        text: root.model.failureText
        family: "pixel"
        scale: "paragraphSmall"
        weight: "regular"
        color: KilapoColor.negative
    }
}
