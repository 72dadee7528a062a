import QtQuick
import QtQuick.Controls
import Kilapo.DesignSystem

// A confirmation over the page: a title, a message (plain text: it may quote what staff
// typed) and "Cancel" beside the confirming button. Escape, a tap outside and "Cancel" all
// close it as a cancel; only the confirming button answers yes.
Popup {
    id: root

    property string title
    property string message
    property string confirmTitle
    property string cancelTitle: "Cancel"
    // A KilapoButton.Variant for the confirming button.
    property int confirmVariant: KilapoButton.Danger
    // Names of the two buttons, so a page's tests can tell its alerts apart.
    property string confirmName: "alertConfirmButton"
    property string cancelName: "alertCancelButton"
    property bool confirming: false

    signal confirmed()
    signal cancelled()

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 420
    padding: 24
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAboutToShow: confirming = false
    onClosed: {
        if (!confirming)
            root.cancelled()
    }

    background: Rectangle {
        color: KilapoColor.surfaceRaised
        radius: 16
    }

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.3)
    }

    contentItem: Column {
        spacing: 12

        KilapoText {
            objectName: "alertTitle"
            width: parent.width
            text: root.title
            family: "flat"
            scale: "paragraphLarge"
            weight: "bold"
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        KilapoText {
            objectName: "alertMessage"
            width: parent.width
            text: root.message
            family: "flat"
            scale: "paragraphMedium"
            color: KilapoColor.muted
            wrapMode: Text.Wrap
        }

        Item {
            width: parent.width
            height: buttons.height + 12

            Row {
                id: buttons
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                spacing: 12

                FlatButton {
                    objectName: root.cancelName
                    text: root.cancelTitle
                    variant: KilapoButton.Secondary
                    onClicked: root.close()
                }

                FlatButton {
                    objectName: root.confirmName
                    text: root.confirmTitle
                    variant: root.confirmVariant
                    onClicked: {
                        root.confirming = true
                        root.close()
                        root.confirmed()
                    }
                }
            }
        }
    }
}
