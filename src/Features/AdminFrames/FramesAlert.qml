import QtQuick
import QtQuick.Controls
import Kilapo.DesignSystem

// An alert inside the window: a title, a message and two buttons over a dimmed page. Either
// button closes it; so do Escape and a tap outside, which count as "Cancel".
Popup {
    id: root

    property string title
    property string message
    property string confirmTitle
    // A KilapoButton.Variant for the confirming button.
    property int confirmVariant: KilapoButton.Primary
    property string confirmName: objectName + "Confirm"
    property string cancelName: objectName + "Cancel"

    signal confirmed()
    signal cancelled()

    property bool answered: false

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 440
    padding: 24
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAboutToShow: answered = false
    onClosed: {
        if (!answered)
            root.cancelled()
    }

    background: Rectangle {
        radius: 16
        color: KilapoColor.surfaceRaised
    }

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.3)
    }

    contentItem: Column {
        spacing: 16

        KilapoText {
            objectName: root.objectName + "Title"
            width: root.availableWidth
            text: root.title
            family: "flat"
            scale: "paragraphLarge"
            weight: "bold"
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        KilapoText {
            objectName: root.objectName + "Message"
            width: root.availableWidth
            text: root.message
            family: "flat"
            scale: "paragraphMedium"
            color: KilapoColor.muted
            wrapMode: Text.Wrap
        }

        Row {
            x: root.availableWidth - width
            spacing: 12
            topPadding: 8

            FlatButton {
                objectName: root.cancelName
                text: "Cancel"
                variant: KilapoButton.Secondary
                onClicked: root.close()
            }

            FlatButton {
                objectName: root.confirmName
                text: root.confirmTitle
                variant: root.confirmVariant
                onClicked: {
                    root.answered = true
                    root.close()
                    root.confirmed()
                }
            }
        }
    }
}
