import QtQuick
import Kilapo.DesignSystem

// The panel a customer screen shows in place of its content when something went wrong and
// the customer must choose how to go on: the error mascot, the message and the buttons. It
// decides nothing: the host gives the texts and the actions and the panel calls them as they
// are. The retry button shows only when both its title and its action are given.
Item {
    id: root

    property string message
    // A text, or null for no retry button.
    property var retryTitle: null
    // A function, or null for no retry button.
    property var retryAction: null
    property string restartTitle
    // A function.
    property var restartAction: null
    readonly property bool offersRetry: retryTitle !== null && retryTitle !== undefined
                                        && typeof retryAction === "function"

    objectName: "customerFailureView"

    Column {
        objectName: "failureStack"
        anchors.horizontalCenter: parent.horizontalCenter
        // Centred in the space below a 120-pt top padding.
        y: 120 + (root.height - 120 - height) / 2
        spacing: 24

        // The 380-pt mascot takes 120 pt less than its frame: it reaches 98 pt into the space
        // above and 22 pt into the message's.
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 380
            height: 380 - 98 - 22

            MascotView {
                objectName: "failureMascot"
                y: -98
                width: 380
                height: 380
                pose: "error"
            }
        }

        KilapoText {
            objectName: "failureMessage"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, 520)
            text: root.message
            family: "pixel"
            scale: "paragraphMedium"
            weight: "regular"
            color: KilapoColor.muted
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        Row {
            objectName: "failureButtons"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16

            PixelButton {
                objectName: "retryButton"
                visible: root.offersRetry
                anchors.verticalCenter: parent.verticalCenter
                text: root.offersRetry ? root.retryTitle : ""
                iconName: "refresh"
                iconPosition: KilapoButton.Leading
                variant: KilapoButton.Secondary
                onClicked: root.retryAction()
            }

            PixelButton {
                objectName: "restartButton"
                anchors.verticalCenter: parent.verticalCenter
                text: root.restartTitle
                variant: KilapoButton.Primary
                onClicked: {
                    if (typeof root.restartAction === "function")
                        root.restartAction()
                }
            }
        }
    }
}
